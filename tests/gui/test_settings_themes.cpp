/*
 * Tests how data files are found and read. locate_data_file returns a cleaned path and prints a
 * warning when no regular file is there. Settings and Themes fix their locations at first use but
 * read the file again on each construction or deserialize. JsonView accessors return typed values
 * or throw StartupError naming the file label and key path, while JsonFile::read refuses absent,
 * malformed, non-object, oversized and non-regular files. Resource path helpers and death tests in
 * a fresh process check the start-up warnings and first errors.
 */
#include "gui/core/functions.h"
#include "gui/core/json_settings.h"
#include "gui/core/json_themes.h"
#include "gui/core/json_view.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Restores the working folder at the end of a test.
struct WorkingFolderGuard {
    // saved is taken when the guard is built, so the guard must be declared before any
    // QDir::setCurrent call; the destructor restores the folder even when an ASSERT ends the test
    // early.
    QString saved = QDir::currentPath();
    ~WorkingFolderGuard() { QDir::setCurrent(saved); }
};

// Missing parent folders are made first. ASSERT_TRUE in a void helper returns only from the
// helper, so a failed open records a fatal failure but the caller goes on.
void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the exact stdout line for a missing file, newline included; e.g. "settings.json" with
// "/tmp/x/settings.json" gives WARNING: "settings.json" not found! check in the folder
// /tmp/x/settings.json.
QString warning_line(const QString& relative, const QString& path)
{
    return QStringLiteral("WARNING: \"%1\" not found! check in the folder %2\n").arg(relative, path);
}

// Exposes the protected reader for bad-file tests.
struct ProbeFile : JsonFile {
    // Lifting read into public scope lets a test point a file with any label at any path.
    explicit ProbeFile(const QString& label) : JsonFile(label) {}
    using JsonFile::read;
};

// Only StartupError is caught; other exceptions propagate. A normal return gives "<no error>",
// which matches no expected message, so a missing throw shows up as a mismatch.
QString error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StartupError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(DataFileLocation, ExistingFileGivesNormalisedPathAndNoWarning)
{
    QTemporaryDir dir;
    write_file(dir.filePath("gui/themes/dark.json"), "{}");
    testing::internal::CaptureStdout();
    // "/./gui/.." cleans back to the folder itself, so the result is the clean folder plus the
    // relative path; nothing is printed because the file exists.
    const QString path = locate_data_file(dir.path() + "/./gui/..", "gui/themes/dark.json");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(path, QDir::cleanPath(dir.path()) + "/gui/themes/dark.json");
}

TEST(DataFileLocation, MissingFileWarnsWithTheFilesOwnPath)
{
    QTemporaryDir dir;
    // Even for a missing file the would-be path is returned, both for a top-level and a nested
    // relative path.
    for (const QString& relative : {QStringLiteral("settings.json"), QStringLiteral("gui/themes/dark.json")}) {
        testing::internal::CaptureStdout();
        const QString path = locate_data_file(dir.path(), relative);
        const QString expected_path = QDir::cleanPath(dir.path()) + "/" + relative;
        EXPECT_EQ(path, expected_path);
        EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()),
                  warning_line(relative, expected_path));
    }
}

TEST(DataFileLocation, AFolderIsNotARegularFile)
{
    QTemporaryDir dir;
    // A folder named settings.json passes a bare existence check; the warning shows the lookup
    // also needs a regular file.
    QDir(dir.path()).mkpath("settings.json");
    testing::internal::CaptureStdout();
    locate_data_file(dir.path(), "settings.json");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: \"settings.json\" not found!"),
              std::string::npos);
}

