/*
 * Implements the title bar button on top of PyIconButtonBase. The constructor hands the shared
 * look to the base and records which active look to use. It creates the tooltip pill, a QLabel
 * built by py_kit::build_tooltip_label with a right-hand accent, only when an app_parent is given,
 * and starts it hidden. move_tooltip places the pill from the button's origin in its parent. The
 * two colour overrides choose the fill and icon tint the base uses for the active state.
 */
#include "gui/widgets/py_title_bar/py_title_button.h"

#include "gui/widgets/py_icon_button/tooltip_label.h"

namespace py_title_bar {
namespace {

// Tooltip pill of the title bar buttons: accent on the right.
class _ToolTip : public QLabel {
public:
    _ToolTip(QWidget* parent, const QString& tooltip, const QString& dark_one,
             const QString& context_color, const QString& text_foreground)
    {
        py_kit::build_tooltip_label(this, parent, tooltip, dark_one, text_foreground,
                                    py_kit::AccentSide::Right, context_color);
    }
};

} // namespace
} // namespace py_title_bar

PyTitleButton::PyTitleButton(QWidget* parent, QWidget* app_parent, const QString& tooltip_text_arg,
                             const QString& btn_id, int width, int height, int radius_arg,
                             const QString& bg_color_arg, const QString& bg_color_hover_arg,
                             const QString& bg_color_pressed_arg, const QString& icon_color_arg,
                             const QString& icon_color_hover_arg,
                             const QString& icon_color_pressed_arg,
                             const QString& icon_color_active_arg, const QString& icon_path_arg,
                             const QString& dark_one, const QString& context_color_arg,
                             const QString& text_foreground, bool is_active,
                             ActiveLook active_look_arg)
    : PyIconButtonBase(parent, app_parent, tooltip_text_arg, btn_id, width, height, radius_arg,
                       bg_color_arg, bg_color_hover_arg, bg_color_pressed_arg, icon_color_arg,
                       icon_color_hover_arg, icon_color_pressed_arg, icon_color_active_arg,
                       icon_path_arg, context_color_arg, is_active)
    , active_look(active_look_arg)
{
    // The button's height plus the same 6-pixel gap move_tooltip leaves below it; a 40-pixel
    // button gives 46.
    top_margin = height + 6;
    // Without a host the pill would become a window of its own; go without.
    if (app_parent) {
        // Parented to app_parent rather than the button, so the pill's position is in that
        // widget's coordinates.
        tooltip = new py_title_bar::_ToolTip(app_parent, tooltip_text_arg, dark_one,
                                             context_color_arg, text_foreground);
        tooltip->hide();
    }
}

void PyTitleButton::move_tooltip()
{
    // Example: a 40x40 button at (200, 10) with a 120-pixel pill gives x = 200 - 120 + 40 + 5 =
    // 125 and y = 10 + 40 + 6 = 56.
    const QPoint pos = origin_in_parent();
    // Right edge 5 pixels past the button's, top 6 pixels below its bottom.
    const int pos_x = pos.x() - tooltip->width() + width() + 5;
    const int pos_y = pos.y() + height() + 6;
    tooltip->move(pos_x, pos_y);
}

QColor PyTitleButton::active_bg_color() const
{
    // PressedBody fills with the pressed colour; ContextBody, the title bar's look, fills with the
    // context colour.
    return active_look == ActiveLook::PressedBody ? bg_color_pressed : context_color;
}

QColor PyTitleButton::active_icon_color() const
{
    return active_look == ActiveLook::PressedBody ? context_color : icon_color_active;
}
