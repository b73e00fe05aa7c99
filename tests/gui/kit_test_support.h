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
#include <memory>

#include <gtest/gtest.h>

namespace kit_test {

// A square SVG filled with one opaque colour, so that every pixel of the
// drawn icon shows the tint.
inline QString solid_svg(const QTemporaryDir& dir, const QString& name, int size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                              "height=\"%1\"><rect width=\"%1\" height=\"%1\" "
                              "fill=\"#808080\"/></svg>")
                   .arg(size)
                   .toUtf8());
    return path;
}

inline QColor pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// True when some pixel of `rect` in the widget is within `tolerance` of
// `color` on every channel (antialiased text has few exact pixels).
inline bool has_pixel_near(QWidget* widget, const QRect& rect, const QColor& color,
                           int tolerance = 24)
{
    const QImage image = widget->grab().toImage();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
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

} // namespace kit_test
