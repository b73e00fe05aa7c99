/*
 * Builds the left column's button on PyIconButtonBase, adding a tooltip pill with a right-side
 * accent in the context colour, created hidden on the host widget when one is given. move_tooltip
 * places the pill below the button with its right edge just past the button's, measured from
 * origin_in_parent().
 */
#include "gui/widgets/py_left_column/py_left_button.h"

#include "gui/widgets/py_icon_button/tooltip_label.h"

namespace py_left_column {
namespace {

// Tooltip pill of the left column's button: accent on the right.
class _ToolTip : public QLabel {
public:
    // Unlike the free-standing button's pill, this one takes context_color for its 3-pixel right
    // border.
    _ToolTip(QWidget* parent, const QString& tooltip, const QString& dark_one,
             const QString& context_color, const QString& text_foreground)
    {
        py_kit::build_tooltip_label(this, parent, tooltip, dark_one, text_foreground,
                                    py_kit::AccentSide::Right, context_color);
    }
};

} // namespace
} // namespace py_left_column

PyLeftButton::PyLeftButton(QWidget* parent, QWidget* app_parent, const QString& tooltip_text,
                           const QString& btn_id, int width, int height, int radius,
                           const QString& bg_color, const QString& bg_color_hover,
                           const QString& bg_color_pressed, const QString& icon_color,
                           const QString& icon_color_hover, const QString& icon_color_pressed,
                           const QString& icon_color_active, const QString& icon_path,
                           const QString& dark_one, const QString& context_color,
                           const QString& text_foreground, bool is_active)
    : PyIconButtonBase(parent, app_parent, tooltip_text, btn_id, width, height, radius,
                       bg_color, bg_color_hover, bg_color_pressed, icon_color, icon_color_hover,
                       icon_color_pressed, icon_color_active, icon_path, context_color,
                       is_active)
{
    // Example: the default height of 30 gives a top_margin of 36.
    top_margin = height + 6;
    // Without a host the pill would become a window of its own; go without.
    if (app_parent) {
        tooltip = new py_left_column::_ToolTip(app_parent, tooltip_text, dark_one,
                                               context_color, text_foreground);
        tooltip->hide();
    }
}

void PyLeftButton::move_tooltip()
{
    const QPoint pos = origin_in_parent();
    // Right edge 5 pixels past the button's, top 6 pixels below its bottom.
    const int pos_x = pos.x() - tooltip->width() + width() + 5;
    // Example: origin y 10 and height 30 put the pill's top at 46.
    const int pos_y = pos.y() + height() + 6;
    tooltip->move(pos_x, pos_y);
}
