// The window on screens smaller than it asks for: it starts within the
// screen's available area, and every control can still be reached. Each
// screen runs in a child process, since a process has its screens fixed.

#include "shell_test_support.h"

#include <QImage>
#include <QScreen>
#include <QScrollArea>

#include "gui/uis/pages/photo_page/photo_page.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/uis/windows/main_window/ui_main.h"
#include "gui/widgets/py_title_bar/py_title_bar.h"
#include "gui/widgets/py_title_bar/py_title_button.h"
#include "screenshot_folder.h"

namespace {

// Name of the child test, passed both as the gtest filter and as QM_SHELL_SCENARIO. The DISABLED_
// prefix keeps an ordinary test run from executing it.
const char kChild[] = "WindowFitChild.DISABLED_OnTheScreenGiven";

// Rectangle of a widget in its top-level window's coordinates, so widgets nested at any depth
// compare against window.rect() or the viewport's rectangle.
QRect on_window(QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Runs in the child process started by AtEveryScaleTheWindowFitsItsScreen.
TEST(WindowFitChild, DISABLED_OnTheScreenGiven)
{
    // Without the scenario the parent sets, the test skips rather than measure whatever screen the
    // run happens to have.
    if (!shell_test::is_child_run(kChild))
        GTEST_SKIP() << "runs only as the child of AtEveryScaleTheWindowFitsItsScreen";
    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A photo picked, so that every control is placed, at the size its text
    // needs at this scale.
    PhotoPage* page = window.photo_page;
    page->set_font(
        QDir::current().absoluteFilePath(QStringLiteral("Source/Font/MiSans-Regular.ttf")));
    page->open_at_start({QStringLiteral(QM_SAMPLES_DIR "/jpeg/Canon_EOS_5D_Mark_III.jpg")});
    QCoreApplication::processEvents();
    // Waits up to 60 s for the page to go idle with its preview button created. The checks below
    // need every control the opened photo places.
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->idle() && page->preview_button; }, 60000));
    QCoreApplication::processEvents();

    // The platform gives the screen asked for, at the scale asked for.
    const QScreen* screen = window.screen();
    const qreal ratio = screen->devicePixelRatio();
    // The expected ratio is the case's QT_SCALE_FACTOR times the application's own 1.25, e.g. 1.5
    // × 1.25 = 1.875.
    EXPECT_NEAR(ratio, qEnvironmentVariable("QM_FIT_RATIO").toDouble(), 0.001);
    // Geometry is in device-independent pixels, so multiplying by the ratio gives back the
    // configured width, e.g. 1024 × 1.875 = 1920. The 2 px tolerance allows for rounding.
    EXPECT_NEAR(screen->geometry().width() * ratio, qEnvironmentVariableIntValue("QM_FIT_WIDTH"), 2);

    const QRect area = screen->availableGeometry();
    // frameGeometry includes the window's frame, so the whole window, not only its client area,
    // must lie within the available area.
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << testing::PrintToString(window.frameGeometry()) << " on " << testing::PrintToString(area);

    // The title bar's buttons lie inside the window.
    for (QWidget* button : {static_cast<QWidget*>(window.ui->title_bar->close_button)}) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(window.rect().contains(on_window(button))) << "close button";
    }

    // Every slot of the photo page can be scrolled into the window's view.
    Ui_MainPages* pages = window.ui->load_pages.get();
    // The slots checked below are page_4's, so the test stops if another page is showing.
    ASSERT_EQ(pages->pages->currentWidget(), pages->page_4);
    QWidget* viewport = pages->pages_scroll->viewport();
    const QRect view = on_window(viewport);
    EXPECT_TRUE(window.rect().contains(view)) << testing::PrintToString(view);
    const QList<QWidget*> containers = pages->page_4->findChildren<QWidget*>(
        Qt::FindDirectChildrenOnly);
    // The lower bound keeps the slot loop from passing with nothing to check if the page's
    // children change.
    ASSERT_GE(containers.size(), 15);
    for (QWidget* slot : containers) {
        // A hidden slot has no place to scroll to, so it is skipped.
        if (slot->isHidden())
            continue;
        // Zero margins require the slot itself to fit the view. processEvents lets the scroll area
        // move before the slot's position is read.
        pages->pages_scroll->ensureWidgetVisible(slot, 0, 0);
        QCoreApplication::processEvents();
        // view stays valid after scrolling, because only the viewport's contents move, not the
        // viewport.
        EXPECT_TRUE(view.contains(on_window(slot)))
            << slot->objectName().toStdString() << " at " << testing::PrintToString(on_window(slot))
            << " outside the view " << testing::PrintToString(view);
    }

    // The page's buttons, which the person needs most.
    for (QWidget* button : {static_cast<QWidget*>(page->preview_button.data()),
                            static_cast<QWidget*>(page->save_button.data())}) {
        ASSERT_NE(button, nullptr);
        pages->pages_scroll->ensureWidgetVisible(button, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(view.contains(on_window(button)))
            << qPrintable(qobject_cast<QPushButton*>(button)->text());
    }

    const QString folder = screenshot::folder();
    // A screenshot is saved only when screenshot::folder names a folder; the file is named after
    // the case.
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(qEnvironmentVariable("QM_FIT_NAME") + ".png"));
}

