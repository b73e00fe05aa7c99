// Start-up and the main window's frame: sizes, margins, style sheets, the
// background frame, the credits bar, the grips' placement, the drag position,
// the frame without the custom title bar, and start-up errors.

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScreen>

#include "gui/uis/windows/main_window/ui_main.h"
#include "gui/widgets/py_credits_bar/py_credits.h"
#include "gui/widgets/py_grips/py_grips.h"
#include "gui/widgets/py_title_bar/py_title_bar.h"
#include "gui/widgets/py_window/py_window.h"
#include "shell_test_support.h"

using shell_test::ShellTest;

namespace {

// Returns a layout's content margins as one QMargins value, so a whole margin set can be compared
// in a single expectation.
QMargins margins(QLayout* layout)
{
    return layout->contentsMargins();
}

// Builds equal margins on all four sides; for example, all(10) is QMargins(10, 10, 10, 10), the
// form used for layouts with uniform margins.
QMargins all(int m)
{
    return QMargins(m, m, m, m);
}

} // namespace

// Checks the window's geometry against the settings and the fixed layout numbers. The outer row
// holds the left menu, the left column and the right app area, and the right area stacks the title
// bar, the content and the credits.
TEST_F(ShellTest, FrameHasTheSizesAndMarginsOfTheSettings)
{
    UI_MainWindow* ui = window->ui.get();
    // The left menu's fixed width is its minimum setting plus the content margin on both sides; a
    // minimum of 50 with margins of 3 gives 56.
    const int menu_width = setting("lef_menu_size", "minimum")
                           + 2 * window->settings->integer(QStringLiteral("left_menu_content_margins"));

    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->windowTitle(), window->settings->text(QStringLiteral("app_name")));
    EXPECT_EQ(window->size(), window->settings->size(QStringLiteral("startup_size")));
    EXPECT_EQ(window->minimumSize(), window->settings->size(QStringLiteral("minimum_size")));
    EXPECT_EQ(window->centralWidget(), ui->central_widget);

    // With the custom title bar on, the central widget keeps 10 pixels on each side, and the
    // shadow test samples this gap at x = -3 from the frame; the child run without the custom
    // title bar expects zero here instead.
    EXPECT_EQ(margins(ui->central_widget_layout), all(10));
    EXPECT_EQ(margins(ui->window->layout), all(0));
    EXPECT_EQ(ui->window->layout->spacing(), 2);
    // This is an ASSERT rather than an EXPECT because itemAt past the end returns null, and
    // calling widget() on it below would crash the test.
    ASSERT_EQ(ui->window->layout->count(), 3);
    EXPECT_EQ(ui->window->layout->itemAt(0)->widget(), ui->left_menu_frame);
    EXPECT_EQ(ui->window->layout->itemAt(1)->widget(), ui->left_column_frame);
    EXPECT_EQ(ui->window->layout->itemAt(2)->widget(), ui->right_app_frame);

    // Minimum and maximum are both pinned to menu_width, so the menu cannot change width and only
    // its height follows the window.
    EXPECT_EQ(ui->left_menu_frame->minimumSize(), QSize(menu_width, 0));
    EXPECT_EQ(ui->left_menu_frame->maximumSize(), QSize(menu_width, 17280));
    EXPECT_EQ(ui->left_menu_frame->width(), menu_width);
    EXPECT_EQ(margins(ui->left_menu_layout),
              all(window->settings->integer(QStringLiteral("left_menu_content_margins"))));

    // At start-up the left column is closed, so its minimum and maximum width both equal the
    // minimum setting.
    const int left_minimum = setting("left_column_size", "minimum");
    EXPECT_EQ(ui->left_column_frame->minimumWidth(), left_minimum);
    EXPECT_EQ(ui->left_column_frame->maximumWidth(), left_minimum);
    // The whole style sheet is compared exactly, so any added rule on the left column breaks this
    // line.
    EXPECT_EQ(ui->left_column_frame->styleSheet(), QStringLiteral("background: ") + color("bg_two"));

    // The right area's 3-pixel margin leaves the background frame visible; the frame test samples
    // a pixel inside this margin.
    EXPECT_EQ(margins(ui->right_app_layout), all(3));
    EXPECT_EQ(ui->right_app_layout->spacing(), 6);
    // This is an ASSERT for the same reason as the outer count: the itemAt calls below must not
    // run past the end.
    ASSERT_EQ(ui->right_app_layout->count(), 3);
    EXPECT_EQ(ui->right_app_layout->itemAt(0)->widget(), ui->title_bar_frame);
    EXPECT_EQ(ui->right_app_layout->itemAt(1)->widget(), ui->content_area_frame);
    EXPECT_EQ(ui->right_app_layout->itemAt(2)->widget(), ui->credits_frame);
    EXPECT_EQ(ui->title_bar_frame->height(), 40);
    EXPECT_EQ(ui->credits_frame->height(), 26);
    EXPECT_EQ(margins(ui->content_area_layout), all(0));
    EXPECT_EQ(ui->content_area_layout->spacing(), 0);

    // The right column also starts closed, pinned at its minimum width.
    const int right_minimum = setting("right_column_size", "minimum");
    EXPECT_EQ(ui->right_column_frame->minimumWidth(), right_minimum);
    EXPECT_EQ(ui->right_column_frame->maximumWidth(), right_minimum);
    EXPECT_EQ(margins(ui->content_area_right_layout), all(5));
    EXPECT_EQ(ui->content_area_right_layout->spacing(), 0);
    // The object name must match, because the style sheet scopes its rules with
    // #content_area_right_bg_frame and would not apply under another name.
    EXPECT_EQ(ui->content_area_right_bg_frame->objectName(),
              QStringLiteral("content_area_right_bg_frame"));
    const QString right_style = ui->content_area_right_bg_frame->styleSheet();
    EXPECT_TRUE(right_style.contains(QStringLiteral("#content_area_right_bg_frame")));
    EXPECT_TRUE(right_style.contains(QStringLiteral("border-radius: 8px")));
    EXPECT_TRUE(right_style.contains(QStringLiteral("background-color: ") + color("bg_two")));
}

