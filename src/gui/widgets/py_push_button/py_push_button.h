/*
 * Declares PyPushButton and its static style-sheet builder.
 */
#pragma once

#include <QPushButton>
#include <QString>

// Flat, rounded push button in the theme's colours.
class PyPushButton : public QPushButton {
    Q_OBJECT
public:
    // Every colour must be given; only the parent has a default.
    PyPushButton(const QString& text, int radius, const QString& color,
                 const QString& bg_color, const QString& bg_color_hover,
                 const QString& bg_color_pressed, QWidget* parent = nullptr);

    static QString build_stylesheet(int radius, const QString& color,
                                    const QString& bg_color,
                                    const QString& bg_color_hover,
                                    const QString& bg_color_pressed);
};
