#pragma once

// Shared scaffolding of the icon button, title bar, left menu and left column
// tests: a shown host window whose central widget carries the tooltips, a
// solid test icon, and pixel sampling.

#include <QColor>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace kit_test {

// A square SVG filled with one opaque colour, so that every pixel of the
// drawn icon shows the tint.
inline QString solid_svg(const QTemporaryDir& dir, const QString& name, int size,
                         int height = 0)
{
    if (height == 0)
        height = size;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                              "height=\"%2\"><rect width=\"%1\" height=\"%2\" "
                              "fill=\"#808080\"/></svg>")
                   .arg(size)
                   .arg(height)
                   .toUtf8());
    return path;
}

// The colour at the centre of logical pixel (x, y); grab() renders at the
// screen's device pixel ratio (1.25 with the tests' font DPI of 120).
inline QColor pixel(QWidget* widget, int x, int y)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
}

// True when some pixel of logical `rect` in the widget is within `tolerance` of
// `color` on every channel (antialiased text has few exact pixels).
inline bool has_pixel_near(QWidget* widget, const QRect& rect, const QColor& color,
                           int tolerance = 24)
{
    const QImage image = widget->grab().toImage();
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

// The main window stand-in: a top-level window whose central widget, at the
// same origin, hosts tooltips.
struct HostWindow {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QWidget* central = new QWidget();

    HostWindow()
    {
        window->setCentralWidget(central);
        window->resize(800, 600);
    }

    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

// Counts paint events, to tell an immediate repaint from a scheduled one.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// How many times the watched widget painted while `operation` ran, that is
// before it returned (grab() paints too, so take this count first).
inline int paints_during(PaintCounter& paints, const std::function<void()>& operation)
{
    const int before = paints.count;
    operation();
    return paints.count - before;
}

} // namespace kit_test
