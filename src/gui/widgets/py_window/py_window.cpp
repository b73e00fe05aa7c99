#include "gui/widgets/py_window/py_window.h"

#include "gui/core/json_settings.h"
#include "gui/core/style_template.h"
#include "gui/widgets/py_window/styles.h"

PyWindow::PyWindow(QWidget* parent, int margin, int spacing, const QString& bg_color,
                   const QString& text_color, const QString& text_font, int border_radius,
                   int border_size, const QString& border_color, bool enable_shadow)
    : _parent(parent), margin(margin), spacing(spacing), bg_color(bg_color),
      text_color(text_color), text_font(text_font), border_radius(border_radius),
      border_size(border_size), border_color(border_color), enable_shadow(enable_shadow)
{
    const Settings settings;

    setObjectName(QStringLiteral("qvx_bg_app"));
    set_stylesheet();

    layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);

    if (settings.boolean(QStringLiteral("custom_title_bar")) && enable_shadow) {
        shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(20);
        shadow->setXOffset(0);
        shadow->setYOffset(0);
        shadow->setColor(QColor(0, 0, 0, 160));
        setGraphicsEffect(shadow);
    }
}

void PyWindow::set_stylesheet(std::optional<QString> bg_color, std::optional<int> border_radius,
                              std::optional<int> border_size,
                              std::optional<QString> border_color,
                              std::optional<QString> text_color,
                              std::optional<QString> text_font)
{
    setStyleSheet(fill_style_template(
        Styles::bg_style,
        {{QStringLiteral("_bg_color"), bg_color.value_or(this->bg_color)},
         {QStringLiteral("_border_radius"),
          QString::number(border_radius.value_or(this->border_radius))},
         {QStringLiteral("_border_size"), QString::number(border_size.value_or(this->border_size))},
         {QStringLiteral("_border_color"), border_color.value_or(this->border_color)},
         {QStringLiteral("_text_color"), text_color.value_or(this->text_color)},
         {QStringLiteral("_text_font"), text_font.value_or(this->text_font)}}));
}