TEST(WindowFit, AtEveryScaleTheWindowFitsItsScreen)
{
    // Each ratio is the case's scale times 1.25, e.g. scale 1.0 on the 1366x768 screen gives 1.25.
    const struct {
        const char* name;
        int width, height; // the screen's pixels
        const char* scale; // QT_SCALE_FACTOR, over the application's own 1.25
        double ratio;
    } cases[] = {
        {"1920x1200_at_1.25", 1920, 1200, "1.25", 1.5625},
        {"1920x1200_at_1.5", 1920, 1200, "1.5", 1.875},
        {"1366x768_at_1.0", 1366, 768, "1.0", 1.25},
        {"1920x1080_at_1.5", 1920, 1080, "1.5", 1.875},
    };
    // The config files and the work folder live here and are removed with it when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The child works in a folder of its own: the pick writes scratch files.
    const QDir root = QDir::current();
    const QDir work(dir.filePath(QStringLiteral("work")));
    ASSERT_TRUE(work.mkpath(QStringLiteral("Source/Thumbnail")));
    // Links give the child the same settings, gui, logo and font files as the current directory.
    // Its scratch files go into the work folder's own Source/Thumbnail.
    for (const char* name : {"settings.json", "gui", "Source/Logo", "Source/Font"}) {
        const QString relative = QString::fromLatin1(name);
        ASSERT_TRUE(QFile::link(root.absoluteFilePath(relative), work.filePath(relative))) << name;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString config = dir.filePath(QString::fromLatin1(c.name) + ".json");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One offscreen screen of the case's pixel size at 96 dpi and device pixel ratio 1. All
        // scaling therefore comes from QT_SCALE_FACTOR and the application.
        file.write(
            QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": %1,)"
                           R"( "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(c.width)
                .arg(c.height)
                .toUtf8());
        file.close();

        QProcess child;
        child.setWorkingDirectory(work.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config);
        // A fixed font DPI keeps text sizes, and so the sizes of controls, independent of the
        // machine.
        environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("120"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        environment.insert(QStringLiteral("QM_SHELL_SCENARIO"), QString::fromLatin1(kChild));
        environment.insert(QStringLiteral("QM_FIT_RATIO"), QString::number(c.ratio));
        environment.insert(QStringLiteral("QM_FIT_WIDTH"), QString::number(c.width));
        environment.insert(QStringLiteral("QM_FIT_NAME"), QString::fromLatin1(c.name));
        child.setProcessEnvironment(environment);
        // The child is this same executable, filtered to the disabled child test, which the second
        // flag lets run.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + QString::fromLatin1(kChild),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        // 120 s covers the child's startup plus its own wait of up to 60 s for the photo.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // A child that skipped also exits with 0. Requiring one passed test catches a child that
        // never ran its checks.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
}

} // namespace
