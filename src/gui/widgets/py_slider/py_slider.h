#pragma once

#include <QSlider>
#include <QString>

// Slider with a rounded groove and a round handle; the style serves both
// orientations. Qt's default orientation (vertical) is kept.
class PySlider : public QSlider {
    Q_OBJECT
public:
    explicit PySlider(int margin = 0, int bg_size = 20, int bg_radius = 10,
                      const QString& bg_color = QStringLiteral("#1b1e23"),
                      const QString& bg_color_hover = QStringLiteral("#1e2229"),
                      int handle_margin = 2, int handle_size = 16, int handle_radius = 8,
                      const QString& handle_color = QStringLiteral("#568af2"),
                      const QString& handle_color_hover = QStringLiteral("#6c99f4"),
                      const QString& handle_color_pressed = QStringLiteral("#3f6fd1"));
};