TEST(SettingsAndThemes, LocationsAreFixedAtFirstUse)
{
    WorkingFolderGuard guard;
    // The first calls fix both paths under the current folder; after moving elsewhere the same
    // paths come back, so they are kept rather than worked out again.
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(Settings::settings_path(), cwd + "/settings.json");
    EXPECT_EQ(Themes::themes_path(), cwd + "/gui/themes/quillmark_dark.json");

    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Capture starts after the move to check that reading again prints no new warning.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Settings::settings_path(), cwd + "/settings.json");
    EXPECT_EQ(Themes::themes_path(), cwd + "/gui/themes/quillmark_dark.json");
    // Still read from where they were found, with no new warning.
    EXPECT_EQ(Settings().text("theme_name"), "quillmark_dark");
    EXPECT_TRUE(Themes().items.contains("app_color"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SettingsAndThemes, DeserializeReplacesItemsAndEachConstructionReadsAnew)
{
    Settings settings;
    // A stale key checks that deserialize replaces items rather than merging into them.
    settings.items = QJsonObject{{"stale", 1}};
    settings.deserialize();
    EXPECT_FALSE(settings.items.contains("stale"));
    EXPECT_EQ(settings.items, Settings().items);

    Themes themes;
    themes.items = QJsonObject{};
    themes.deserialize();
    // The label is the theme's path relative to the working folder, and errors name it.
    EXPECT_EQ(themes.label(), "gui/themes/quillmark_dark.json");
    EXPECT_TRUE(themes.items.contains("app_color"));
}

TEST(SettingsAndThemes, ShippedSettingsHaveEveryKeyWithItsType)
{
    const Settings s;
    // Each accessor throws StartupError on a missing key or wrong type, so one EXPECT_NO_THROW
    // block checks every key and its type together.
    EXPECT_NO_THROW({
        s.text("app_name");
        s.boolean("custom_title_bar");
        s.size("startup_size");
        s.size("minimum_size");
        s.object("font").text("family");
        s.object("font").number("title_size");
        s.object("font").number("text_size");
        s.object("lef_menu_size").integer("minimum");
        s.integer("left_menu_content_margins");
        s.object("left_column_size").integer("minimum");
        s.object("left_column_size").integer("maximum");
        s.object("right_column_size").integer("minimum");
        s.object("right_column_size").integer("maximum");
        s.integer("time_animation");
        s.text("copyright");
        s.text("version");
        s.text("theme_name");
        s.object("make_dict");
    });
}

TEST(SettingsAndThemes, ShippedThemeHasEveryColourAsHashAndSixHexDigits)
{
    const Themes t;
    // Anchored at both ends: exactly a hash and six hex digits of either case, so "#fff" or
    // "#12345g" fail.
    const QRegularExpression hex("^#[0-9a-fA-F]{6}$");
    for (const char* key : {"dark_one", "dark_two", "dark_three", "dark_four", "bg_one", "bg_two",
                            "bg_three", "text_foreground", "text_title", "text_description",
                            "text_active", "context_color", "context_hover", "context_pressed",
                            "icon_color", "icon_hover", "icon_pressed", "icon_active", "white",
                            "pink", "green"}) {
        SCOPED_TRACE(key);
        QString colour;
        // ASSERT_NO_THROW in the loop ends the whole test at the first key that throws;
        // SCOPED_TRACE names that key.
        ASSERT_NO_THROW(colour = t.color(key));
        EXPECT_TRUE(hex.match(colour).hasMatch()) << colour.toStdString();
    }
}

TEST(JsonAccessors, GiveTypedValues)
{
    // One object holds a value of each kind the accessors read; "settings.json" is only the label
    // used in messages.
    const JsonView v(QJsonDocument::fromJson(R"({"name": "x", "n": 500, "pt": 9.5, "on": false,
        "size": [1400, 860], "c": "#e3a857", "font": {"family": "Noto"}})").object(),
                     "settings.json");
    EXPECT_EQ(v.text("name"), "x");
    EXPECT_EQ(v.integer("n"), 500);
    EXPECT_DOUBLE_EQ(v.number("pt"), 9.5);
    // number takes an integer-valued JSON number too, giving 500.0.
    EXPECT_DOUBLE_EQ(v.number("n"), 500.0);
    EXPECT_FALSE(v.boolean("on"));
    EXPECT_EQ(v.size("size"), QSize(1400, 860));
    EXPECT_EQ(v.color("c"), "#e3a857");
    EXPECT_EQ(v.object("font").text("family"), "Noto");
}

