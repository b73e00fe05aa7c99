/*
 * Checks PyGrips, the eight resize handles of a frameless window: one along each edge and one in
 * each corner. GripWindow builds an 800 x 600 window with all eight grips, and the tests read each
 * grip's own geometry and its inner frame's geometry both at construction and after place(). They
 * also compare coloured grips with hidden ones, find which grip owns each window point through
 * childAt, and drive mouse drags on the edge frames to see the window resize and stop at its
 * minimum. Corner grips resize through a QSizeGrip inside their frame; edge grips resize from the
 * drags on the frame itself.
 */
#include "gui/widgets/py_grips/py_grips.h"

#include <QApplication>
#include <QSizeGrip>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "on_screen.h"
#include "qt_print.h"

namespace {

// Only the corner names contain an underscore, which the construction test uses to expect a
// QSizeGrip.
const char* const kPositions[] = {"left", "right", "top", "bottom",
                                  "top_left", "top_right", "bottom_left", "bottom_right"};

// A frameless window of 800 x 600 at (100, 100), minimum 500 x 400, with
// its eight grips created in the main window's order.
struct GripWindow {
    // disable_color defaults to true, which leaves the grips invisible. Passing false paints them
    // in their colours.
    explicit GripWindow(bool disable_color = true)
    {
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->setGeometry(100, 100, 800, 600);
        window->setMinimumSize(500, 400);
        for (const char* position : kPositions)
            grips[position] = new PyGrips(window.get(), position, disable_color);
    }
    void show()
    {
        window->show();
        QCoreApplication::processEvents();
    }
    // Re-lays out every grip for the window's current size; the placement test calls it after each
    // resize.
    void place()
    {
        for (auto& [name, grip] : grips)
            grip->place(window->size());
        QCoreApplication::processEvents();
    }
    // Presses with `button` on the edge frame and moves to `to`, in the
    // frame's own coordinates.
    void drag(const char* position, Qt::MouseButton button, QPoint to)
    {
        // The press always lands at (3, 3) inside the frame, and the move and release both land at
        // `to`.
        QFrame* frame = grips.at(position)->frame();
        QTest::mousePress(frame, button, {}, QPoint(3, 3));
        QTest::mouseMove(frame, to);
        QTest::mouseRelease(frame, button, {}, to);
        QCoreApplication::processEvents();
    }
    // The grips are Qt children of the window, which deletes them, so the map keeps only raw
    // pointers.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::map<std::string, PyGrips*> grips;
};

} // namespace

