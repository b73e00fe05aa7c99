/*
 * Paints one left-menu entry by hand on a QPushButton of fixed 50-pixel height, and shows an
 * optional tooltip pill inside the host widget. The mouse handlers call change_style, which sets
 * the working pair _set_bg_color and _set_icon_color and then repaints. paintEvent reads that pair
 * only when no mark is set; otherwise it uses the fixed active, tab-active or toggle colours.
 * Callers outside the button switch the marks through set_active and set_active_tab.
 */
#include "gui/widgets/py_left_menu/py_left_menu_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/core/functions.h"
#include "gui/widgets/py_icon_button/tinted_icon.h"
#include "gui/widgets/py_icon_button/tooltip_label.h"

namespace py_left_menu {
namespace {

// Tooltip pill of the left menu buttons: accent on the left, facing the menu.
class _ToolTip : public QLabel {
public:
    _ToolTip(QWidget* parent, const QString& tooltip, const QString& dark_one,
             const QString& context_color, const QString& text_foreground)
    {
        py_kit::build_tooltip_label(this, parent, tooltip, dark_one, text_foreground,
                                    py_kit::AccentSide::Left, context_color);
    }
};

} // namespace
} // namespace py_left_menu

// Icon names are turned into paths once, here, through Functions::set_svg_icon. The working pair
// starts at dark_one and icon_color, which is the same pair a Leave event restores.
PyLeftMenuButton::PyLeftMenuButton(QWidget* app_parent, const QString& text, const QString& btn_id,
                                   const QString& tooltip_text_arg, int margin,
                                   const QString& dark_one, const QString& dark_three,
                                   const QString& dark_four, const QString& bg_one,
                                   const QString& icon_color, const QString& icon_color_hover,
                                   const QString& icon_color_pressed,
                                   const QString& icon_color_active, const QString& context_color,
                                   const QString& text_foreground, const QString& text_active,
                                   const QString& icon_path, const QString& icon_active_menu,
                                   bool is_active, bool is_active_tab, bool is_toggle_active)
    : _app_parent(app_parent)
    , tooltip_text(tooltip_text_arg)
    , _margin(margin)
    , _dark_one(dark_one)
    , _dark_three(dark_three)
    , _dark_four(dark_four)
    , _bg_one(bg_one)
    , _icon_color(icon_color)
    , _icon_color_hover(icon_color_hover)
    , _icon_color_pressed(icon_color_pressed)
    , _icon_color_active(icon_color_active)
    , _context_color(context_color)
    , _text_foreground(text_foreground)
    , _text_active(text_active)
    , _icon_path(Functions::set_svg_icon(icon_path))
    , _icon_active_menu(Functions::set_svg_icon(icon_active_menu))
    , _is_active(is_active)
    , _is_active_tab(is_active_tab)
    , _is_toggle_active(is_toggle_active)
    , _set_bg_color(dark_one)
    , _set_icon_color(icon_color)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // move_tooltip centres the pill on a height of 50 rather than on height(), so this pin keeps
    // the two in step.
    setMaximumHeight(50);
    setMinimumHeight(50);
    setObjectName(btn_id);

    // Without a host the pill would become a window of its own; go without.
    if (app_parent) {
        // The pill is handed app_parent as its host, so it is not confined to the button's bounds.
        // It starts hidden and only enterEvent shows it.
        tooltip = new py_left_menu::_ToolTip(app_parent, tooltip_text_arg, dark_one, context_color,
                                             text_foreground);
        tooltip->hide();
    }
}

void PyLeftMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setFont(font());

    const int w = width();
    const int h = height();
    // For a 240 × 50 button: rect_inside is (4,5,232,40) and rect_blue is (4,5,20,40).
    // rect_inside_active is (7,5,240,40), which runs past the right edge, so only its left
    // rounding shows. rect_text is (45,0,190,50).
    const QRect rect_inside(4, 5, w - 8, h - 10);
    const QRect rect_icon(0, 0, 50, h);
    const QRect rect_blue(4, 5, 20, h - 10);
    const QRect rect_inside_active(7, 5, w, h - 10);
    const QRect rect_text(45, 0, w - 50, h);

    auto draw_text = [&](const QColor& color) {
        p.setPen(color);
        p.drawText(rect_text, Qt::AlignVCenter, text());
        p.setPen(Qt::NoPen);
    };

    // Marks take precedence in this order: active or tab-active, then toggle, then the working
    // pair. The strip is drawn in the accent colour for active and in dark_four for tab-active.
    if (_is_active || _is_active_tab) {
        // Indicator strip, then the body that covers all but its left 3 pixels.
        p.setBrush(_is_active ? _context_color : _dark_four);
        p.drawRoundedRect(rect_blue, 8, 8);
        p.setBrush(_bg_one);
        p.drawRoundedRect(rect_inside_active, 8, 8);
        icon_active(p, _icon_active_menu, w);
        draw_text(_text_active);
        icon_paint(p, _icon_path, rect_icon, _icon_color_active);
    } else if (_is_toggle_active) {
        p.setBrush(_dark_three);
        p.drawRoundedRect(rect_inside, 8, 8);
        draw_text(_text_foreground);
        icon_paint(p, _icon_path, rect_icon, _context_color);
    } else {
        p.setBrush(_set_bg_color);
        p.drawRoundedRect(rect_inside, 8, 8);
        draw_text(_text_foreground);
        icon_paint(p, _icon_path, rect_icon, _set_icon_color);
    }
    p.end();
}

