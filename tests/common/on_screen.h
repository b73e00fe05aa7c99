#pragma once

// What a person sees of a widget: the widget in a shown top-level window on
// the offscreen platform, hovered and left with real mouse moves, its colours
// read from the window's pixels under it. A child's own grab() is not enough:
// it keeps stale pixels where a rounded corner leaves its background, and
// style-sheet hover needs the mouse really over the widget.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "qt_print.h"

namespace qm_test {

// The colour at the centre of logical pixel `point` of an image grabbed at
// the screen's device pixel ratio (1.25 with the tests' font DPI of 120).
inline QColor pixel_at(const QImage& image, QPoint point)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int((point.x() + 0.5) * ratio), int((point.y() + 0.5) * ratio));
}

// True when some pixel of logical `rect` is within `tolerance` of `color` on
// every channel (antialiased text has few exact pixels).
inline bool has_pixel_near(const QImage& image, const QRect& rect, const QColor& color,
                           int tolerance = 24)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect physical(QPoint(int(rect.left() * ratio), int(rect.top() * ratio)),
                         QPoint(int((rect.right() + 1) * ratio) - 1,
                                int((rect.bottom() + 1) * ratio) - 1));
    for (int y = physical.top(); y <= physical.bottom(); ++y)
        for (int x = physical.left(); x <= physical.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance
                && std::abs(c.green() - color.green()) <= tolerance
                && std::abs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

// The widget as its window shows it, in the widget's own coordinates.
inline QImage seen(QWidget* widget)
{
    QCoreApplication::processEvents();
    QWidget* top = widget->window();
    const QRect area(widget->mapTo(top, QPoint(0, 0)), widget->size());
    return top->grab(area).toImage();
}

inline QColor seen_pixel(QWidget* widget, QPoint point)
{
    return pixel_at(seen(widget), point);
}

// Moves the mouse onto `point` of the widget (or off it, to the window's far
// corner), so the toolkit's enter and leave bookkeeping runs as for a user.
inline void hover(QWidget* widget, QPoint point)
{
    QTest::mouseMove(widget, point);
    QCoreApplication::processEvents();
}

inline void unhover(QWidget* widget)
{
    QWidget* top = widget->window();
    QTest::mouseMove(top, QPoint(top->width() - 1, top->height() - 1));
    QCoreApplication::processEvents();
}

// A shown top-level window of a fixed size; widgets placed on it are owned by it.
class ShownWindow {
public:
    explicit ShownWindow(QSize size = QSize(400, 300)) { window.resize(size); }

    template <class W>
    W* place(W* widget, const QRect& geometry)
    {
        widget->setParent(&window);
        widget->setGeometry(geometry);
        widget->show();
        if (!window.isVisible()) {
            window.show();
            exposed = QTest::qWaitForWindowExposed(&window);
        }
        QCoreApplication::processEvents();
        return widget;
    }

    QWidget window;
    bool exposed = false;
};

} // namespace qm_test