// The central widget's sheet carries no selector, so its font and colour apply to the widget and
// its children through Qt's style sheet cascade.
TEST_F(ShellTest, CentralWidgetCarriesTheInterfaceFontAndTextColour)
{
    const JsonView font = window->settings->object(QStringLiteral("font"));
    const QString style = window->ui->central_widget->styleSheet();
    // The expected fragment is built from the settings' font object. A text_size of 9 with family
    // Segoe UI gives font: 9pt "Segoe UI", and QString::number prints a whole double such as 9.0
    // as 9.
    EXPECT_TRUE(style.contains(QStringLiteral("font: %1pt \"%2\"")
                                   .arg(QString::number(font.number(QStringLiteral("text_size"))),
                                        font.text(QStringLiteral("family")))))
        << style.toStdString();
    EXPECT_TRUE(style.contains(QStringLiteral("color: ") + color("text_foreground")));
    // A brace would mean a selector block, whose rules reach only matching widgets.
    EXPECT_FALSE(style.contains(QLatin1Char('{'))) << "no selector";
}

// With the custom title bar on, the window drops the system frame and paints translucently, so
// only the rounded background frame and its shadow are visible.
TEST_F(ShellTest, CustomTitleBarMakesAFramelessTranslucentWindowWithShadow)
{
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));

    PyWindow* frame = window->ui->window;
    EXPECT_EQ(frame->objectName(), QStringLiteral("qvx_bg_app"));
    // qobject_cast yields null when the effect is missing or of another type; the ASSERT then
    // stops the test before the dereferences below.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(frame->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // A zero offset spreads the 20-pixel blur evenly on every side, with alpha 160 out of 255.
    EXPECT_EQ(shadow->blurRadius(), 20);
    EXPECT_EQ(shadow->offset(), QPointF(0, 0));
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 160));

    const QString style = frame->styleSheet();
    EXPECT_TRUE(style.contains(QStringLiteral("background-color: ") + color("bg_one")));
    // Radius 10 and border 2 are the construction values, which set_stylesheet falls back to when
    // it is called without arguments.
    EXPECT_TRUE(style.contains(QStringLiteral("border-radius: 10;")));
    EXPECT_TRUE(style.contains(QStringLiteral("border: 2px solid ") + color("bg_two")));
    EXPECT_TRUE(style.contains(QStringLiteral("color: ") + color("text_foreground")));
    EXPECT_TRUE(style.contains(QStringLiteral("font: 9pt 'Segoe UI'")));

    // The background shows between the areas: the right area's 3-pixel
    // margin lies just right of the (closed) left column.
    const QPoint margin(window->ui->right_app_frame->x() + 1, frame->height() / 2);
    // The colour must equal bg_one exactly, which proves that nothing is painted over the frame's
    // background in that margin.
    EXPECT_EQ(shell_test::grabbed_pixel(frame, margin), QColor(color("bg_one")));

    // All eight resize grips must exist in custom-title-bar mode; the child run without it expects
    // them to be null and absent from the children.
    for (PyGrips* grip : {window->left_grip, window->right_grip, window->top_grip,
                          window->bottom_grip, window->top_left_grip, window->top_right_grip,
                          window->bottom_left_grip, window->bottom_right_grip})
        EXPECT_NE(grip, nullptr);
}

