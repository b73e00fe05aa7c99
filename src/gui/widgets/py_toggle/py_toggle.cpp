/*
 * Implements the sliding switch. The constructor fixes the height at 28, and each stateChanged
 * restarts a 500 ms animation of the position property towards the new side. set_position stores
 * the knob's x and repaints. paintEvent draws the track in the active or background colour, then
 * the 22-pixel knob at that x.
 */
#include "gui/widgets/py_toggle/py_toggle.h"

#include <QColor>
#include <QPainter>

PyToggle::PyToggle(int width, const QString& bg_color, const QString& circle_color,
                   const QString& active_color, QEasingCurve::Type animation_curve)
    : animation(new QPropertyAnimation(this, "position", this)),
      _bg_color(bg_color),
      _circle_color(circle_color),
      _active_color(active_color)
{
    setFixedSize(width, 28);
    setCursor(Qt::PointingHandCursor);
    animation->setEasingCurve(animation_curve);
    animation->setDuration(500);
    connect(this, &QCheckBox::stateChanged, this, &PyToggle::setup_animation);
}

void PyToggle::set_position(qreal pos)
{
    _position = pos;
    update();
}

void PyToggle::setup_animation(int value)
{
    // No start value: the animation begins wherever the knob is now, so a
    // toggle in mid-flight turns back smoothly.
    animation->stop();
    // With the default width 50, the checked knob stops at x 24, so its right edge at 46 leaves 4
    // pixels, matching the unchecked side.
    animation->setEndValue(value ? qreal(width() - 26) : qreal(4));
    animation->start();
}

bool PyToggle::hitButton(const QPoint& pos) const
{
    // The whole contents rectangle counts, so a click anywhere on the track toggles, not only on
    // the knob.
    return contentsRect().contains(pos);
}

void PyToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor(isChecked() ? _active_color : _bg_color));
    p.drawRoundedRect(0, 0, width(), 28, 14, 14);

    p.setBrush(QColor(_circle_color));
    p.drawEllipse(static_cast<int>(_position), 3, 22, 22);
}
