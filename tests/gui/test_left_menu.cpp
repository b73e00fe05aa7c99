/*
 * Tests PyLeftMenu and PyLeftMenuButton: how table entries are placed in the top and bottom
 * layouts, the toggle's width animation on the container frame, tooltips while collapsed,
 * selection by name, and the colours a button paints for each mark and pointer event. The menu
 * fixture sits in a 56-wide frame with 3-pixel margins, so the collapsed menu is 50 wide. The
 * paint fixture samples pixels of a lone 200-wide button drawn with solid test icons, so colours
 * compare exactly.
 */
#include <QSignalSpy>

#include "gui/core/functions.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"
#include "kit_test_support.h"

namespace {

using kit_test::pixel;

const QColor dark_one("#111111"), dark_three("#333333"), dark_four("#444444"),
    bg_one("#225522"), icon_rest("#ff0000"), icon_hover("#00ff00"), icon_pressed("#0000ff"),
    icon_active("#ffff00"), context("#00ffff"), text_fg("#bbbbbb"), text_active("#ff00ff");

QString n(const QColor& c) { return c.name(); }

// The fifth field chooses the area: true entries go to the top layout and the false one to the
// bottom, as the first test checks; the sixth is is_active. The second entry has an empty tooltip,
// which the tooltip test relies on.
const QList<PyLeftMenu::MenuEntry> menu_table = {
    {"icon_home.svg", "btn_home", "Home", "Home page", true, true},
    {"icon_file.svg", "btn_file", "单照片处理", "", true, false},
    {"icon_settings.svg", "btn_settings", "Settings", "Settings tip", false, false},
};

// The menu in its container frame: collapsed width 50, margin 3.
class LeftMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* row = new QHBoxLayout(host.central);
        row->setContentsMargins(0, 0, 0, 0);
        frame = new QFrame();
        frame->setMinimumSize(56, 0);
        frame->setMaximumSize(56, 17280);
        auto* frame_layout = new QHBoxLayout(frame);
        frame_layout->setContentsMargins(3, 3, 3, 3);
        menu = new PyLeftMenu(frame, host.central, n(dark_one), n(dark_three), n(dark_four),
                              n(bg_one), n(icon_rest), n(icon_hover), n(icon_pressed),
                              n(icon_active), n(context), n(text_fg), n(text_active));
        frame_layout->addWidget(menu);
        row->addWidget(frame);
        row->addStretch();
    }

    void show()
    {
        host.show();
        QTRY_COMPARE(menu->width(), 50);
    }

    PyLeftMenuButton* button(const char* name)
    {
        return menu->findChild<PyLeftMenuButton*>(name);
    }

    // Holds the toggle's animation at `time` ms, off the clock.
    void hold_animation_at(int time)
    {
        ASSERT_TRUE(menu->animation);
        // Pausing stops the animation clock, so setCurrentTime sets the animated value with no
        // drift.
        menu->animation->pause();
        menu->animation->setCurrentTime(time);
        QCoreApplication::processEvents();
    }

    // Runs the toggle's animation to its end at once.
    void finish_animation()
    {
        ASSERT_TRUE(menu->animation);
        // Setting the time to the duration stops the animation at once with its end value applied.
        menu->animation->setCurrentTime(menu->animation->duration());
        ASSERT_EQ(menu->animation->state(), QAbstractAnimation::Stopped);
        QCoreApplication::processEvents();
    }

    // Presses the toggle and runs its animation to its end value.
    void toggle_and_wait()
    {
        // Press and release at the centre of the 50-pixel toggle.
        QTest::mousePress(menu->toggle_button, Qt::LeftButton, {}, QPoint(25, 25));
        QTest::mouseRelease(menu->toggle_button, Qt::LeftButton, {}, QPoint(25, 25));
        finish_animation();
    }

    kit_test::HostWindow host;
    QFrame* frame = nullptr;
    PyLeftMenu* menu = nullptr;
};