// What the window really shows: its backing store, as repaints left it.
QImage shown(QWidget* window)
{
    // Grabbing the native window through its screen reads what the repaints left in the backing
    // store, not a fresh render. Converting to premultiplied ARGB gives both grabs one format, so
    // pixel() and copy() compare like with like.
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A child repainting on its own, in the middle of the frame or at its
// edge, leaves the window as Qt's own drop shadow effect leaves it: the
// new content in place and the shadow band around the frame intact.
TEST_F(ShellTest, ChildRepaintsShowAsUnderQtsOwnShadowEffect)
{
    // Repaints a child patch once through the frame's own shadow path and once through Qt's
    // QGraphicsDropShadowEffect, then compares the window images around the patch.
    PyWindow* frame = window->ui->window;
    ASSERT_NE(frame->shadow, nullptr);
    const QRect inside = frame->rect();
    struct Spot {
        const char* name;
        QRect rect;
    };
    // The middle spot is an 80×40 patch centred in the frame. The edge spot is a 30×40 strip flush
    // with the frame's left side, next to the shadow band.
    const Spot spots[] = {
        {"middle", QRect(inside.center() - QPoint(40, 20), QSize(80, 40))},
        {"edge", QRect(inside.left(), inside.center().y() - 20, 30, 40)},
    };
    // A patch appears red, then turns green on its own.
    const auto repaint_patch = [&](const QRect& rect) {
        // The patch is parented to the frame, so it paints inside the frame's area and through
        // whatever effect the frame uses.
        auto* patch = new QFrame(frame);
        patch->setGeometry(rect);
        patch->setStyleSheet(QStringLiteral("background: #ff0000;"));
        patch->show();
        // Processing events after show lets the red patch paint first; the colour change then
        // forces a second repaint of the child alone, which is the case under test.
        QCoreApplication::processEvents();
        patch->setStyleSheet(QStringLiteral("background: #00ff00;"));
        QCoreApplication::processEvents();
        // The window is grabbed before the patch is deleted, so the image holds the green patch.
        const QImage seen = shown(window.get());
        delete patch;
        // The whole window is repainted after the deletion, so the next run starts from the same
        // picture.
        window->update();
        QCoreApplication::processEvents();
        return seen;
    };
    // The grabbed image is in device pixels, so widget points are scaled by this ratio; at ratio 2
    // the widget point (100, 50) reads image pixel (200, 100).
    const qreal ratio = window->devicePixelRatio();
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        const QImage ours = repaint_patch(spot.rect);
        // set_body switches the path back to true right after the second run, so later spots and
        // tests use the normal path.
        frame->shadow->set_body(frame->border_radius, false); // every repaint through Qt's effect
        const QImage qts = repaint_patch(spot.rect);
        frame->shadow->set_body(frame->border_radius, true);

        ASSERT_FALSE(ours.isNull());
        const QPoint centre = frame->mapTo(window.get(), spot.rect.center()) * ratio;
        // A pure green centre shows that the second, child-only repaint reached the window.
        EXPECT_EQ(QColor(ours.pixel(centre)), QColor(0, 255, 0));
        // Around the patch; elsewhere neither repaint touched the window.
        const QRect around =
            QRect(frame->mapTo(window.get(), spot.rect.topLeft()) * ratio, spot.rect.size() * ratio)
                .adjusted(-4, -4, 4, 4);
        EXPECT_EQ(ours.copy(around), qts.copy(around));
        // x = -3 in frame coordinates lies three pixels left of the frame, inside the central
        // widget's 10-pixel margin, where the shadow must leave non-zero alpha.
        const QPoint band = frame->mapTo(window.get(), QPoint(-3, frame->height() / 4)) * ratio;
        EXPECT_GT(qAlpha(ours.pixel(band)), 0) << "the shadow falls into the band beside the frame";
    }
}

