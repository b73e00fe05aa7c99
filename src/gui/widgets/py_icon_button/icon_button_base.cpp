/*
 * Gives icon buttons their painting and pointer behaviour. Enter, leave, press and release events
 * pass through change_style, which swaps the current background and icon colours and repaints.
 * While the button is active, paintEvent uses the subclass's active colours instead. A tooltip
 * label, if one is set, is placed by the subclass's move_tooltip and shown on enter, then hidden
 * on leave. Clicks are emitted on the left button's press.
 */
#include "gui/widgets/py_icon_button/icon_button_base.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/widgets/py_icon_button/tinted_icon.h"

PyIconButtonBase::PyIconButtonBase(
    QWidget* parent, QWidget* app_parent, const QString& tooltip_text_arg, const QString& btn_id,
    int width, int height, int radius_arg, const QString& bg_color_arg,
    const QString& bg_color_hover_arg, const QString& bg_color_pressed_arg,
    const QString& icon_color_arg, const QString& icon_color_hover_arg,
    const QString& icon_color_pressed_arg, const QString& icon_color_active_arg,
    const QString& icon_path_arg, const QString& context_color_arg, bool is_active)
    : QPushButton(parent)
    , _parent(parent)
    , _app_parent(app_parent)
    , tooltip_text(tooltip_text_arg)
    , icon_path(icon_path_arg)
    , radius(radius_arg)
    , _is_active(is_active)
    , bg_color(bg_color_arg)
    , bg_color_hover(bg_color_hover_arg)
    , bg_color_pressed(bg_color_pressed_arg)
    , icon_color(icon_color_arg)
    , icon_color_hover(icon_color_hover_arg)
    , icon_color_pressed(icon_color_pressed_arg)
    , icon_color_active(icon_color_active_arg)
    , context_color(context_color_arg)
    , _set_bg_color(bg_color_arg)
    , _set_icon_color(icon_color_arg)
{
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setObjectName(btn_id);
}

void PyIconButtonBase::set_active(bool is_active)
{
    _is_active = is_active;
    // repaint rather than update, so the new state is drawn before this returns.
    repaint();
}

void PyIconButtonBase::set_icon(const QString& icon_path_arg)
{
    this->icon_path = icon_path_arg;
    repaint();
}

void PyIconButtonBase::paintEvent(QPaintEvent*)
{
    QPainter paint(this);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(Qt::NoPen);
    // The active flag overrides the hover and pressed colours, so an active button does not change
    // colour under the pointer.
    paint.setBrush(_is_active ? active_bg_color() : _set_bg_color);
    paint.drawRoundedRect(QRect(0, 0, width(), height()), radius, radius);
    icon_paint(paint, icon_path, rect());
    paint.end();
}

void PyIconButtonBase::icon_paint(QPainter& qp, const QString& image, const QRect& rect)
{
    const QPixmap icon = py_kit::tinted_pixmap(
        image, _is_active ? active_icon_color() : _set_icon_color);
    // When tinting gives a null pixmap, only the body is drawn.
    if (icon.isNull())
        return;
    // Draws the icon at offsets computed from the button size and the icon size on each axis.
    qp.drawPixmap(py_kit::centre_offset(rect.width(), icon.width()),
                  py_kit::centre_offset(rect.height(), icon.height()), icon);
}

void PyIconButtonBase::change_style(QEvent::Type event)
{
    switch (event) {
    case QEvent::Enter:
        _set_bg_color = bg_color_hover;
        _set_icon_color = icon_color_hover;
        break;
    case QEvent::Leave:
        _set_bg_color = bg_color;
        _set_icon_color = icon_color;
        break;
    case QEvent::MouseButtonPress:
        _set_bg_color = bg_color_pressed;
        _set_icon_color = icon_color_pressed;
        break;
    case QEvent::MouseButtonRelease:
        // Release returns to the hover colours, as the pointer is taken to still be over the
        // button.
        _set_bg_color = bg_color_hover;
        _set_icon_color = icon_color_hover;
        break;
    default:
        return;
    }
    repaint();
}

QPoint PyIconButtonBase::origin_in_parent() const
{
    const QPoint global = mapToGlobal(QPoint(0, 0));
    // Maps through global coordinates, so _parent need not be a direct ancestor; if _parent is
    // gone, the global point itself is returned.
    return _parent ? _parent->mapFromGlobal(global) : global;
}

void PyIconButtonBase::enterEvent(QEnterEvent*)
{
    change_style(QEvent::Enter);
    if (tooltip) {
        // The tooltip is placed before it is shown, so it never appears at a stale position.
        move_tooltip();
        tooltip->show();
    }
}

void PyIconButtonBase::leaveEvent(QEvent*)
{
    change_style(QEvent::Leave);
    if (tooltip)
        tooltip->hide();
}

void PyIconButtonBase::mousePressEvent(QMouseEvent* event)
{
    // Act at the press; the toolkit's pressed-down state is never entered.
    if (event->button() != Qt::LeftButton)
        return;
    change_style(QEvent::MouseButtonPress);
    setFocus();
    // The base QPushButton handler is not called, so clicked is emitted here by hand.
    emit clicked();
}

void PyIconButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    change_style(QEvent::MouseButtonRelease);
    emit released();
}
