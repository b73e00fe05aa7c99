/*
 * Tests PyTitleBar hosted by a window that implements TitleBarHost. The bar reads and sets the
 * drag position through the host, changes the host layout's margins and calls set_window_style on
 * maximise or restore, and moves, toggles, minimises or closes the window on drags, double clicks
 * and button releases. build makes the bar with fixed colours, adds the menu table, then shows the
 * window and waits for it to be exposed. The chrome checks test the maximised flag, margins, frame
 * style and button icon together.
 */
#include <QLayout>
#include <QSignalSpy>

#include "gui/core/functions.h"
#include "gui/widgets/py_title_bar/py_title_bar.h"
#include "gui/widgets/py_title_bar/title_bar_host.h"
#include "kit_test_support.h"

namespace {

// Main window stand-in: keeps dragPos from the presses that reach it, and
// records the background frame's restyling.
class HostWindow : public QMainWindow, public TitleBarHost {
public:
    // Margins of 10 match the normal chrome; maximised chrome sets them to 0.
    HostWindow()
    {
        central = new QWidget();
        layout = new QVBoxLayout(central);
        layout->setContentsMargins(10, 10, 10, 10);
        setCentralWidget(central);
    }

    QPoint drag_pos() const override { return dragPos; }
    void set_drag_pos(const QPoint& pos) override { dragPos = pos; }
    QLayout* central_widget_layout() const override { return layout; }
    void set_window_style(int border_radius, int border_size) override
    {
        style = {border_radius, border_size};
    }

