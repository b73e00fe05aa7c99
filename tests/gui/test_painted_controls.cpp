#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_toggle/py_toggle.h"

#include <QGraphicsDropShadowEffect>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "qt_print.h"

namespace {

// The widget painted 1:1 into an image. The tests run with QT_FONT_DPI=120,
// which gives grab() a device pixel ratio of 1.25; at 1:1 a pixel column is
// a column of the widget's own coordinates, as the painting code sees them.
QImage picture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

const QColor kArc("#e3a857");
const QColor kBg("#2a2f39");
const QColor kText("#f6f8fb");

// A 200 x 200 ring with a 10-pixel pen: its arcs run on a circle of radius
// 95 around (100, 100).
std::unique_ptr<PyCircularProgress> ring(int value, bool enable_bg = true, bool enable_text = false)
{
    auto r = std::make_unique<PyCircularProgress>(value, 10, true, 100, kArc.name(), enable_text,
                                                  "DejaVu Sans", 14, "%", kText.name(), enable_bg,
                                                  kBg.name());
    r->setFixedSize(200, 200);
    return r;
}

// The pixel on the ring at a clock angle in degrees, 0 at 12 o'clock, clockwise.
QColor on_ring(const QImage& image, double clock_degrees)
{
    const double a = clock_degrees * M_PI / 180.0;
    return image.pixelColor(int(std::lround(100 + 95 * std::sin(a))),
                            int(std::lround(100 - 95 * std::cos(a))));
}

int pixels_of(const QImage& image, const QColor& colour, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

TEST(PyCircularProgress, ADefaultRingDrawsArcBackgroundAndText)
{
    PyCircularProgress r;
    r.setFixedSize(200, 200);
    r.set_value(25);
    const QImage image = picture(r);
    const QColor arc(r.progress_color), bg(r.bg_color), text(r.text_color);
    ASSERT_NE(arc, bg);
    // A quarter from 6 o'clock clockwise: the arc at 7:30, the background at 12.
    auto near = [&image](double clock_degrees) {
        const double a = clock_degrees * M_PI / 180.0;
        const int radius = 100 - 10 / 2;
        return QRect(int(std::lround(100 + radius * std::sin(a))) - 2,
                     int(std::lround(100 - radius * std::cos(a))) - 2, 5, 5);
    };
    EXPECT_GT(pixels_of(image, arc, near(225)), 0);
    EXPECT_GT(pixels_of(image, bg, near(0)), 0);
    EXPECT_EQ(pixels_of(image, arc, near(0)), 0);
    EXPECT_GT(pixels_of(image, text, QRect(50, 70, 100, 60)), 10);
}

TEST(PyCircularProgress, ArcGrowsClockwiseFromSixOClock)
{
    // Clock angles 6 o'clock = 180, 9 o'clock = 270, 12 = 0/360, 3 = 90.
    const struct {
        int value;
        double angle;
        QColor expected;
    } cases[] = {
        {25, 200, kArc},   // just past the start, towards the left
        {25, 250, kArc},   // before 9 o'clock
        {25, 300, kBg},    // past the end of a quarter turn
        {25, 150, kBg},    // the other way from the start: never covered
        {50, 355, kArc},   // half: bottom, left, up to the top
        {50, 45, kBg},
        {75, 80, kArc},
        {75, 135, kBg},
        {100, 135, kArc},  // a full value circle over the background
        {100, 60, kArc},
        {0, 270, kBg},     // nothing drawn away from the start
        {0, 0, kBg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.angle));
        auto r = ring(c.value);
        EXPECT_EQ(on_ring(picture(*r), c.angle), c.expected);
    }
}

TEST(PyCircularProgress, BackgroundCircleOnlyWhenEnabled)
{
    auto r = ring(25, false);
    const QImage image = picture(*r);
    EXPECT_EQ(on_ring(image, 230), kArc);
    EXPECT_NE(on_ring(image, 0), kBg);
    EXPECT_NE(on_ring(image, 0), kArc);
}

TEST(PyCircularProgress, TextInTheMiddleOnlyWhenEnabled)
{
    const QRect middle(50, 80, 100, 40);
    auto with_text = ring(45, true, true);
    EXPECT_GT(pixels_of(picture(*with_text), kText, middle), 10);
    auto without_text = ring(45, true, false);
    EXPECT_EQ(pixels_of(picture(*without_text), kText, middle), 0);

    // "45%" is wider than "4%": the text really is the value and its suffix.
    auto narrow = ring(4, true, true);
    const auto text_columns = [&](PyCircularProgress& p) {
        const QImage image = picture(p);
        int cols = 0;
        for (int x = middle.left(); x <= middle.right(); ++x)
            cols += pixels_of(image, kText, QRect(x, middle.top(), 1, middle.height())) > 0;
        return cols;
    };
    EXPECT_GT(text_columns(*with_text), text_columns(*narrow));
}

namespace {
struct CountingRing : PyCircularProgress {
    int paints = 0;
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        PyCircularProgress::paintEvent(e);
    }
};
} // namespace

TEST(PyCircularProgress, SetValueRepaintsAtOnce)
{
    CountingRing r;
    r.setFixedSize(100, 100);
    r.show();
    QCoreApplication::processEvents();
    const int before = r.paints;
    r.set_value(60);  // no event processing after this
    EXPECT_EQ(r.value, 60);
    EXPECT_EQ(r.paints, before + 1);
}