// The cases run in order on the same frame, so each call starts from the style the previous call
// left.
TEST_F(ShellTest, BackgroundFrameStyleTakesConstructionValuesForAbsentArguments)
{
    PyWindow* frame = window->ui->window;
    struct Case {
        std::function<void()> call;
        QStringList expected;
    };
    // The second case follows a call with radius 0 and border 0 and still expects 10 and 2. The
    // third case leaves the radius absent while setting the others, and again gets 10.
    const Case cases[] = {
        {[&] { frame->set_stylesheet(std::nullopt, 0, 0); },
         {QStringLiteral("border-radius: 0;"), QStringLiteral("border: 0px solid ")}},
        // Absent arguments return to the construction values, not the last call's.
        {[&] { frame->set_stylesheet(); },
         {QStringLiteral("border-radius: 10;"), QStringLiteral("border: 2px solid ")}},
        {[&] { frame->set_stylesheet(QStringLiteral("#123456"), std::nullopt, 3); },
         {QStringLiteral("background-color: #123456"), QStringLiteral("border-radius: 10;"),
          QStringLiteral("border: 3px solid ")}},
        {[&] { frame->set_stylesheet(); },
         {QStringLiteral("background-color: ") + color("bg_one"),
          QStringLiteral("border: 2px solid ") + color("bg_two")}},
    };
    // Each expected part is a substring check, so the rest of the sheet may change without failing
    // the case.
    for (const Case& c : cases) {
        c.call();
        for (const QString& part : c.expected)
            EXPECT_TRUE(frame->styleSheet().contains(part)) << part.toStdString();
    }
}

TEST_F(ShellTest, CreditsShowTheSettingsTextsAtBothEnds)
{
    PyCredits* credits = window->ui->credits;
    EXPECT_EQ(credits->copyright_label->text(), window->settings->text(QStringLiteral("copyright")));
    EXPECT_EQ(credits->version_label->text(), window->settings->text(QStringLiteral("version")));
    EXPECT_EQ(credits->copyright_label->x(), 0);
    // geometry().right() is x + width − 1, so equality with the frame width − 1 means the version
    // label ends flush with the right edge.
    EXPECT_EQ(credits->version_label->geometry().right(), credits->bg_frame->width() - 1);

    const QString style = credits->bg_frame->styleSheet();
    EXPECT_TRUE(style.contains(QStringLiteral("border-radius: 8px")));
    EXPECT_TRUE(style.contains(QStringLiteral("background-color: ") + color("bg_two")));
    EXPECT_TRUE(style.contains(QStringLiteral(".QLabel")));
    EXPECT_TRUE(style.contains(QStringLiteral("color: ") + color("text_description")));
    EXPECT_TRUE(style.contains(QStringLiteral("padding-left: 10px")));

    // The pixel in the middle of the bar proves that the bg_two background is painted, not just
    // present in the sheet.
    EXPECT_EQ(shell_test::grabbed_pixel(credits, QPoint(credits->width() / 2, credits->height() / 2)),
              QColor(color("bg_two")));
}

// At 1200×800 the edge grips are 10 pixels thick and inset 5, and the corners are 15×15. So the
// right grip's x is 1200 − 5 − 10 = 1185, the top grip's width is 1200 − 2·5 = 1190, the bottom
// grip's y is 800 − 5 − 10 = 785, and the right corners' x is 1200 − 5 − 15 = 1180.
TEST_F(ShellTest, GripsFollowTheWindowSize)
{
    window->resize(1200, 800);
    // QTRY_COMPARE polls until the resize has been handled and the grips moved; the remaining
    // grips are then checked at once.
    QTRY_COMPARE(window->right_grip->geometry(), QRect(1185, 10, 10, 800));
    EXPECT_EQ(window->left_grip->geometry(), QRect(5, 10, 10, 800));
    EXPECT_EQ(window->top_grip->geometry(), QRect(5, 5, 1190, 10));
    EXPECT_EQ(window->bottom_grip->geometry(), QRect(5, 785, 1190, 10));
    EXPECT_EQ(window->top_left_grip->geometry(), QRect(5, 5, 15, 15));
    EXPECT_EQ(window->top_right_grip->geometry(), QRect(1180, 5, 15, 15));
    EXPECT_EQ(window->bottom_left_grip->geometry(), QRect(5, 780, 15, 15));
    EXPECT_EQ(window->bottom_right_grip->geometry(), QRect(1180, 780, 15, 15));
}