    QWidget* central;
    QVBoxLayout* layout;
    QPoint dragPos;
    // -1,-1 shows set_window_style has not been called yet.
    std::pair<int, int> style{-1, -1};

protected:
    // Presses that reach the window store their global position as dragPos, the start of a drag.
    void mousePressEvent(QMouseEvent* event) override
    {
        dragPos = event->globalPosition().toPoint();
    }
};

// Two entries with only the second active; its id, btn_top_settings, is the name the bar's menu
// carries.
const QList<PyTitleBar::MenuEntry> menu_table = {
    {"icon_search.svg", "btn_search", "Search", false},
    {"icon_settings.svg", "btn_top_settings", "Top settings", true},
};

class TitleBarTest : public ::testing::Test {
protected:
    PyTitleBar* build(bool custom = true, const QList<PyTitleBar::MenuEntry>& menus = menu_table)
    {
        // The tests read these arguments back: #343b48 on the frame and menu buttons, #6c99f4 and
        // #f5f6f9 as pressed colours, 8 as radius, and the last flag controls whether window
        // buttons show.
        bar = new PyTitleBar(&window, window.central, "logo_top_100x22.svg", 100, "#1b1e23",
                             "#343b48", "#3c4454", "#343b48", "#3c4454", "#2c313c", "#c3ccdf",
                             "#dce1ec", "#edf0f5", "#f5f6f9", "#6c99f4", "#8a95aa", 8,
                             "Segoe UI", 10, custom);
        bar->setFixedHeight(40);
        window.layout->addWidget(bar);
        // The stretch keeps the 40-pixel bar at the top.
        window.layout->addStretch();
        bar->add_menus(menus);
        bar->set_title("QuillMark");
        window.resize(900, 500);
        // A known size and position give the drag tests a fixed start.
        window.move(100, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return bar;
    }

    void expect_normal_chrome()
    {
        EXPECT_FALSE(window.isMaximized());
        EXPECT_EQ(window.layout->contentsMargins(), QMargins(10, 10, 10, 10));
        // Normal chrome is radius 10 and border 2; maximised chrome is 0 and 0.
        EXPECT_EQ(window.style, std::make_pair(10, 2));
        EXPECT_EQ(bar->maximize_restore_button->icon_path,
                  Functions::set_svg_icon("icon_maximize.svg"));
    }

    void expect_maximized_chrome()
    {
        EXPECT_TRUE(window.isMaximized());
        EXPECT_EQ(window.layout->contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(window.style, std::make_pair(0, 0));
        EXPECT_EQ(bar->maximize_restore_button->icon_path,
                  Functions::set_svg_icon("icon_restore.svg"));
    }

    HostWindow window;
    PyTitleBar* bar = nullptr;
};

TEST_F(TitleBarTest, LaysOutLogoTitleMenusAndWindowButtons)
{
    build();
    QList<QObject*> items;
    // Items are listed in layout order; a non-widget item is taken as its layout, so
    // custom_buttons_layout sits between div_2 and the window buttons.
    for (int i = 0; i < bar->bg_layout->count(); ++i) {
        QLayoutItem* item = bar->bg_layout->itemAt(i);
        items << (item->widget() ? static_cast<QObject*>(item->widget())
                                 : static_cast<QObject*>(item->layout()));
    }
    const QList<QObject*> expected = {bar->top_logo,           bar->div_1,
                                      bar->title_label,        bar->div_2,
                                      bar->custom_buttons_layout, bar->minimize_button,
                                      bar->maximize_restore_button, bar->close_button};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(bar->top_logo->width(), 100);
    EXPECT_EQ(bar->div_1->width(), 20);
    EXPECT_EQ(bar->title_label->text(), "QuillMark");
    EXPECT_EQ(bar->title_label->styleSheet(), "font: 10pt \"Segoe UI\"");
    EXPECT_EQ(bar->bg->styleSheet(), "background-color: #343b48; border-radius: 8px;");
    EXPECT_EQ(bar->minimize_button->tooltip->text(), "Minimize app");
    EXPECT_EQ(bar->maximize_restore_button->tooltip->text(), "Maximize app");
    EXPECT_EQ(bar->close_button->tooltip->text(), "Close app");
    EXPECT_EQ(bar->close_button->bg_color_pressed, QColor("#6c99f4"));
    EXPECT_EQ(bar->close_button->icon_color_pressed, QColor("#f5f6f9"));
    EXPECT_EQ(bar->close_button->radius, 6);
}

TEST_F(TitleBarTest, AddMenusBuildsOneButtonPerRecordThenTheDivider)
{
    build();
    // Two menu buttons plus div_3 make three items.
    ASSERT_EQ(bar->custom_buttons_layout->count(), 3);
    for (int i = 0; i < menu_table.size(); ++i) {
        SCOPED_TRACE(menu_table[i].btn_id.toStdString());
        auto* btn = qobject_cast<PyTitleButton*>(bar->custom_buttons_layout->itemAt(i)->widget());
        ASSERT_TRUE(btn);
        EXPECT_EQ(btn->objectName(), menu_table[i].btn_id);
        EXPECT_EQ(btn->tooltip->text(), menu_table[i].btn_tooltip);
        EXPECT_EQ(btn->is_active(), menu_table[i].is_active);
        EXPECT_EQ(btn->icon_path, Functions::set_svg_icon(menu_table[i].btn_icon));
        EXPECT_EQ(btn->size(), QSize(30, 30));
        EXPECT_EQ(btn->radius, 8);
        EXPECT_EQ(btn->bg_color, QColor("#343b48"));
        // Menu buttons hover in the active icon colour.
        EXPECT_EQ(btn->icon_color_hover, QColor("#f5f6f9"));
    }
    EXPECT_EQ(bar->custom_buttons_layout->itemAt(2)->widget(), bar->div_3);
    EXPECT_TRUE(bar->div_3->isVisible());
    // With this table the stored menu is the second, active button.
    EXPECT_EQ(bar->menu->objectName(), "btn_top_settings");
}

TEST_F(TitleBarTest, EmptyMenuTableAddsNothing)
{
    build(true, {});
    EXPECT_EQ(bar->custom_buttons_layout->count(), 0);
    EXPECT_FALSE(bar->div_3->isVisible());
    // With no entries no divider shows and menu stays null.
    EXPECT_EQ(bar->menu, nullptr);
}

TEST_F(TitleBarTest, RelaysCarryThePressedMenuButton)
{
    build();
    auto* first = bar->findChild<PyTitleButton*>("btn_search");
    ASSERT_TRUE(first);
    ASSERT_NE(first, bar->menu);
    // The first button is used because it is not bar->menu, so the relay must carry the pressed
    // button itself.
    kit_test::expect_relays_left_press_and_release(bar, first, QPoint(15, 15));
}

TEST_F(TitleBarTest, MaximizeRestoreTogglesFlagChromeAndIcon)
{
    build();
    bar->maximize_restore();
    expect_maximized_chrome();
    bar->maximize_restore();
    expect_normal_chrome();

    // The maximise button acts at its release.
    QTest::mousePress(bar->maximize_restore_button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_FALSE(window.isMaximized());
    QTest::mouseRelease(bar->maximize_restore_button, Qt::LeftButton, {}, QPoint(15, 15));
    expect_maximized_chrome();
}

TEST_F(TitleBarTest, WindowMaximisedElsewhereIsRestoredByTheNextToggle)
{
    build();
    // Maximised without the bar, yet the next toggle restores, so the toggle follows the window's
    // real state.
    window.showMaximized();
    bar->maximize_restore();
    expect_normal_chrome();
}

TEST_F(TitleBarTest, DoubleClickTogglesOnLogoTitleAndFirstDividersOnly)
{
    build();
    const struct {
        const char* name;
        QWidget* target;
        bool toggles;
    } cases[] = {
        {"logo", bar->top_logo, true},   {"div_1", bar->div_1, true},
        {"title", bar->title_label, true}, {"div_2", bar->div_2, true},
        {"div_3", bar->div_3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(window.isMaximized());
        QTest::mouseDClick(c.target, Qt::LeftButton, {}, c.target->rect().center());
        EXPECT_EQ(window.isMaximized(), c.toggles);
        // Restores between cases so each starts unmaximised, as the ASSERT at the loop top needs.
        if (window.isMaximized())
            bar->maximize_restore();
    }
}

TEST_F(TitleBarTest, DragMovesTheWindowWithTheOffsetOfThePress)
{
    build();
    for (QWidget* target : {static_cast<QWidget*>(bar->title_label),
                            static_cast<QWidget*>(bar->div_3)}) {
        SCOPED_TRACE(target->metaObject()->className());
        const QPoint start = window.pos();
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(window.dragPos, target->mapToGlobal(QPoint(5, 10)));
        const QPoint moved_to = target->mapToGlobal(QPoint(25, 22));
        QTest::mouseMove(target, QPoint(25, 22));
        // Press at (5,10), move to (25,22): the window shifts by (20,12) and dragPos moves to the
        // new global point, so the next move is measured from there.
        EXPECT_EQ(window.pos(), start + QPoint(20, 12));
        EXPECT_EQ(window.dragPos, moved_to);
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(5, 10));
    }
}

TEST_F(TitleBarTest, DraggingAMaximisedWindowRestoresItFirst)
{
    build();
    bar->maximize_restore();
    ASSERT_TRUE(window.isMaximized());
    QTest::mousePress(bar->title_label, Qt::LeftButton, {}, QPoint(5, 10));
    // The first move on a maximised window restores it and its chrome.
    QTest::mouseMove(bar->title_label, QPoint(30, 12));
    expect_normal_chrome();
    QTest::mouseRelease(bar->title_label, Qt::LeftButton, {}, QPoint(30, 12));
}

TEST_F(TitleBarTest, RightButtonDragRestoresButDoesNotFollow)
{
    build();
    bar->maximize_restore();
    QTest::mousePress(bar->title_label, Qt::RightButton, {}, QPoint(5, 10));
    const QPoint drag_before = window.dragPos;
    QTest::mouseMove(bar->title_label, QPoint(40, 20));
    expect_normal_chrome();
    const QPoint restored = window.pos();
    // With the right button the move restores the window, but further moves leave the window and
    // dragPos unchanged.
    QTest::mouseMove(bar->title_label, QPoint(80, 30));
    EXPECT_EQ(window.pos(), restored);
    EXPECT_EQ(window.dragPos, drag_before);
    QTest::mouseRelease(bar->title_label, Qt::RightButton, {}, QPoint(80, 30));
}

TEST_F(TitleBarTest, WindowButtonsActAtTheirReleaseWherever)
{
    build();
    QTest::mousePress(bar->minimize_button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_FALSE(window.isMinimized());
    QTest::mouseRelease(bar->minimize_button, Qt::LeftButton, {}, QPoint(15, 15));
    // Minimising happens at release, not at press.
    EXPECT_TRUE(window.isMinimized());

    window.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(bar->close_button, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_TRUE(window.isVisible());
    // Released away from the button: still closes.
    QTest::mouseRelease(bar->close_button, Qt::LeftButton, {}, QPoint(-300, 200));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TitleBarTest, WithoutCustomTitleBarOnlyLogoTitleAndMenusShow)
{
    build(false);
    EXPECT_FALSE(bar->minimize_button->isVisible());
    EXPECT_FALSE(bar->maximize_restore_button->isVisible());
    EXPECT_FALSE(bar->close_button->isVisible());
    // The five bar items are the logo, title, two dividers and the menus layout; the menus layout
    // holds the two buttons and no divider.
    EXPECT_EQ(bar->bg_layout->count(), 5);
    EXPECT_EQ(bar->custom_buttons_layout->count(), 2);
    EXPECT_FALSE(bar->div_3->isVisible());

    // In this mode a double click does not maximise and a drag does not move the window.
    QTest::mouseDClick(bar->title_label, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(window.isMaximized());
    const QPoint start = window.pos();
    QTest::mousePress(bar->title_label, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseMove(bar->title_label, QPoint(45, 30));
    EXPECT_EQ(window.pos(), start);
    QTest::mouseRelease(bar->title_label, Qt::LeftButton, {}, QPoint(45, 30));
}

} // namespace