// The position comes from centre_offset applied to the rect's and the pixmap's sizes only;
// rect.x() and rect.y() are never added, which matches rect_icon at the origin. A null pixmap
// draws nothing.
void PyLeftMenuButton::icon_paint(QPainter& qp, const QString& image, const QRect& rect,
                                  const QColor& color)
{
    const QPixmap icon = py_kit::tinted_pixmap(image, color);
    if (icon.isNull())
        return;
    qp.drawPixmap(py_kit::centre_offset(rect.width(), icon.width()),
                  py_kit::centre_offset(rect.height(), icon.height()), icon);
}

// The image is tinted with _bg_one, the body colour, and drawn at x = width - 5 with its top at 0.
// On a 240-pixel button that puts it at x = 235.
void PyLeftMenuButton::icon_active(QPainter& qp, const QString& image, int width)
{
    // Only the image's leftmost 5 pixels fall inside the button.
    const QPixmap icon = py_kit::tinted_pixmap(image, _bg_one);
    if (icon.isNull())
        return;
    qp.drawPixmap(width - 5, 0, icon);
}

// Clearing the mark resets the working pair to its resting colours, so a button deactivated while
// hovered or pressed does not keep that look.
void PyLeftMenuButton::set_active(bool is_active)
{
    _is_active = is_active;
    if (!is_active) {
        _set_icon_color = _icon_color;
        _set_bg_color = _dark_one;
    }
    repaint();
}

void PyLeftMenuButton::set_active_tab(bool is_active)
{
    _is_active_tab = is_active;
    if (!is_active) {
        _set_icon_color = _icon_color;
        _set_bg_color = _dark_one;
    }
    repaint();
}

// This only stores the flag and requests no repaint, so the change shows at the next paint.
void PyLeftMenuButton::set_active_toggle(bool is_active)
{
    _is_toggle_active = is_active;
}

void PyLeftMenuButton::set_icon(const QString& icon_path)
{
    _icon_path = icon_path;
    repaint();
}

// Only _is_active freezes the working pair. A tab-active button still has its pair updated,
// although paintEvent does not read it. Event types not listed return without a repaint unless the
// button is active.
void PyLeftMenuButton::change_style(QEvent::Type event)
{
    if (!_is_active) {
        switch (event) {
        case QEvent::Enter:
            _set_bg_color = _dark_three;
            _set_icon_color = _icon_color_hover;
            break;
        case QEvent::Leave:
            _set_bg_color = _dark_one;
            _set_icon_color = _icon_color;
            break;
        case QEvent::MouseButtonPress:
            _set_bg_color = _dark_four;
            _set_icon_color = _context_color;
            break;
        case QEvent::MouseButtonRelease:
            _set_bg_color = _dark_three;
            _set_icon_color = _icon_color_hover;
            break;
        default:
            return;
        }
    }
    repaint();
}

// Both tooltip and _app_parent must be non-null, and enterEvent checks them before calling. For
// example, a 50-wide button at host position (0,100) puts the pill at x = 55.
void PyLeftMenuButton::move_tooltip()
{
    const QPoint gp = mapToGlobal(QPoint(0, 0));
    const QPoint pos = _app_parent->mapFromGlobal(gp);
    // 5 pixels right of the button, centred on its 50-pixel height.
    const int pos_x = pos.x() + width() + 5;
    const int pos_y = pos.y() + py_kit::floor_div(50 - tooltip->height(), 2);
    tooltip->move(pos_x, pos_y);
}

void PyLeftMenuButton::enterEvent(QEnterEvent*)
{
    change_style(QEvent::Enter);
    // Tooltips only while the menu is collapsed to its icons.
    if (width() == 50 && !tooltip_text.isEmpty() && tooltip && _app_parent) {
        move_tooltip();
        tooltip->show();
    }
}

void PyLeftMenuButton::leaveEvent(QEvent*)
{
    change_style(QEvent::Leave);
    if (tooltip)
        tooltip->hide();
}

// Buttons other than the left are ignored. The base handler is never called, so clicked is emitted
// here on the press, after the pill is hidden.
void PyLeftMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    change_style(QEvent::MouseButtonPress);
    if (tooltip)
        tooltip->hide();
    emit clicked();
}

void PyLeftMenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    change_style(QEvent::MouseButtonRelease);
    emit released();
}
