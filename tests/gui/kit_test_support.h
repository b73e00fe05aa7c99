#pragma once

// Shared scaffolding of the icon button, title bar, left menu and left column
// tests: a shown host window whose central widget carries the tooltips, a
// solid test icon, and pixel sampling.

#include <QColor>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "on_screen.h"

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

// The colour at the centre of logical pixel (x, y) of the widget's grab().
inline QColor pixel(QWidget* widget, int x, int y)
{
    return qm_test::pixel_at(widget->grab().toImage(), QPoint(x, y));
}

inline bool has_pixel_near(QWidget* widget, const QRect& rect, const QColor& color,
                           int tolerance = 24)
{
    return qm_test::has_pixel_near(widget->grab().toImage(), rect, color, tolerance);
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

// `relay` (a title bar, left menu or left column) passes on a left press and
// a left release of `button` as its clicked and released signals carrying the
// button, and ignores the other mouse buttons.
template <class Relay>
void expect_relays_left_press_and_release(Relay* relay, QPushButton* button, QPoint at)
{
    QSignalSpy clicked(relay, &Relay::clicked);
    QSignalSpy released(relay, &Relay::released);
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(button, other, {}, at);
        QTest::mouseRelease(button, other, {}, at);
    }
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(released.count(), 0);

    QTest::mousePress(button, Qt::LeftButton, {}, at);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].value<QPushButton*>(), button);
    EXPECT_EQ(released.count(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released[0][0].value<QPushButton*>(), button);
}

} // namespace kit_test
