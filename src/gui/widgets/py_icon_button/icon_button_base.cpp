#include "gui/widgets/py_icon_button/icon_button_base.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/widgets/py_icon_button/tinted_icon.h"

PyIconButtonBase::PyIconButtonBase(QWidget* parent, QWidget* app_parent,
                                   const QString& tooltip_text, const QString& btn_id,
                                   int width, int height, int radius,
                                   const QString& bg_color, const QString& bg_color_hover,
                                   const QString& bg_color_pressed, const QString& icon_color,
                                   const QString& icon_color_hover,
                                   const QString& icon_color_pressed,
                                   const QString& icon_color_active, const QString& icon_path,
                                   const QString& context_color, bool is_active)
    : QPushButton(nullptr)
    , _parent(parent)
    , _app_parent(app_parent)
    , tooltip_text(tooltip_text)
    , icon_path(icon_path)
    , radius(radius)
    , _is_active(is_active)
    , bg_color(bg_color)
    , bg_color_hover(bg_color_hover)
    , bg_color_pressed(bg_color_pressed)
    , icon_color(icon_color)
    , icon_color_hover(icon_color_hover)
    , icon_color_pressed(icon_color_pressed)
    , icon_color_active(icon_color_active)
    , context_color(context_color)
    , _set_bg_color(bg_color)
    , _set_icon_color(icon_color)
{
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setObjectName(btn_id);
}

void PyIconButtonBase::set_active(bool is_active)
{
    _is_active = is_active;
    repaint();
}

void PyIconButtonBase::set_icon(const QString& icon_path)
{
    this->icon_path = icon_path;
    repaint();
}

void PyIconButtonBase::paintEvent(QPaintEvent*)
{
    QPainter paint(this);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(Qt::NoPen);
    paint.setBrush(_is_active ? active_bg_color() : _set_bg_color);
    paint.drawRoundedRect(QRect(0, 0, width(), height()), radius, radius);
    icon_paint(paint, icon_path, rect());
    paint.end();
}

void PyIconButtonBase::icon_paint(QPainter& qp, const QString& image, const QRect& rect)
{
    const QPixmap icon = py_kit::tinted_pixmap(
        image, _is_active ? active_icon_color() : _set_icon_color);
    if (icon.isNull())
        return;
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
    return _parent ? _parent->mapFromGlobal(global) : global;
}

void PyIconButtonBase::enterEvent(QEnterEvent*)
{
    change_style(QEvent::Enter);
    if (tooltip) {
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
    emit clicked();
}

void PyIconButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    change_style(QEvent::MouseButtonRelease);
    emit released();
}
