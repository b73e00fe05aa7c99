#include "gui/widgets/py_slider/py_slider.h"

#include "gui/core/style_template.h"

namespace {
const char* const kStyle = R"(
/* HORIZONTAL */
QSlider {
    margin: {margin}px;
}
QSlider::groove:horizontal {
    border-radius: {bg_radius}px;
    height: {bg_size}px;
	margin: 0px;
	background-color: {bg_color};
}
QSlider::groove:horizontal:hover {
	background-color: {bg_color_hover};
}
QSlider::handle:horizontal {
    border: none;
    height: {handle_size}px;
    width: {handle_size}px;
    margin: {handle_margin}px;
	border-radius: {handle_radius}px;
    background-color: {handle_color};
}
QSlider::handle:horizontal:hover {
    background-color: {handle_color_hover};
}
QSlider::handle:horizontal:pressed {
    background-color: {handle_color_pressed};
}

/* VERTICAL */
QSlider::groove:vertical {
    border-radius: {bg_radius}px;
    width: {bg_size}px;
    margin: 0px;
	background-color: {bg_color};
}
QSlider::groove:vertical:hover {
	background-color: {bg_color_hover};
}
QSlider::handle:vertical {
    border: none;
    height: {handle_size}px;
    width: {handle_size}px;
    margin: {handle_margin}px;
	border-radius: {handle_radius}px;
    background-color: {handle_color};
}
QSlider::handle:vertical:hover {
    background-color: {handle_color_hover};
}
QSlider::handle:vertical:pressed {
    background-color: {handle_color_pressed};
}
)";
} // namespace

PySlider::PySlider(int margin, int bg_size, int bg_radius, const QString& bg_color,
                   const QString& bg_color_hover, int handle_margin, int handle_size,
                   int handle_radius, const QString& handle_color,
                   const QString& handle_color_hover, const QString& handle_color_pressed)
{
    setStyleSheet(fill_style_template(QString::fromUtf8(kStyle),
                                      {{"margin", QString::number(margin)},
                                       {"bg_size", QString::number(bg_size)},
                                       {"bg_radius", QString::number(bg_radius)},
                                       {"bg_color", bg_color},
                                       {"bg_color_hover", bg_color_hover},
                                       {"handle_margin", QString::number(handle_margin)},
                                       {"handle_size", QString::number(handle_size)},
                                       {"handle_radius", QString::number(handle_radius)},
                                       {"handle_color", handle_color},
                                       {"handle_color_hover", handle_color_hover},
                                       {"handle_color_pressed", handle_color_pressed}}));
}