// A press on a passive widget reaches the window, which stores the global press point in dragPos;
// a menu button keeps the press, and dragPos stays unchanged.
TEST_F(ShellTest, PressesThatReachTheWindowSetTheDragPosition)
{
    PyTitleBar* bar = window->ui->title_bar;
    struct Case {
        const char* what;
        QWidget* widget;
        bool reaches_window;
    };
    const Case cases[] = {
        {"title", bar->title_label, true},
        {"logo", bar->top_logo, true},
        {"empty part of the credits bar", window->ui->credits->bg_frame, true},
        {"title bar menu button", button(QStringLiteral("btn_search")), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.widget, nullptr) << c.what;
        // The (-1, -1) sentinel tells an untouched dragPos apart from a recorded one.
        window->dragPos = QPoint(-1, -1);
        const QPoint local(c.widget->width() / 2, c.widget->height() / 2);
        // Stdout is captured to absorb the console lines that button presses print; the captured
        // text is thrown away.
        testing::internal::CaptureStdout();
        QTest::mousePress(c.widget, Qt::LeftButton, Qt::NoModifier, local);
        QTest::mouseRelease(c.widget, Qt::LeftButton, Qt::NoModifier, local);
        testing::internal::GetCapturedStdout();
        // For passing widgets the expected value is the global position of the pressed point, and
        // the sentinel otherwise.
        const QPoint expected = c.reaches_window ? c.widget->mapToGlobal(local) : QPoint(-1, -1);
        EXPECT_EQ(window->dragPos, expected) << c.what;
    }
}

// Runs in a child process, in a working folder whose settings turn the
// custom title bar off and ask for a start-up size below the minimum.
TEST(ShellChild, DISABLED_WithoutCustomTitleBar)
{
    // The DISABLED_ prefix keeps the normal run from executing this test. This guard also skips it
    // when it is not launched as the child of the parent test.
    if (!shell_test::is_child_run("ShellChild.DISABLED_WithoutCustomTitleBar"))
        GTEST_SKIP() << "runs only as the child of WithoutCustomTitleBarTheFrameIsPlain";
    // A fresh MainWindow reads settings.json from the child's working folder, which holds the
    // edited settings.
    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.ui->central_widget_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(window.ui->window->graphicsEffect(), nullptr);
    const QString style = window.ui->window->styleSheet();
    EXPECT_TRUE(style.contains(QStringLiteral("border-radius: 0;"))) << style.toStdString();
    EXPECT_TRUE(style.contains(QStringLiteral("border: 0px solid")));
    EXPECT_EQ(window.left_grip, nullptr);
    EXPECT_EQ(window.bottom_right_grip, nullptr);
    EXPECT_TRUE(window.findChildren<PyGrips*>().isEmpty());
    EXPECT_EQ(window.ui->title_bar->title_label->text(), QStringLiteral("Welcome to Nocturnia"));
    // The requested 300×200 is below minimum_size, and Qt clamps a resize to the minimum, so the
    // window ends at exactly minimum_size.
    EXPECT_EQ(window.size(), window.settings->size(QStringLiteral("minimum_size")));
}

// Writes settings with the custom title bar off into a temporary folder, runs the disabled child
// test there, and checks its outcome.
TEST(ShellStartup, WithoutCustomTitleBarTheFrameIsPlain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(shell_test::make_working_folder(dir, [](QJsonObject& settings) {
        settings[QStringLiteral("custom_title_bar")] = false;
        settings[QStringLiteral("startup_size")] = QJsonArray{300, 200};
    }));
    const auto result = shell_test::run_child_test(
        QStringLiteral("ShellChild.DISABLED_WithoutCustomTitleBar"), dir.path());
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exit_code, 0) << result.out.toStdString() << result.err.toStdString();
    // The summary line proves that the test really ran; an exit code of 0 alone also comes from a
    // run in which no test matched.
    EXPECT_TRUE(result.out.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << result.out.toStdString();
}

