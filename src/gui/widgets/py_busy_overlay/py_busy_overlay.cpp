/*
 * Shows a dimming layer with a turning arc over its parent once work has lasted past a delay.
 * set_busy(true) starts a single-shot delay timer, and its timeout calls appear. appear sizes the
 * overlay to the parent, shows it and starts the turn timer, which advances angle_ and repaints.
 * set_busy(false) stops both timers and hides the overlay. An event filter on the parent keeps the
 * overlay's size in step while it is shown.
 */
#include "gui/widgets/py_busy_overlay/py_busy_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

namespace {
// A turn every 1.2 s, in steps of 30 degrees.
constexpr int kStepMs = 100;
constexpr int kStepDegrees = 30;
constexpr int kArcSize = 36;
} // namespace

PyBusyOverlay::PyBusyOverlay(QWidget* parent, const QColor& dim_arg, const QColor& arc_color_arg,
                             int delay_arg)
    : QWidget(parent), dim(dim_arg), arc_color(arc_color_arg), delay(delay_arg)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    delay_timer_.setSingleShot(true);
    connect(&delay_timer_, &QTimer::timeout, this, [this] { appear(); });
    turn_timer_.setInterval(kStepMs);
    connect(&turn_timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
    if (parent)
        parent->installEventFilter(this);
}

void PyBusyOverlay::set_busy(bool busy)
{
    // A repeated call with the same state does nothing, so a second set_busy(true) does not
    // restart the delay.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        delay_timer_.start(delay);
    } else {
        delay_timer_.stop();
        turn_timer_.stop();
        hide();
    }
}

void PyBusyOverlay::appear()
{
    // Guards against a delay timeout that arrives after the work has ended.
    if (!busy_)
        return;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
    turn_timer_.start();
}

bool PyBusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return false;
}

void PyBusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), dim);
    QPen pen(arc_color, 4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRect arc(rect().center() - QPoint(kArcSize / 2, kArcSize / 2), QSize(kArcSize, kArcSize));
    // Three quarters of a circle, in sixteenths of a degree.
    p.drawArc(arc, -angle_ * 16, 270 * 16);
}
