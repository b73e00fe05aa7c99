/*
 * Paints a progress ring from public fields each time the widget paints. set_value stores a new
 * value and forces an immediate repaint. add_shadow attaches a soft drop shadow only when asked
 * to. The ring is inset by half the pen width so the stroke stays inside the widget.
 */
#include "gui/widgets/py_circular_progress/py_circular_progress.h"

#include <QColor>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPen>

PyCircularProgress::PyCircularProgress(int value_arg, int progress_width_arg, bool is_rounded,
                                       int max_value_arg, const QString& progress_color_arg,
                                       bool enable_text_arg, const QString& font_family_arg,
                                       int font_size_arg, const QString& suffix_arg,
                                       const QString& text_color_arg, bool enable_bg_arg,
                                       const QString& bg_color_arg)
    : value(value_arg)
    , progress_width(progress_width_arg)
    , progress_rounded_cap(is_rounded)
    , max_value(max_value_arg)
    , progress_color(progress_color_arg)
    , enable_text(enable_text_arg)
    , font_family(font_family_arg)
    , font_size(font_size_arg)
    , suffix(suffix_arg)
    , text_color(text_color_arg)
    , enable_bg(enable_bg_arg)
    , bg_color(bg_color_arg)
{
}

void PyCircularProgress::set_value(int new_value)
{
    value = new_value;
    repaint();
}

void PyCircularProgress::add_shadow(bool enable)
{
    if (!enable)
        return;
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(15);
    shadow->setXOffset(0);
    shadow->setYOffset(0);
    shadow->setColor(QColor(0, 0, 0, 80));
    setGraphicsEffect(shadow);
}

void PyCircularProgress::paintEvent(QPaintEvent*)
{
    const int w = width() - progress_width;
    const int h = height() - progress_width;
    // The pen is centred on the arc path, so with progress_width 10 the path is inset 5 pixels and
    // the 10-pixel stroke just reaches the edges.
    const int margin = static_cast<int>(progress_width / 2.0);
    // Degrees of the ring to fill: value 25 with max_value 100 gives 90.
    const double sweep = value * 360.0 / max_value;

    QPainter paint(this);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setFont(QFont(font_family, font_size));

    const QRect rect(0, 0, width(), height());
    paint.setPen(Qt::NoPen);

    QPen pen;
    pen.setWidth(progress_width);
    if (progress_rounded_cap)
        pen.setCapStyle(Qt::RoundCap);

    if (enable_bg) {
        pen.setColor(QColor(bg_color));
        paint.setPen(pen);
        paint.drawArc(margin, margin, w, h, 0, 360 * 16);
    }

    pen.setColor(QColor(progress_color));
    paint.setPen(pen);
    // Qt angles count counter-clockwise from 3 o'clock in sixteenths of a degree. A start of
    // -90*16 is therefore 6 o'clock, and a negative span runs clockwise. A sweep of 90 gives a
    // span of -1440, and the arc ends at 9 o'clock.
    paint.drawArc(margin, margin, w, h, -90 * 16, static_cast<int>(-(sweep * 16)));

    if (enable_text) {
        pen.setColor(QColor(text_color));
        paint.setPen(pen);
        paint.drawText(rect, Qt::AlignCenter, QString::number(value) + suffix);
    }
}