// A start-up that cannot go on ends cleanly with the error on the console.
TEST(ShellStartup, BrokenDataFilesEndStartupWithTheErrorNamingFileAndKey)
{
    // The program is looked for in the current directory, and the test is skipped when it is not
    // built there.
    const QString program = QDir::current().absoluteFilePath(QStringLiteral("quillmark"));
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "quillmark is not built in " << QDir::currentPath().toStdString();

    // Each case edits either settings.json or the theme file, leaving the other edit empty, and
    // lists the fragments the error text must contain.
    struct Case {
        const char* what;
        shell_test::JsonEdit settings_edit;
        shell_test::JsonEdit theme_edit;
        QStringList error_parts;
    };
    const Case cases[] = {
        {"missing settings key",
         [](QJsonObject& s) { s.remove(QStringLiteral("copyright")); },
         {},
         {QStringLiteral("settings.json"), QStringLiteral("\"copyright\""),
          QStringLiteral("missing")}},
        {"missing nested key",
         [](QJsonObject& s) {
             // toObject returns a copy, so the edited object must be assigned back under its key
             // for the change to reach the file.
             QJsonObject font = s[QStringLiteral("font")].toObject();
             font.remove(QStringLiteral("family"));
             s[QStringLiteral("font")] = font;
         },
         {},
         {QStringLiteral("settings.json"), QStringLiteral("\"family\"")}},
        {"wrong type",
         [](QJsonObject& s) { s[QStringLiteral("custom_title_bar")] = QStringLiteral("yes"); },
         {},
         {QStringLiteral("settings.json"), QStringLiteral("\"custom_title_bar\"")}},
        {"unparsable colour",
         {},
         [](QJsonObject& t) {
             // The colour is replaced by text that cannot be parsed as a colour, so loading the
             // theme must name quillmark_dark.json and "bg_one".
             QJsonObject colours = t[QStringLiteral("app_color")].toObject();
             colours[QStringLiteral("bg_one")] = QStringLiteral("not-a-colour");
             t[QStringLiteral("app_color")] = colours;
         },
         {QStringLiteral("quillmark_dark.json"), QStringLiteral("\"bg_one\"")}},
        {"colour read only by the sample content",
         {},
         [](QJsonObject& t) {
             // The last case removes a colour that only the sample content reads, and still
             // expects a start-up error naming it.
             QJsonObject colours = t[QStringLiteral("app_color")].toObject();
             colours.remove(QStringLiteral("pink"));
             t[QStringLiteral("app_color")] = colours;
         },
         {QStringLiteral("quillmark_dark.json"), QStringLiteral("\"pink\"")}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so edits from earlier cases never pile up.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(shell_test::make_working_folder(dir, c.settings_edit, c.theme_edit)) << c.what;
        const auto result = shell_test::run_process(program, {}, dir.path());
        EXPECT_FALSE(result.crashed) << c.what;
        // An exit code of 1 with no crash means the failure ends through a normal exit, with the
        // file and key named on stderr.
        EXPECT_EQ(result.exit_code, 1) << c.what;
        for (const QString& part : c.error_parts)
            EXPECT_TRUE(result.err.contains(part))
                << c.what << ": " << part.toStdString() << " not in " << result.err.toStdString();
    }
}

// With an empty working folder the program prints a warning naming the absolute path where
// settings.json was expected, then exits with code 1 and writes to stderr.
TEST(ShellStartup, MissingSettingsFileWarnsAndEndsStartup)
{
    const QString program = QDir::current().absoluteFilePath(QStringLiteral("quillmark"));
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "quillmark is not built in " << QDir::currentPath().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto result = shell_test::run_process(program, {}, dir.path());
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exit_code, 1);
    // Native separators make the expected path match the backslashes printed on Windows.
    const QString settings_path =
        QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath(QStringLiteral("settings.json")));
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("WARNING: \"settings.json\" not found! check in the folder ") + settings_path))
        << result.out.toStdString();
    EXPECT_FALSE(result.err.isEmpty());
}