TEST(JsonAccessors, FailWithFileAndKeyPath)
{
    const JsonView v(QJsonDocument::fromJson(R"({"font": {"family": 3}, "n": 1.5, "big": 3e10,
        "on": "true", "pt": "9", "arr": [1, 2], "one": [1], "mixed": [1, "2"], "frac": [1.5, 2],
        "three": [1, 2, 3], "bad": "#12345g", "word": "reddish", "num": 5})").object(),
                     "settings.json");
    // Each message is the label, a colon, the key path with nested keys joined by "/", then the
    // fault. Both 1.5 and 3e10 fail integer, the strings "true" and "9" fail boolean and number,
    // and arrays of one or three items or with a string or fractional item all fail size.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { v.object("font").text("family"); }, R"(settings.json: key "font"/"family" not a text)"},
        {[&] { v.object("font").text("size"); }, R"(settings.json: key "font"/"size" missing)"},
        {[&] { v.text("absent"); }, R"(settings.json: key "absent" missing)"},
        {[&] { v.integer("n"); }, R"(settings.json: key "n" not an integer)"},
        {[&] { v.integer("big"); }, R"(settings.json: key "big" not an integer)"},
        {[&] { v.boolean("on"); }, R"(settings.json: key "on" not a boolean)"},
        {[&] { v.number("pt"); }, R"(settings.json: key "pt" not a number)"},
        {[&] { v.object("arr"); }, R"(settings.json: key "arr" not an object)"},
        {[&] { v.size("one"); }, R"(settings.json: key "one" not an array of two integers)"},
        {[&] { v.size("mixed"); }, R"(settings.json: key "mixed" not an array of two integers)"},
        {[&] { v.size("frac"); }, R"(settings.json: key "frac" not an array of two integers)"},
        {[&] { v.size("three"); }, R"(settings.json: key "three" not an array of two integers)"},
        {[&] { v.color("bad"); }, R"(settings.json: key "bad" not a colour)"},
        {[&] { v.color("word"); }, R"(settings.json: key "word" not a colour)"},
        {[&] { v.color("num"); }, R"(settings.json: key "num" not a colour)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.call), c.message);
}

TEST(JsonAccessors, ThemeColourErrorsNameTheThemeFile)
{
    Themes t;
    // Colours are looked up inside app_color: a missing colour names the path within it, and with
    // app_color gone the error stops at that key.
    t.items = QJsonObject{{"app_color", QJsonObject{{"pink", "not-a-colour"}}}};
    EXPECT_EQ(error_of([&] { t.color("pink"); }),
              R"(gui/themes/quillmark_dark.json: key "app_color"/"pink" not a colour)");
    EXPECT_EQ(error_of([&] { t.color("green"); }),
              R"(gui/themes/quillmark_dark.json: key "app_color"/"green" missing)");
    t.items = QJsonObject{};
    EXPECT_EQ(error_of([&] { t.color("green"); }),
              R"(gui/themes/quillmark_dark.json: key "app_color" missing)");
}

