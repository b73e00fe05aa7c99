#pragma once

#include "gui/widgets/dark_palette.h"

#include <QSlider>
#include <QString>

// Slider with a rounded groove and a round handle; the style serves both
// orientations. Qt's default orientation (vertical) is kept.
class PySlider : public QSlider {
    Q_OBJECT
public:
    explicit PySlider(int margin = 0, int bg_size = 20, int bg_radius = 10,
                      const QString& bg_color = dark_palette::dark_one,
                      const QString& bg_color_hover = dark_palette::dark_two,
                      int handle_margin = 2, int handle_size = 16, int handle_radius = 8,
                      const QString& handle_color = dark_palette::context_color,
                      const QString& handle_color_hover = dark_palette::context_hover,
                      const QString& handle_color_pressed = dark_palette::context_pressed);
};