// Geometry straight after construction differs from what place() gives. For example, top starts at
// x 0 with width 800 here, but at x 5 with width W - 10 after place(). The side frames, named
// "left" and "right" unlike the others, are 580 high, 20 less than their grips.
TEST(PyGrips, ConstructionGeometryAndFrames)
{
    GripWindow w;
    w.show();
    const struct {
        const char* position;
        QRect grip;
        const char* frame_name;
        QRect frame;  // after the grip's resize has re-fitted it
        Qt::CursorShape cursor;
    } cases[] = {
        {"top_left", {5, 5, 15, 15}, "top_left_grip", {0, 0, 15, 15}, Qt::ArrowCursor},
        {"top_right", {780, 5, 15, 15}, "top_right_grip", {0, 0, 15, 15}, Qt::ArrowCursor},
        {"bottom_left", {5, 580, 15, 15}, "bottom_left_grip", {0, 0, 15, 15}, Qt::ArrowCursor},
        {"bottom_right", {780, 580, 15, 15}, "bottom_right_grip", {0, 0, 15, 15}, Qt::ArrowCursor},
        {"top", {0, 5, 800, 10}, "top_grip", {0, 0, 800, 10}, Qt::SizeVerCursor},
        {"bottom", {0, 590, 800, 10}, "bottom_grip", {0, 0, 800, 10}, Qt::SizeVerCursor},
        {"left", {0, 10, 10, 600}, "left", {0, 0, 10, 580}, Qt::SizeHorCursor},
        {"right", {790, 10, 10, 600}, "right", {0, 0, 10, 580}, Qt::SizeHorCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        PyGrips* grip = w.grips.at(c.position);
        EXPECT_EQ(grip->parentWidget(), w.window.get());
        EXPECT_EQ(grip->parent_window, w.window.get());
        EXPECT_EQ(grip->geometry(), c.grip);
        ASSERT_NE(grip->frame(), nullptr);
        EXPECT_EQ(grip->frame()->objectName(), c.frame_name);
        EXPECT_EQ(grip->frame()->geometry(), c.frame);
        EXPECT_EQ(grip->frame()->cursor().shape(), c.cursor);
        auto* size_grip = grip->frame()->findChild<QSizeGrip*>();
        // Only the corner grips carry a QSizeGrip, each 15 x 15.
        EXPECT_EQ(size_grip != nullptr, QString(c.position).contains('_'));
        if (size_grip) {
            EXPECT_EQ(size_grip->size(), QSize(15, 15));
        }
    }
    // The maximum height and width pin the edge grips to a thickness of 10.
    EXPECT_EQ(w.grips.at("top")->maximumHeight(), 10);
    EXPECT_EQ(w.grips.at("left")->maximumWidth(), 10);
    EXPECT_EQ(w.grips.at("left")->frame()->minimumSize(), QSize(10, 0));
}

TEST(PyGrips, ColouredGripsShowTheirColourHiddenOnesTheWindow)
{
    // Only two of the four corners are listed, each with its colour when shown. Both windows are
    // identical apart from the disable_color flag.
    const std::map<std::string, QColor> visible = {
        {"top_left", QColor("#333")},  {"bottom_right", QColor("#333")},
        {"top", QColor(85, 255, 255)}, {"bottom", QColor(85, 170, 0)},
        {"left", QColor(255, 121, 198)}, {"right", QColor(255, 0, 127)},
    };
    GripWindow coloured(false);
    GripWindow hidden(true);
    coloured.window->setStyleSheet("background-color: #7f7f7f;");
    hidden.window->setStyleSheet("background-color: #7f7f7f;");
    coloured.show();
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(coloured.window.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hidden.window.get()));
    for (const auto& [position, colour] : visible) {
        SCOPED_TRACE(position);
        QFrame* shown = coloured.grips.at(position)->frame();
        QFrame* clear = hidden.grips.at(position)->frame();
        // The middle of the frame: clear of a corner grip's border.
        EXPECT_EQ(qm_test::seen_pixel(shown, shown->rect().center()), colour);
        EXPECT_EQ(qm_test::seen_pixel(clear, clear->rect().center()), QColor("#7f7f7f"));
        // Hiding a grip's colour must not change the cursor it shows.
        EXPECT_EQ(clear->cursor().shape(), shown->cursor().shape());
    }
}