TEST_F(LeftMenuTest, AddMenusPlacesEntriesInTheirAreas)
{
    // The bottom divider is hidden before any entries are added.
    EXPECT_TRUE(menu->div_bottom->isHidden());
    menu->add_menus(menu_table);
    show();

    auto widgets = [](QLayout* layout) {
        QList<QWidget*> out;
        for (int i = 0; i < layout->count(); ++i)
            out << layout->itemAt(i)->widget();
        return out;
    };
    // The toggle and the top divider come first, then the entries in table order.
    EXPECT_EQ(widgets(menu->top_layout),
              (QList<QWidget*>{menu->toggle_button, menu->div_top, button("btn_home"),
                               button("btn_file")}));
    EXPECT_EQ(widgets(menu->bottom_layout),
              (QList<QWidget*>{menu->div_bottom, button("btn_settings")}));
    EXPECT_TRUE(menu->div_bottom->isVisible());
    // menu->menu holds the last button added.
    EXPECT_EQ(menu->menu, button("btn_settings"));

    for (const auto& entry : menu_table) {
        SCOPED_TRACE(entry.btn_id.toStdString());
        PyLeftMenuButton* btn = menu->findChild<PyLeftMenuButton*>(entry.btn_id);
        ASSERT_TRUE(btn);
        EXPECT_EQ(btn->text(), entry.btn_text);
        EXPECT_EQ(btn->tooltip_text, entry.btn_tooltip);
        EXPECT_EQ(btn->is_active(), entry.is_active);
        EXPECT_EQ(btn->_icon_path, Functions::set_svg_icon(entry.btn_icon));
        EXPECT_EQ(btn->height(), 50);
        // Menu buttons hover in the menu's active icon colour.
        EXPECT_EQ(btn->_icon_color_hover, icon_active);
    }
    // The toggle has no object name, so a lookup by name never finds it.
    EXPECT_TRUE(menu->toggle_button->objectName().isEmpty());
    EXPECT_EQ(menu->toggle_button->text(), "Hide Menu");
    EXPECT_EQ(menu->toggle_button->tooltip_text, "Show menu");
}

TEST_F(LeftMenuTest, TopEntriesOnlyKeepTheBottomDividerHidden)
{
    menu->add_menus({menu_table[0], menu_table[1]});
    menu->add_menus({});
    show();
    EXPECT_FALSE(menu->div_bottom->isVisible());
    // Four items: toggle, divider and two entries; the bottom holds only the hidden divider, and
    // the empty add changes nothing.
    EXPECT_EQ(menu->top_layout->count(), 4);
    EXPECT_EQ(menu->bottom_layout->count(), 1);
}

TEST_F(LeftMenuTest, ToggleExpandsToMaximumAndCollapsesBack)
{
    menu->add_menus(menu_table);
    show();
    const QString open_icon = Functions::set_svg_icon("icon_menu.svg");
    const QString close_icon = Functions::set_svg_icon("icon_menu_close.svg");
    EXPECT_EQ(menu->toggle_button->_icon_path, open_icon);

    toggle_and_wait();
    EXPECT_EQ(menu->animation->targetObject(), frame);
    EXPECT_EQ(menu->animation->propertyName(), "minimumWidth");
    EXPECT_EQ(menu->animation->duration(), 500);
    EXPECT_EQ(menu->animation->easingCurve().type(), QEasingCurve::InOutCubic);
    // The expanded minimumWidth is 240, so the frame is 240 wide and the menu 240 - 6 = 234 inside
    // the 3-pixel margins.
    EXPECT_EQ(frame->minimumWidth(), 240);
    QTRY_COMPARE(frame->width(), 240);
    QTRY_COMPARE(menu->width(), 234);
    EXPECT_TRUE(menu->toggle_button->_is_toggle_active);
    EXPECT_EQ(menu->toggle_button->_icon_path, close_icon);

    toggle_and_wait();
    // The collapse ends at a minimumWidth of 50 while the frame is back at 56, which leaves the
    // menu 50 wide.
    EXPECT_EQ(frame->minimumWidth(), 50);
    QTRY_COMPARE(frame->width(), 56);
    QTRY_COMPARE(menu->width(), 50);
    EXPECT_FALSE(menu->toggle_button->_is_toggle_active);
    EXPECT_EQ(menu->toggle_button->_icon_path, open_icon);
}