TEST(PyCircularProgress, ShadowOnlyWhenAsked)
{
    PyCircularProgress plain;
    plain.add_shadow(false);
    EXPECT_EQ(plain.graphicsEffect(), nullptr);
    PyCircularProgress shadowed;
    shadowed.add_shadow(true);
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(shadowed.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->blurRadius(), 15);
    EXPECT_EQ(effect->offset(), QPointF(0, 0));
    EXPECT_EQ(effect->color(), QColor(0, 0, 0, 80));
}

namespace {
const QColor kTrackOff("#777777");
const QColor kKnob("#dddddd");
const QColor kTrackOn("#00bcff");

// True when the picture shows the 22-pixel knob with its left edge at x:
// track colour just outside both ends on the middle row, knob colour inside.
::testing::AssertionResult knob_at(PyToggle& t, int x, const QColor& track)
{
    const QImage image = picture(t);
    const struct {
        int column;
        QColor colour;
    } probes[] = {{x - 1, track}, {x + 1, kKnob}, {x + 20, kKnob}, {x + 23, track}};
    for (const auto& p : probes)
        if (image.pixelColor(p.column, 14) != p.colour)
            return ::testing::AssertionFailure()
                << "column " << p.column << " is " << image.pixelColor(p.column, 14).name().toStdString();
    return ::testing::AssertionSuccess();
}

void finish(PyToggle& t)
{
    t.animation->setCurrentTime(t.animation->duration());
}
} // namespace

TEST(PyToggle, KeepsItsSizeAndShowsAPointingHand)
{
    PyToggle t;
    EXPECT_EQ(t.size(), QSize(50, 28));
    EXPECT_EQ(t.minimumSize(), t.maximumSize());
    EXPECT_EQ(t.cursor().shape(), Qt::PointingHandCursor);
}

TEST(PyToggle, KnobTravelsToTheSideOfTheState)
{
    const struct {
        int width;
        int on_x;
    } cases[] = {{50, 24}, {60, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        PyToggle t(c.width);
        t.show();
        // Knob drawn at x 3 before the first change; 3 pixels above and below.
        EXPECT_TRUE(knob_at(t, 3, kTrackOff));
        const QImage rest = picture(t);
        EXPECT_EQ(rest.pixelColor(14, 14), kKnob);
        EXPECT_EQ(rest.pixelColor(14, 1), kTrackOff);
        EXPECT_EQ(rest.pixelColor(c.width - 8, 14), kTrackOff);

        t.setChecked(true);
        EXPECT_EQ(t.animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(t.animation->endValue().toReal(), c.on_x);
        // The track changes colour at once, before the knob arrives.
        EXPECT_EQ(picture(t).pixelColor(c.width - 8, 14), kTrackOn);
        finish(t);
        EXPECT_EQ(t.position(), c.on_x);
        EXPECT_TRUE(knob_at(t, c.on_x, kTrackOn));
        EXPECT_EQ(picture(t).pixelColor(c.on_x + 11, 14), kKnob);
        EXPECT_EQ(picture(t).pixelColor(8, 14), kTrackOn);

        t.setChecked(false);
        EXPECT_EQ(t.animation->endValue().toReal(), 4);
        finish(t);
        EXPECT_EQ(t.position(), 4);
        EXPECT_TRUE(knob_at(t, 4, kTrackOff));
        EXPECT_EQ(picture(t).pixelColor(c.width - 8, 14), kTrackOff);
    }
}

TEST(PyToggle, FollowsItsEasingCurve)
{
    PyToggle t;
    t.setChecked(true);
    for (int ms : {100, 250, 400}) {
        t.animation->setCurrentTime(ms);
        const double expected = 3 + 21 * QEasingCurve(QEasingCurve::OutBounce).valueForProgress(ms / 500.0);
        EXPECT_NEAR(t.position(), expected, 1e-9) << ms;
    }
}

TEST(PyToggle, ToggleInMidFlightStartsFromWhereTheKnobIs)
{
    PyToggle t(50, "#777", "#DDD", "#00BCFF", QEasingCurve::Linear);
    t.setChecked(true);
    t.animation->setCurrentTime(250);
    const qreal midway = t.position();
    EXPECT_DOUBLE_EQ(midway, 13.5);
    t.setChecked(false);
    EXPECT_EQ(t.animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(t.animation->currentTime(), 0);
    EXPECT_DOUBLE_EQ(t.position(), midway);
    t.animation->setCurrentTime(250);
    EXPECT_DOUBLE_EQ(t.position(), (midway + 4) / 2);
    finish(t);
    EXPECT_EQ(t.position(), 4);
}

TEST(PyToggle, AClickAnywhereOnTheSwitchToggles)
{
    PyToggle t;
    t.show();
    for (const QPoint at : {QPoint(1, 1), QPoint(48, 26), QPoint(25, 14), QPoint(49, 0)}) {
        const bool before = t.isChecked();
        QTest::mouseClick(&t, Qt::LeftButton, {}, at);
        EXPECT_NE(t.isChecked(), before) << at.x() << "," << at.y();
    }
}
