/*
 * Builds the rounded background frame: a fixed object name for the style sheet, a row layout with
 * the given margin and spacing, an optional WindowShadow, and then the style sheet. set_stylesheet
 * fills the placeholders of Styles::bg_style. Before that, it tells the shadow how far its opaque
 * body is inset and whether the background is opaque at all.
 */
#include "gui/widgets/py_window/py_window.h"

#include "gui/core/style_template.h"
#include "gui/widgets/py_window/styles.h"
#include "gui/widgets/py_window/window_shadow.h"

PyWindow::PyWindow(QWidget* parent, int margin_arg, int spacing_arg, const QString& bg_color_arg,
                   const QString& text_color_arg, const QString& text_font_arg, int border_radius_arg,
                   int border_size_arg, const QString& border_color_arg, bool enable_shadow_arg)
    : QFrame(parent)
    , _parent(parent)
    , margin(margin_arg)
    , spacing(spacing_arg)
    , bg_color(bg_color_arg)
    , text_color(text_color_arg)
    , text_font(text_font_arg)
    , border_radius(border_radius_arg)
    , border_size(border_size_arg)
    , border_color(border_color_arg)
    , enable_shadow(enable_shadow_arg)
{
    // Must match the #qvx_bg_app selector in Styles::bg_style; renaming either side leaves the
    // frame without its fill and border.
    setObjectName(QStringLiteral("qvx_bg_app"));

    layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin_arg, margin_arg, margin_arg, margin_arg);
    layout->setSpacing(spacing_arg);

    if (enable_shadow_arg) {
        shadow = new WindowShadow(this);
        shadow->setBlurRadius(20);
        shadow->setXOffset(0);
        shadow->setYOffset(0);
        // Black at alpha 160 with a 20-pixel blur and no offset spreads the shadow evenly on all
        // four sides.
        shadow->setColor(QColor(0, 0, 0, 160));
        setGraphicsEffect(shadow);
    }
    // Runs after the shadow exists, so set_body reaches it on the first styling.
    set_stylesheet();
}

void PyWindow::set_stylesheet(std::optional<QString> bg_color_arg,
                              std::optional<int> border_radius_arg,
                              std::optional<int> border_size_arg,
                              std::optional<QString> border_color_arg,
                              std::optional<QString> text_color_arg,
                              std::optional<QString> text_font_arg)
{
    if (shadow) {
        const QColor bg(bg_color_arg.value_or(this->bg_color));
        // The body inset is the larger of radius and border, for example 10 for radius 10 and
        // border 2, keeping the rounded corners out of the body. The body counts as opaque only
        // for a parsable colour with alpha 255; anything else sends every repaint through the
        // blur.
        shadow->set_body(qMax(border_radius_arg.value_or(this->border_radius),
                              border_size_arg.value_or(this->border_size)),
                         bg.isValid() && bg.alpha() == 255);
    }
    // Each absent argument falls back to the construction field, not to a value passed in an
    // earlier call.
    setStyleSheet(fill_style_template(
        Styles::bg_style,
        {{QStringLiteral("_bg_color"), bg_color_arg.value_or(this->bg_color)},
         {QStringLiteral("_border_radius"),
          QString::number(border_radius_arg.value_or(this->border_radius))},
         {QStringLiteral("_border_size"), QString::number(border_size_arg.value_or(this->border_size))},
         {QStringLiteral("_border_color"), border_color_arg.value_or(this->border_color)},
         {QStringLiteral("_text_color"), text_color_arg.value_or(this->text_color)},
         {QStringLiteral("_text_font"), text_font_arg.value_or(this->text_font)}}));
}