TEST_F(LeftMenuTest, PressDuringAnAnimationAlwaysCollapses)
{
    show();
    QSignalSpy menu_clicked(menu, &PyLeftMenu::clicked);
    auto press_toggle = [&] {
        QTest::mousePress(menu->toggle_button, Qt::LeftButton, {}, QPoint(25, 25));
        QTest::mouseRelease(menu->toggle_button, Qt::LeftButton, {}, QPoint(25, 25));
    };

    press_toggle();    // expanding
    // Held at 250 ms of 500, midway through the expansion.
    hold_animation_at(250);
    QTRY_VERIFY(menu->width() > 80);
    const int mid_width = menu->width();
    press_toggle();    // collapses from where it is
    // The reversed animation starts from the width reached so far and clears the toggle's active
    // flag.
    EXPECT_EQ(menu->animation->startValue().toInt(), mid_width);
    EXPECT_EQ(menu->animation->endValue().toInt(), 50);
    EXPECT_FALSE(menu->toggle_button->_is_toggle_active);

    hold_animation_at(250);
    QTRY_VERIFY(menu->width() < mid_width);
    press_toggle();    // a press during the collapse restarts the collapse
    EXPECT_EQ(menu->animation->endValue().toInt(), 50);
    finish_animation();
    QTRY_COMPARE(frame->width(), 56);
    QTRY_COMPARE(menu->width(), 50);
    // The toggle is not relayed.
    EXPECT_EQ(menu_clicked.count(), 0);
}

TEST_F(LeftMenuTest, TooltipsShowCollapsedBesideTheButtonOnly)
{
    menu->add_menus(menu_table);
    show();
    PyLeftMenuButton* home = button("btn_home");
    PyLeftMenuButton* file = button("btn_file");

    QTest::mouseMove(home, QPoint(25, 25));
    ASSERT_TRUE(home->tooltip->isVisible());
    const QPoint origin = home->mapTo(host.central, QPoint(0, 0));
    const int h = home->tooltip->height();
    // x is the button's left edge + 50 + 5; y centres the tooltip using floor((50 - h) / 2), so a
    // height of 34 gives 8.
    EXPECT_EQ(home->tooltip->pos(),
              QPoint(origin.x() + 50 + 5, origin.y() + static_cast<int>(std::floor((50 - h) / 2.0))));
    EXPECT_EQ(home->tooltip->y() - origin.y(), 8);    // a 34-pixel pill

    // A press hides it.
    QTest::mousePress(home, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_FALSE(home->tooltip->isVisible());
    QTest::mouseRelease(home, Qt::LeftButton, {}, QPoint(25, 25));

    // An empty tooltip text never shows.
    QTest::mouseMove(file, QPoint(25, 25));
    EXPECT_FALSE(home->tooltip->isVisible());
    EXPECT_FALSE(file->tooltip->isVisible());

    // Expanded: none.
    QTest::mouseMove(host.central, QPoint(700, 500));
    toggle_and_wait();
    QTRY_COMPARE(home->width(), 234);
    QTest::mouseMove(home, QPoint(25, 25));
    EXPECT_FALSE(home->tooltip->isVisible());
}

TEST_F(LeftMenuTest, RelaysCarryThePressedButtonNotTheLastAdded)
{
    menu->add_menus(menu_table);
    show();
    PyLeftMenuButton* home = button("btn_home");
    // The pressed button is not the last one added, so a relay carrying menu->menu instead would
    // fail.
    ASSERT_NE(home, menu->menu);
    kit_test::expect_relays_left_press_and_release(menu, home, QPoint(25, 25));
}

TEST_F(LeftMenuTest, SelectionMarksExactlyTheNamedButton)
{
    menu->add_menus(menu_table);
    show();
    const QList<PyLeftMenuButton*> all = {menu->toggle_button, button("btn_home"),
                                          button("btn_file"), button("btn_settings")};
    const struct {
        const char* name;
        int active_index;    // -1: none
    } cases[] = {{"btn_file", 2}, {"btn_settings", 3}, {"no_such_button", -1}, {"", 0}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu->select_only_one(c.name);
        menu->select_only_one_tab(c.name);
        for (int i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->is_active(), i == c.active_index) << i;
            EXPECT_EQ(all[i]->is_active_tab(), i == c.active_index) << i;
        }
    }
    menu->select_only_one("btn_home");
    menu->select_only_one_tab("btn_home");
    menu->deselect_all();
    menu->deselect_all_tab();
    for (PyLeftMenuButton* btn : all) {
        EXPECT_FALSE(btn->is_active());
        EXPECT_FALSE(btn->is_active_tab());
    }
}

