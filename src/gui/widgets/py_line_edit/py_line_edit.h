/*
 * Declares PyLineEdit, whose look comes entirely from a style sheet built from its constructor
 * arguments.
 */
#pragma once

#include <QLineEdit>
#include <QString>

// Rounded edit field whose border takes the accent colour on focus.
class PyLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // The defaults give an 8-pixel radius and a 2-pixel border, with white text on #333 (#222
    // while focused). The accent colour is used for the focus border and the selection background.
    explicit PyLineEdit(const QString& text = QString(),
                        const QString& place_holder_text = QString(),
                        int radius = 8, int border_size = 2,
                        const QString& color = QStringLiteral("#FFF"),
                        const QString& selection_color = QStringLiteral("#FFF"),
                        const QString& bg_color = QStringLiteral("#333"),
                        const QString& bg_color_active = QStringLiteral("#222"),
                        const QString& context_color = QStringLiteral("#00ABE8"));

    void set_stylesheet(int radius, int border_size, const QString& color,
                        const QString& selection_color, const QString& bg_color,
                        const QString& bg_color_active, const QString& context_color);
};
