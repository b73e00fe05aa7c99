// Navigation: routes by the pressed button's name, console lines, active and
// tab marks, and the animated side columns.

#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/columns/ui_right_column.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/uis/windows/main_window/setup_main_window.h"
#include "gui/widgets/py_icon_button/icon_button_base.h"
#include "gui/widgets/py_left_column/py_left_column.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"
#include "gui/widgets/py_left_menu/py_left_menu_button.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "shell_test_support.h"

using shell_test::press;
using shell_test::release;
using shell_test::ShellTest;

namespace {

// Adds button and page lookups to the shell fixture, plus control of the column animation group,
// so tests can drive the animation instead of waiting on real time.
class NavigationTest : public ShellTest {
protected:
    // qobject_cast gives null when the named button is not an icon button, so a wrong widget type
    // fails as null instead of being used through the wrong type.
    PyIconButtonBase* top_settings() const
    {
        return qobject_cast<PyIconButtonBase*>(button(QStringLiteral("btn_top_settings")));
    }
    PyLeftMenuButton* menu_button(const char* name) const
    {
        return qobject_cast<PyLeftMenuButton*>(button(QString::fromUtf8(name)));
    }
    QWidget* current_page() const { return window->ui->load_pages->pages->currentWidget(); }
    int right_width() const { return window->ui->right_column_frame->width(); }
    int left_width() const { return window->ui->left_column_frame->width(); }
    // The maximum settings are the open widths that the column animation ends at.
    int right_maximum() const { return setting("right_column_size", "maximum"); }
    int left_maximum() const { return setting("left_column_size", "maximum"); }

