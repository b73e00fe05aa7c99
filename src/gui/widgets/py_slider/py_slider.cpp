/*
 * Builds one style sheet for a QSlider: a frame block holding the outer margin, then kOrientation
 * filled twice, once per orientation, so the same look applies whichever way the slider is set.
 * The blocks are joined and installed in a single setStyleSheet call, so later changes need a new
 * sheet.
 */
#include "gui/widgets/py_slider/py_slider.h"

#include "gui/core/style_template.h"

#include <utility>

namespace {
const char* const kFrame = R"(
QSlider {
    margin: {margin}px;
}
)";

// One orientation's groove and handle; {o} is the orientation and {across}
// the groove's thickness property (height when horizontal, width when vertical).
const char* const kOrientation = R"(
QSlider::groove:{o} {
    border-radius: {bg_radius}px;
    {across}: {bg_size}px;
    margin: 0px;
    background-color: {bg_color};
}
QSlider::groove:{o}:hover {
    background-color: {bg_color_hover};
}
QSlider::handle:{o} {
    border: none;
    height: {handle_size}px;
    width: {handle_size}px;
    margin: {handle_margin}px;
    border-radius: {handle_radius}px;
    background-color: {handle_color};
}
QSlider::handle:{o}:hover {
    background-color: {handle_color_hover};
}
QSlider::handle:{o}:pressed {
    background-color: {handle_color_pressed};
}
)";
} // namespace

PySlider::PySlider(int margin, int bg_size, int bg_radius, const QString& bg_color,
                   const QString& bg_color_hover, int handle_margin, int handle_size,
                   int handle_radius, const QString& handle_color,
                   const QString& handle_color_hover, const QString& handle_color_pressed)
{
    QString sheet = fill_style_template(QString::fromUtf8(kFrame),
                                        {{"margin", QString::number(margin)}});
    // Each pass substitutes {o} and {across}. The first pass yields groove:horizontal with height:
    // 20px for the default bg_size; the second yields groove:vertical with width: 20px. With the
    // header's defaults, a 16-pixel handle plus 2 pixels of margin on each side spans the 20-pixel
    // groove, and radius 8 is half of 16, which makes the handle round.
    for (const auto& [orientation, across] :
         {std::pair{"horizontal", "height"}, std::pair{"vertical", "width"}})
        sheet += fill_style_template(QString::fromUtf8(kOrientation),
                                     {{"o", QString::fromLatin1(orientation)},
                                      {"across", QString::fromLatin1(across)},
                                      {"bg_size", QString::number(bg_size)},
                                      {"bg_radius", QString::number(bg_radius)},
                                      {"bg_color", bg_color},
                                      {"bg_color_hover", bg_color_hover},
                                      {"handle_margin", QString::number(handle_margin)},
                                      {"handle_size", QString::number(handle_size)},
                                      {"handle_radius", QString::number(handle_radius)},
                                      {"handle_color", handle_color},
                                      {"handle_color_hover", handle_color_hover},
                                      {"handle_color_pressed", handle_color_pressed}});
    setStyleSheet(sheet);
}