TEST(PyGrips, PlacementRuleForAnyWindowSize)
{
    GripWindow w;
    w.show();
    for (const QSize size : {QSize(800, 600), QSize(1234, 777)}) {
        SCOPED_TRACE(size.width());
        w.window->resize(size);
        w.place();
        const int W = size.width(), H = size.height();
        // For 1234 x 777, for example: right sits at x 1219, bottom at y 762, bottom_right at
        // (1214, 757), and the side frames are 757 high.
        const std::map<std::string, std::pair<QRect, QRect>> expected = {
            // grip geometry, its frame re-fitted
            {"left", {{5, 10, 10, H}, {0, 0, 10, H - 20}}},
            {"right", {{W - 15, 10, 10, H}, {0, 0, 10, H - 20}}},
            {"top", {{5, 5, W - 10, 10}, {0, 0, W - 10, 10}}},
            {"bottom", {{5, H - 15, W - 10, 10}, {0, 0, W - 10, 10}}},
            {"top_left", {{5, 5, 15, 15}, {0, 0, 15, 15}}},
            {"top_right", {{W - 20, 5, 15, 15}, {0, 0, 15, 15}}},
            {"bottom_left", {{5, H - 20, 15, 15}, {0, 0, 15, 15}}},
            {"bottom_right", {{W - 20, H - 20, 15, 15}, {0, 0, 15, 15}}},
        };
        for (const auto& [position, rects] : expected) {
            SCOPED_TRACE(position);
            EXPECT_EQ(w.grips.at(position)->geometry(), rects.first);
            EXPECT_EQ(w.grips.at(position)->frame()->geometry(), rects.second);
        }
        // Active areas in window coordinates; corners lie above the edges.
        auto at = [&](int x, int y) {
            QWidget* child = w.window->childAt(x, y);
            if (auto* size_grip = qobject_cast<QSizeGrip*>(child))
                child = size_grip->parentWidget();
            return child ? child->objectName() : QString();
        };
        // The left grip covers x 5 to 14, so x 4 is empty. The point (14, H - 21) lies one row
        // above the bottom_left corner, which starts at H - 20. The right grip covers W - 15 to W
        // - 6. Points such as (7, 7), where a corner overlaps two edges, report the corner.
        EXPECT_EQ(at(5, 100), "left");
        EXPECT_EQ(at(14, H - 21), "left");
        EXPECT_EQ(at(W - 6, 100), "right");
        EXPECT_EQ(at(W - 5, 100), "");
        EXPECT_EQ(at(100, 5), "top_grip");
        EXPECT_EQ(at(100, H - 6), "bottom_grip");
        EXPECT_EQ(at(4, 100), "");
        EXPECT_EQ(at(7, 7), "top_left_grip");
        EXPECT_EQ(at(W - 6, 7), "top_right_grip");
        EXPECT_EQ(at(7, H - 7), "bottom_left_grip");
        EXPECT_EQ(at(W - 6, H - 6), "bottom_right_grip");
    }
}

TEST(PyGrips, EdgeDragsResizeAgainstTheMinimum)
{
    // Window at (100, 100), 800 x 600, minimum 500 x 400: right edge x 899,
    // bottom edge y 699. Top and left drags keep that edge and end one
    // pixel larger than the computed size (QRect's inclusive bottom/right).
    const struct {
        // The amount added to or taken from the window is the `to` coordinate itself, not its
        // distance from the press at (3, 3). A right drag to x 50 gives width 850, and a left drag
        // to 400 asks for 400 and is held at the minimum of 500. Every button resizes, middle and
        // right included.
        const char* position;
        Qt::MouseButton button;
        QPoint to;
        QRect geometry;
    } cases[] = {
        {"left", Qt::LeftButton, {105, 5}, {204, 100, 696, 600}},
        {"left", Qt::LeftButton, {400, 5}, {399, 100, 501, 600}},
        {"left", Qt::RightButton, {-100, 5}, {-1, 100, 901, 600}},
        {"right", Qt::LeftButton, {50, 5}, {100, 100, 850, 600}},
        {"right", Qt::LeftButton, {-400, 5}, {100, 100, 500, 600}},
        {"right", Qt::MiddleButton, {900, 5}, {100, 100, 1700, 600}},
        {"top", Qt::LeftButton, {5, 30}, {100, 129, 800, 571}},
        {"top", Qt::LeftButton, {5, 350}, {100, 299, 800, 401}},
        {"bottom", Qt::RightButton, {5, -20}, {100, 100, 800, 580}},
        {"bottom", Qt::LeftButton, {5, 700}, {100, 100, 800, 1300}},
        {"bottom", Qt::LeftButton, {5, -500}, {100, 100, 800, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " to " + std::to_string(c.to.x()) + ","
                     + std::to_string(c.to.y()));
        GripWindow w;
        w.show();
        w.drag(c.position, c.button, c.to);
        // Each case starts from a fresh window, so no case sees a size left by another.
        EXPECT_EQ(w.window->geometry(), c.geometry);
    }
}

TEST(PyGrips, HoverWithoutButtonDoesNotResize)
{
    GripWindow w;
    w.show();
    // Two moves with no button held: a grip resizes only on a drag.
    QTest::mouseMove(w.grips.at("right")->frame(), QPoint(5, 50));
    QTest::mouseMove(w.grips.at("right")->frame(), QPoint(8, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.window->geometry(), QRect(100, 100, 800, 600));
}