TEST(JsonFileReading, BadFilesFailWithTheFileNamed)
{
    QTemporaryDir dir;
    // A lone space fails as invalid JSON rather than as a non-object. The huge case is 2 + 1048576
    // = 1048578 bytes, the count the message starts with; only message starts are compared.
    const struct {
        const char* name;
        QByteArray content;  // empty: no file at all
        const char* message_start;
    } cases[] = {
        {"absent.json", {}, "settings.json: cannot read "},
        {"truncated.json", R"({"app_name": "x",)", "settings.json: not valid JSON ("},
        {"empty.json", " ", "settings.json: not valid JSON ("},
        {"list.json", "[1, 2]", "settings.json: not a JSON object"},
        {"latin1.json", "{\"app_name\": \"caf\xe9\"}", "settings.json: not valid JSON ("},
        // Valid JSON, but refused by its size before it is read.
        {"huge.json", "{}" + QByteArray(1 << 20, ' '), "settings.json: 1048578 bytes, more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // No file is written for empty content, so the absent case reads a path that does not
        // exist.
        if (!c.content.isEmpty())
            write_file(path, c.content);
        // A fresh ProbeFile per case keeps nothing read earlier.
        ProbeFile file("settings.json");
        const QString message = error_of([&] { file.read(path); });
        EXPECT_TRUE(message.startsWith(c.message_start)) << message.toStdString();
    }
}

TEST(JsonFileReading, PipeOrDeviceIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.json");
    // A FIFO with no writer would block an ordinary open or read, and the link to /dev/zero yields
    // endless bytes; both must be refused by file type before reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.json");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifo, zero}) {
        SCOPED_TRACE(path.toStdString());
        // The read runs on its own thread so the wait below can time out.
        auto message = std::async(std::launch::async, [&] {
            ProbeFile file("settings.json");
            return error_of([&] { file.read(path); });
        });
        // Bounded here, so a reader that blocks fails instead of hanging.
        if (message.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Opening the FIFO's write end frees a reader stuck opening it, so the worker can end;
            // otherwise the std::async future's destructor would block. With no reader, the
            // non-blocking open fails, hence the fd check.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            FAIL() << "the read blocked";
        }
        // The message names the path as given, so for /dev/zero it is the link's path.
        EXPECT_EQ(message.get(),
                  QStringLiteral("settings.json: cannot read %1 (not a regular file)").arg(path));
    }
}

TEST(JsonFileReading, ReadsUtf8)
{
    QTemporaryDir dir;
    // Non-ASCII text written as UTF-8 must come back unchanged.
    write_file(dir.filePath("s.json"), QStringLiteral(R"({"app_name": "照片边框"})").toUtf8());
    ProbeFile file("settings.json");
    file.read(dir.filePath("s.json"));
    EXPECT_EQ(file.text("app_name"), QStringLiteral("照片边框"));
}

TEST(ResourcePaths, AreAbsoluteInTheWorkingFolderWhetherOrNotTheFileExists)
{
    WorkingFolderGuard guard;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Cleaned so the root compares equal to the helpers' cleaned paths.
    const QString root = QDir::cleanPath(QDir::currentPath());
    EXPECT_EQ(Functions::set_svg_icon("icon_close.svg"), root + "/gui/images/svg_icons/icon_close.svg");
    // A missing file still gets its path; existence is not checked.
    EXPECT_EQ(Functions::set_svg_icon("no_such.svg"), root + "/gui/images/svg_icons/no_such.svg");
    EXPECT_EQ(Functions::set_svg_image("logo_top_100x22.svg"),
              root + "/gui/images/svg_images/logo_top_100x22.svg");
    // "../" is resolved, so the path lands in svg_images beside svg_icons.
    EXPECT_EQ(Functions::set_svg_icon("../svg_images/x.svg"), root + "/gui/images/svg_images/x.svg");
}

