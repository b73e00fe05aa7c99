/*
 * Builds the free-standing icon button on PyIconButtonBase, which receives the colours, icon, size
 * and active state. The constructor stores the vertical gap for the tooltip and, when given a host
 * widget, adds a hidden tooltip pill with no accent on that host. move_tooltip overrides the
 * base's placement so the pill is centred over the button and raised by that gap, measured from
 * origin_in_parent().
 */
#include "gui/widgets/py_icon_button/py_icon_button.h"

#include "gui/widgets/py_icon_button/tooltip_label.h"

namespace py_icon_button {
namespace {

// Tooltip pill of the free-standing button: no accent.
class _ToolTip : public QLabel {
public:
    // The QLabel base starts with no parent; build_tooltip_label reparents it to `parent` and
    // styles it, leaving the accent arguments at their defaults.
    _ToolTip(QWidget* parent, const QString& tooltip, const QString& dark_one,
             const QString& text_foreground)
    {
        py_kit::build_tooltip_label(this, parent, tooltip, dark_one, text_foreground);
    }
};

} // namespace
} // namespace py_icon_button

PyIconButton::PyIconButton(const QString& icon_path_arg, QWidget* parent, QWidget* app_parent,
                           const QString& tooltip_text_arg, const QString& btn_id, int width,
                           int height, int radius_arg, const QString& bg_color_arg,
                           const QString& bg_color_hover_arg, const QString& bg_color_pressed_arg,
                           const QString& icon_color_arg, const QString& icon_color_hover_arg,
                           const QString& icon_color_pressed_arg,
                           const QString& icon_color_active_arg, const QString& dark_one,
                           const QString& text_foreground, const QString& context_color_arg,
                           int top_margin_arg, bool is_active)
    : PyIconButtonBase(parent, app_parent, tooltip_text_arg, btn_id, width, height, radius_arg,
                       bg_color_arg, bg_color_hover_arg, bg_color_pressed_arg, icon_color_arg,
                       icon_color_hover_arg, icon_color_pressed_arg, icon_color_active_arg,
                       icon_path_arg, context_color_arg, is_active)
{
    this->top_margin = top_margin_arg;
    // Without a host the pill would become a window of its own; go without.
    if (app_parent) {
        tooltip = new py_icon_button::_ToolTip(app_parent, tooltip_text_arg, dark_one,
                                               text_foreground);
        tooltip->hide();
    }
}

void PyIconButton::move_tooltip()
{
    const QPoint pos = origin_in_parent();
    // Centred over the button, top_margin above its top edge.
    const int pos_x = pos.x() - tooltip->width() / 2 + width() / 2;
    const int pos_y = pos.y() - top_margin;
    tooltip->move(pos_x, pos_y);
}
