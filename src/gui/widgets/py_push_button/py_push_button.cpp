/*
 * Builds a flat QPushButton whose colours and corner radius come from a style sheet made from
 * kStyle. The hover and pressed backgrounds are switched by the style engine, not by code.
 */
#include "gui/widgets/py_push_button/py_push_button.h"

#include "gui/core/style_template.h"

namespace {
const char* const kStyle = R"(
QPushButton {
	border: none;
    padding-left: 10px;
    padding-right: 5px;
    color: {color};
	border-radius: {radius};
	background-color: {bg_color};
}
QPushButton:hover {
	background-color: {bg_color_hover};
}
QPushButton:pressed {
	background-color: {bg_color_pressed};
}
)";
} // namespace

PyPushButton::PyPushButton(const QString& text, int radius, const QString& color,
                           const QString& bg_color, const QString& bg_color_hover,
                           const QString& bg_color_pressed, QWidget* parent)
{
    setText(text);
    // With a null parent, the button stays parentless until a layout or caller adopts it.
    if (parent)
        setParent(parent);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(build_stylesheet(radius, color, bg_color, bg_color_hover, bg_color_pressed));
}

// Static, so a sheet can be built without a button instance; radius goes in as plain digits.
QString PyPushButton::build_stylesheet(int radius, const QString& color, const QString& bg_color,
                                       const QString& bg_color_hover,
                                       const QString& bg_color_pressed)
{
    return fill_style_template(QString::fromUtf8(kStyle),
                               {{"color", color},
                                {"radius", QString::number(radius)},
                                {"bg_color", bg_color},
                                {"bg_color_hover", bg_color_hover},
                                {"bg_color_pressed", bg_color_pressed}});
}