// A lone menu button, 200 wide, with a solid test icon, to read its paint.
class LeftMenuButtonPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        btn = new PyLeftMenuButton(host.central, "Home", "btn_home", "Home page", 4,
                                   n(dark_one), n(dark_three), n(dark_four), n(bg_one),
                                   n(icon_rest), n(icon_hover), n(icon_pressed),
                                   n(icon_active), n(context), n(text_fg), n(text_active));
        btn->setParent(host.central);
        btn->setGeometry(60, 100, 200, 50);
        host.show();
        // A solid edge image, so that its 5 pixels show above the body too.
        btn->_icon_active_menu = kit_test::solid_svg(dir, "edge.svg", 5, 50);
        btn->set_icon(kit_test::solid_svg(dir, "solid.svg", 10));
    }

    // Sample points: x = 5 for the edge strip, (40,10) on the body above the icon, (25,25) at the
    // icon's centre, and x 45 to 195 for the text.
    QColor edge_strip() { return pixel(btn, 5, 25); }
    QColor body() { return pixel(btn, 40, 10); }
    QColor icon() { return pixel(btn, 25, 25); }
    bool text_in(const QColor& c) { return kit_test::has_pixel_near(btn, {45, 0, 150, 50}, c); }

    QTemporaryDir dir;
    kit_test::HostWindow host;
    PyLeftMenuButton* btn = nullptr;
};

TEST_F(LeftMenuButtonPaint, EachMarkPaintsItsColours)
{
    struct Case {
        const char* name;
        bool active, tab, toggle;
        QColor strip, body, icon, text;
    };
    // Each case sets all three flags in turn, so nothing carries over from the previous case.
    const Case cases[] = {
        {"rest", false, false, false, dark_one, dark_one, icon_rest, text_fg},
        {"toggle-active", false, false, true, dark_three, dark_three, context, text_fg},
        {"tab-active", false, true, false, dark_four, bg_one, icon_active, text_active},
        {"active", true, false, false, context, bg_one, icon_active, text_active},
        {"active wins over tab", true, true, true, context, bg_one, icon_active, text_active},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btn->set_active_toggle(c.toggle);
        btn->set_active_tab(c.tab);
        btn->set_active(c.active);
        EXPECT_EQ(edge_strip(), c.strip);
        EXPECT_EQ(body(), c.body);
        EXPECT_EQ(icon(), c.icon);
        EXPECT_TRUE(text_in(c.text));
        // The edge image: its leftmost 5 pixels, tinted, at the right edge,
        // seen above the body's top.
        EXPECT_EQ(pixel(btn, 197, 2) == bg_one, c.active || c.tab);
        EXPECT_NE(pixel(btn, 194, 2), bg_one);
    }
}

TEST_F(LeftMenuButtonPaint, CollapsedWidthShowsNoText)
{
    btn->setFixedWidth(50);
    btn->set_active(true);
    EXPECT_EQ(icon(), icon_active);
    EXPECT_FALSE(kit_test::has_pixel_near(btn, btn->rect(), text_active));
}

TEST_F(LeftMenuButtonPaint, PointerEventsChangeColoursOnlyWhileInactive)
{
    QTest::mouseMove(btn, QPoint(100, 25));
    EXPECT_EQ(body(), dark_three);
    EXPECT_EQ(icon(), icon_hover);
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(100, 25));
    EXPECT_EQ(body(), dark_four);
    EXPECT_EQ(icon(), context);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(100, 25));
    EXPECT_EQ(body(), dark_three);
    EXPECT_EQ(icon(), icon_hover);

    // Active: the look holds through the pointer's events...
    btn->set_active(true);
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(100, 25));
    EXPECT_EQ(body(), bg_one);
    EXPECT_EQ(edge_strip(), context);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(100, 25));
    // ...and clearing the mark shows the rest colours though still hovered.
    btn->set_active(false);
    EXPECT_EQ(body(), dark_one);
    EXPECT_EQ(icon(), icon_rest);
}

TEST_F(LeftMenuButtonPaint, MarkSettersRepaintAtOnceButToggleFlagWaits)
{
    QCoreApplication::processEvents();
    // paints_during returns the number of paint events that the operation caused.
    kit_test::PaintCounter paints(btn);
    auto painted_by = [&](const std::function<void()>& operation) {
        return kit_test::paints_during(paints, operation);
    };
    EXPECT_EQ(painted_by([&] { btn->set_active(true); }), 1);
    EXPECT_EQ(painted_by([&] { btn->set_active_tab(true); }), 1);
    EXPECT_EQ(painted_by([&] { btn->set_icon(dir.filePath("missing.svg")); }), 1);
    // Setting the toggle flag triggers no repaint.
    EXPECT_EQ(painted_by([&] { btn->set_active_toggle(true); }), 0);
    // With no readable icon the body and strip still paint.
    EXPECT_EQ(icon(), bg_one);
    EXPECT_EQ(edge_strip(), context);
}

} // namespace