TEST(ResourcePaths, EveryNamedResourceLoads)
{
    for (const char* name : {"active_menu.svg", "icon_add_user.svg", "icon_arrow_left.svg",
                             "icon_arrow_right.svg", "icon_close.svg", "icon_file.svg",
                             "icon_heart.svg", "icon_home.svg", "icon_info.svg",
                             "icon_maximize.svg", "icon_menu.svg", "icon_menu_close.svg",
                             "icon_minimize.svg", "icon_restore.svg", "icon_save.svg",
                             "icon_search.svg", "icon_send.svg", "icon_settings.svg",
                             "no_icon.svg"}) {
        SCOPED_TRACE(name);
        // Paths are relative to the working folder, so this test needs the gui/images tree there;
        // each icon must load and be at most 20 pixels wide.
        const QPixmap icon(Functions::set_svg_icon(name));
        ASSERT_FALSE(icon.isNull());
        EXPECT_LE(icon.width(), 20);
    }
    EXPECT_EQ(QPixmap(Functions::set_svg_image("logo_top_100x22.svg")).size(), QSize(100, 22));
    EXPECT_FALSE(QPixmap(Functions::set_svg_image("logo_quillmark.svg")).isNull());
    // icon.ico is loaded from the working folder.
    EXPECT_FALSE(QPixmap("icon.ico").isNull());
}

// A fresh process, so that the locations are fixed inside the test itself.
class FirstUse : public testing::Test {
protected:
    // The threadsafe style runs the child by re-executing the test binary, so Settings and Themes
    // start there with no fixed locations.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

namespace {
// Runs in the child: checks, reports mismatches on stderr, exits 0 when all held.
[[noreturn]] void expect_start_up(const QByteArray& settings, const QString& expected_stdout,
                                  const QString& expected_error)
{
    QTemporaryDir dir;
    // Empty bytes write no settings.json, which the missing-settings test uses.
    if (!settings.isEmpty())
        write_file(dir.filePath("settings.json"), settings);
    QDir::setCurrent(dir.path());
    const QString root = QDir::cleanPath(QDir::currentPath());
    testing::internal::CaptureStdout();
    // Settings comes first and Themes, whose path follows from theme_name, second; error_of keeps
    // the first StartupError, so a failing Settings means Themes never runs.
    QString error = error_of([] { Settings(); Themes(); });
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Expectations write the folder as <root>, replaced here by the child's cleaned temporary
    // folder.
    const QString want_out = QString(expected_stdout).replace("<root>", root);
    const QString want_error = QString(expected_error).replace("<root>", root);
    bool ok = true;
    if (out != want_out) {
        std::cerr << "stdout was [" << out.toStdString() << "] not [" << want_out.toStdString() << "]\n";
        ok = false;
    }
    // Errors compare by prefix, as messages may go on after the path.
    if (!error.startsWith(want_error)) {
        std::cerr << "error was [" << error.toStdString() << "] not [" << want_error.toStdString() << "]\n";
        ok = false;
    }
    // Moves out of the folder before removing it, so the working folder does not point at a
    // removed folder.
    QDir::setCurrent(QDir::tempPath());
    dir.remove();
    // Failures in the child do not reach the parent, so the result travels as the exit code and
    // the stderr lines explain a non-zero one.
    std::exit(ok ? 0 : 1);
}
} // namespace

TEST_F(FirstUse, MissingSettingsWarnsThenFailsToRead)
{
    EXPECT_EXIT(expect_start_up({}, warning_line("settings.json", "<root>/settings.json"),
                                "settings.json: cannot read <root>/settings.json"),
                testing::ExitedWithCode(0), "");
}

TEST_F(FirstUse, SettingsNamingAMissingThemeGiveOnlyTheThemeWarning)
{
    // theme_name "dark" reads fine from settings, so the only warning and error concern
    // gui/themes/dark.json.
    EXPECT_EXIT(expect_start_up(R"({"theme_name": "dark"})",
                                warning_line("gui/themes/dark.json", "<root>/gui/themes/dark.json"),
                                "gui/themes/dark.json: cannot read <root>/gui/themes/dark.json"),
                testing::ExitedWithCode(0), "");
}

TEST_F(FirstUse, SettingsWithoutThemeNameFailOnThatKey)
{
    // Without theme_name no theme path can be built, so no warning is printed and the error names
    // that key.
    EXPECT_EXIT(expect_start_up(R"({"app_name": "x"})", "",
                                R"(settings.json: key "theme_name" missing)"),
                testing::ExitedWithCode(0), "");
}