    // Lets the layouts follow the columns' new minimum widths.
    static void settle()
    {
        // Each round sends pending LayoutRequest events at once; a layout pass can post new
        // requests to enclosing layouts, so several rounds let nested layouts catch up.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    // Holds the column animation at `time` ms, off the clock.
    void hold_animation_at(int time)
    {
        ASSERT_TRUE(window->group);
        // Pausing stops the group from advancing with real time; setCurrentTime then sets the
        // animated widths for that exact moment.
        window->group->pause();
        window->group->setCurrentTime(time);
        settle();
    }

    // Runs the column animation to its end at once instead of waiting for it.
    void wait_for_animation()
    {
        // Jumping a running group to its total duration finishes it, which stops it; a missing or
        // already stopped group is left as it is.
        if (window->group && window->group->state() != QAbstractAnimation::Stopped)
            window->group->setCurrentTime(window->group->totalDuration());
        ASSERT_TRUE(!window->group || window->group->state() == QAbstractAnimation::Stopped);
        settle();
    }

    void open_right_column()
    {
        // Opening the column through press and release, then asserting the full width, gives later
        // tests a known open state.
        press(top_settings());
        release(top_settings());
        wait_for_animation();
        ASSERT_EQ(right_width(), right_maximum());
    }
};

} // namespace

// On start-up the home page shows, both columns sit at their minimum widths, and only the home
// button is marked active.
TEST_F(NavigationTest, StartsOnHomeWithColumnsClosedAndMenusSet)
{
    EXPECT_EQ(current_page(), window->ui->load_pages->page_1);
    EXPECT_EQ(left_width(), setting("left_column_size", "minimum"));
    EXPECT_EQ(right_width(), setting("right_column_size", "minimum"));
    PyLeftColumn* column = window->ui->left_column;
    EXPECT_EQ(window->ui->left_column_menus->menus->currentWidget(), window->ui->left_column_menus->menu_1);
    EXPECT_EQ(column->title_label->text(), QStringLiteral("Settings Left Column"));
    EXPECT_EQ(window->ui->right_column->menus->currentWidget(), window->ui->right_column->menu_1);
    EXPECT_TRUE(menu_button("btn_home")->is_active());
    EXPECT_FALSE(menu_button("btn_Single-file processing")->is_active());
    EXPECT_FALSE(top_settings()->is_active());
    EXPECT_EQ(window->ui->title_bar->title_label->text(),
              window->settings->text(QStringLiteral("app_name")));
}

TEST_F(NavigationTest, EachPressAndReleaseWritesOneConsoleLine)
{
    // Each button prints exactly one line on press and one on release, naming its object name.
    // Waiting after each button lets any column toggle finish before the next one.
    for (const char* name : {"btn_home", "btn_Single-file processing", "btn_search",
                             "btn_top_settings", "btn_close_left_column"}) {
        QPushButton* btn = button(QString::fromUtf8(name));
        ASSERT_NE(btn, nullptr) << name;
        EXPECT_EQ(press(btn), std::string("Button ") + name + ", clicked!\n");
        EXPECT_EQ(release(btn), std::string("Button ") + name + ", released!\n");
        wait_for_animation();
    }
    // Other mouse buttons are not relayed.
    testing::internal::CaptureStdout();
    // A right-button press and release must print nothing.
    QTest::mousePress(button(QStringLiteral("btn_home")), Qt::RightButton);
    QTest::mouseRelease(button(QStringLiteral("btn_home")), Qt::RightButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Page switching and the active marks are checked while the button is still pressed, so both
// happen on press, not on release.
TEST_F(NavigationTest, PageButtonsShowTheirPageAndMarkThemselvesActive)
{
    struct Case {
        const char* name;
        QWidget* page;
    };
    const Case cases[] = {
        {"btn_Single-file processing", window->ui->load_pages->page_4},
        {"btn_home", window->ui->load_pages->page_1},
    };
    for (const Case& c : cases) {
        press(button(QString::fromUtf8(c.name)));
        EXPECT_EQ(current_page(), c.page) << c.name;
        // Exactly one of the two page buttons is active: the one just pressed.
        for (const char* other : {"btn_home", "btn_Single-file processing"})
            EXPECT_EQ(menu_button(other)->is_active(), std::string(other) == c.name) << c.name;
        release(button(QString::fromUtf8(c.name)));
    }
}

TEST_F(NavigationTest, RoutesForButtonsTheMenusDoNotHave)
{
    // The routes go by name; these names belong to no menu entry, so a plain
    // button carries them here.
    struct Case {
        const char* name;
        QWidget* page;
    };
    const Case cases[] = {
        {"btn_widgets", window->ui->load_pages->page_2},
        {"btn_add_user", window->ui->load_pages->page_3},
    };
    // btn_clicked routes by objectName alone, so any QPushButton with a matching name takes the
    // route and prints the same console line.
    for (const Case& c : cases) {
        QPushButton stand_in;
        stand_in.setObjectName(QString::fromLatin1(c.name));
        testing::internal::CaptureStdout();
        window->btn_clicked(&stand_in);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Button ") + c.name + ", clicked!\n");
        EXPECT_EQ(current_page(), c.page);
    }

    // btn_info opens the left column to its maximum width, showing menu_2 under the title Info
    // tab.
    QPushButton info;
    info.setObjectName(QStringLiteral("btn_info"));
    testing::internal::CaptureStdout();
    window->btn_clicked(&info);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Button btn_info, clicked!\n");
    wait_for_animation();
    PyLeftColumn* column = window->ui->left_column;
    EXPECT_EQ(left_width(), left_maximum());
    EXPECT_EQ(window->ui->left_column_menus->menus->currentWidget(), window->ui->left_column_menus->menu_2);
    EXPECT_EQ(column->title_label->text(), QStringLiteral("Info tab"));

    // Without a relay there is no pressed button, and nothing happens.
    testing::internal::CaptureStdout();
    // Null pointers must print nothing and must not crash.
    window->btn_clicked(nullptr);
    window->btn_released(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The press toggles the mark and starts the animation group; the width is checked only after the
// release, once the group has run to its end.
TEST_F(NavigationTest, TopSettingsOpensAndClosesTheRightColumn)
{
    press(top_settings());
    EXPECT_TRUE(top_settings()->is_active());
    ASSERT_TRUE(window->group);
    // The duration comes from the time_animation setting, and the animation drives minimumWidth,
    // which the layout then follows.
    EXPECT_EQ(window->right_box->duration(), window->settings->integer(QStringLiteral("time_animation")));
    EXPECT_EQ(window->right_box->easingCurve().type(), QEasingCurve::InOutQuart);
    EXPECT_EQ(window->right_box->propertyName(), QByteArray("minimumWidth"));
    release(top_settings());
    wait_for_animation();
    EXPECT_EQ(right_width(), right_maximum());

    // The right column shows its menus; the painted background is bg_two.
    QWidget* bg = window->ui->content_area_right_bg_frame;
    // A point 20 pixels above the frame's bottom must show the bg_two background painted by the
    // frame's style sheet.
    EXPECT_EQ(shell_test::grabbed_pixel(bg, QPoint(bg->width() / 2, bg->height() - 20)),
              QColor(color("bg_two")));

    press(top_settings());
    // A second press clears the mark and animates the column back to its minimum width.
    EXPECT_FALSE(top_settings()->is_active());
    release(top_settings());
    wait_for_animation();
    EXPECT_EQ(right_width(), setting("right_column_size", "minimum"));
}

// Reversing mid-animation must start from the width already reached, not from the maximum, so the
// column does not jump.
TEST_F(NavigationTest, ToggleDuringTheAnimationStartsFromTheCurrentWidth)
{
    press(top_settings());
    release(top_settings());
    // Halfway through, the width must be more than 20 pixels away from both ends, so the later
    // start value really lies in between.
    hold_animation_at(window->group->totalDuration() / 2);
    ASSERT_GT(right_width(), 20);
    ASSERT_LT(right_width(), right_maximum() - 20);

    press(top_settings());
    // The new animation's start value is the width that the paused animation had reached.
    const int reached = window->right_box->startValue().toInt();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, right_maximum());
    EXPECT_EQ(window->right_box->endValue().toInt(), setting("right_column_size", "minimum"));
    release(top_settings());
    wait_for_animation();
    EXPECT_EQ(right_width(), setting("right_column_size", "minimum"));
}

// Opening the left column while the right one is open closes the right one in the same animation.
TEST_F(NavigationTest, OpeningOneColumnClosesTheOther)
{
    open_right_column();
    MainFunctions::toggle_left_column(window.get());
    wait_for_animation();
    EXPECT_EQ(left_width(), left_maximum());
    EXPECT_EQ(right_width(), setting("right_column_size", "minimum"));

    // The left column's close button closes it and clears the tab marks.
    press(button(QStringLiteral("btn_close_left_column")));
    release(button(QStringLiteral("btn_close_left_column")));
    wait_for_animation();
    EXPECT_EQ(left_width(), setting("left_column_size", "minimum"));
    // Closing the left column must clear the tab mark on every left menu button.
    for (auto* btn : window->ui->left_menu->findChildren<PyLeftMenuButton*>())
        EXPECT_FALSE(btn->is_active_tab()) << btn->objectName().toStdString();
}

// A page button switches the page and clears the settings mark, yet the right column stays at its
// full width.
TEST_F(NavigationTest, PageButtonLeavesTheRightColumnOpenButClearsTheSettingsMark)
{
    open_right_column();
    ASSERT_TRUE(top_settings()->is_active());
    press(menu_button("btn_Single-file processing"));
    release(menu_button("btn_Single-file processing"));
    wait_for_animation();
    EXPECT_EQ(current_page(), window->ui->load_pages->page_4);
    EXPECT_FALSE(top_settings()->is_active());
    EXPECT_EQ(right_width(), right_maximum());
}

// Search clears the tab mark and the settings mark, but keeps the page, the active page button and
// the open right column.
TEST_F(NavigationTest, SearchChangesNothingButTheMarks)
{
    open_right_column();
    window->ui->left_menu->select_only_one_tab(QStringLiteral("btn_home"));
    ASSERT_TRUE(menu_button("btn_home")->is_active_tab());

    EXPECT_EQ(press(button(QStringLiteral("btn_search"))), "Button btn_search, clicked!\n");
    release(button(QStringLiteral("btn_search")));
    EXPECT_FALSE(menu_button("btn_home")->is_active_tab());
    EXPECT_TRUE(menu_button("btn_home")->is_active());
    EXPECT_FALSE(top_settings()->is_active());
    EXPECT_EQ(current_page(), window->ui->load_pages->page_1);
    EXPECT_EQ(right_width(), right_maximum());
}

// right_btn_1 shows menu_2 and right_btn_2 shows menu_1; processing events between the clicks lets
// the first switch complete.
TEST_F(NavigationTest, RightColumnButtonsSwitchItsMenus)
{
    open_right_column();
    Ui_RightColumn* right = window->ui->right_column.get();
    QTest::mouseClick(window->right_btn_1, Qt::LeftButton);
    EXPECT_EQ(right->menus->currentWidget(), right->menu_2);
    QCoreApplication::processEvents();
    QTest::mouseClick(window->right_btn_2, Qt::LeftButton);
    EXPECT_EQ(right->menus->currentWidget(), right->menu_1);
}

// The routes and the tests above rely on these ids, icons, texts and flags, and on their order in
// both menu tables.
TEST(MenuTables, EntriesAsTheNavigationExpects)
{
    const auto left = SetupMainWindow::add_left_menus();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].btn_id, QStringLiteral("btn_home"));
    EXPECT_EQ(left[0].btn_icon, QStringLiteral("icon_home.svg"));
    EXPECT_EQ(left[0].btn_text, QStringLiteral("Home"));
    EXPECT_EQ(left[0].btn_tooltip, QStringLiteral("Home page"));
    EXPECT_TRUE(left[0].show_top);
    EXPECT_TRUE(left[0].is_active);
    EXPECT_EQ(left[1].btn_id, QStringLiteral("btn_Single-file processing"));
    EXPECT_EQ(left[1].btn_icon, QStringLiteral("icon_file.svg"));
    // The non-ASCII texts are compared as literals, so this file must be compiled as UTF-8 for
    // them to match.
    EXPECT_EQ(left[1].btn_text, QStringLiteral("单照片处理"));
    EXPECT_EQ(left[1].btn_tooltip, QStringLiteral("仅处理一张照片，可实时预览"));
    EXPECT_TRUE(left[1].show_top);
    EXPECT_FALSE(left[1].is_active);

    const auto top = SetupMainWindow::add_title_bar_menus();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].btn_id, QStringLiteral("btn_search"));
    EXPECT_EQ(top[0].btn_icon, QStringLiteral("icon_search.svg"));
    EXPECT_EQ(top[0].btn_tooltip, QStringLiteral("Search"));
    EXPECT_FALSE(top[0].is_active);
    EXPECT_EQ(top[1].btn_id, QStringLiteral("btn_top_settings"));
    EXPECT_EQ(top[1].btn_icon, QStringLiteral("icon_settings.svg"));
    EXPECT_EQ(top[1].btn_tooltip, QStringLiteral("Top settings"));
    EXPECT_FALSE(top[1].is_active);
}
