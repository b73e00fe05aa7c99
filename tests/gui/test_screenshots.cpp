// A look at the shell as a user sees it: saves grab() images of the main
// window in a few states. Runs only on request:
//   QM_SCREENSHOT_DIR=/some/folder ./tests/gui_tests --gtest_filter='ShellScreenshots.*' --gtest_also_run_disabled_tests

#include "gui/core/functions.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"
#include "screenshot_folder.h"
#include "shell_test_support.h"

TEST(ShellScreenshots, DISABLED_SaveStates)
{
    const QString folder = screenshot::folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set QM_SCREENSHOT_DIR to the folder for the images";

    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // settle waits until the window's group animation and the left menu's animation report
    // Stopped, each only when it exists and for at most 5000 ms. It then waits 50 ms more so the
    // last frame is painted before a grab; without it an image could catch a panel mid-slide.
    const auto settle = [&window] {
        if (window.group)
            QTRY_COMPARE_WITH_TIMEOUT(window.group->state(), QAbstractAnimation::Stopped, 5000);
        if (window.ui->left_menu->animation)
            QTRY_COMPARE_WITH_TIMEOUT(window.ui->left_menu->animation->state(),
                                      QAbstractAnimation::Stopped, 5000);
        QTest::qWait(50);
    };
    const auto save = [&](const char* name) {
        settle();
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    // click sends a left press and release and captures stdout around them, so whatever the click
    // handlers print is dropped from the test log.
    const auto click = [](QWidget* widget) {
        testing::internal::CaptureStdout();
        QTest::mousePress(widget, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton);
        testing::internal::GetCapturedStdout();
    };

    save("01_home.png");

    click(window.ui->left_menu->toggle_button);
    save("02_left_menu_expanded.png");
    // The second toggle collapses the menu again, and settle lets that animation end so the next
    // images start from the home layout.
    click(window.ui->left_menu->toggle_button);
    settle();

    click(window.findChild<QPushButton*>(QStringLiteral("btn_top_settings")));
    save("03_right_column_open.png");
    click(window.right_btn_1);
    save("04_right_column_menu_2.png");
    // A second click on the same settings button closes the right column before the page change.
    click(window.findChild<QPushButton*>(QStringLiteral("btn_top_settings")));
    settle();

    MainFunctions::set_page(&window, window.ui->load_pages->page_2);
    save("05_showcase.png");

    MainFunctions::toggle_left_column(&window);
    save("06_left_column_open.png");
    MainFunctions::toggle_left_column(&window);
    settle();

    // The button is found by its object name exactly as it stands, space and hyphen included.
    click(window.findChild<QPushButton*>(QStringLiteral("btn_Single-file processing")));
    save("07_photo_page.png");
}
