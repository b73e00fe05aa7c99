// settings.json and the theme file, read as start-up reads them (every
// key through the typed accessors), and the engine's own settings reads.
// The input is the settings text, a NUL byte, then the theme text.
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/base/memory_budget.h"
#include "engine/record/make_dict.h"
#include "gui/core/json_settings.h"
#include "gui/core/json_themes.h"

#include <functional>

using namespace Function;

namespace {

// Aborts if the file cannot be opened or is written short, so a target never runs against a file
// left over from an earlier input.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// Only the two error types the readers raise for bad text are caught. Any other exception, or a
// crash, still reaches the fuzzer.
void attempt(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const StartupError&) {
    } catch (const EngineError&) {
    }
}

// The colour names looked up in the theme's app_color object, each one tried on its own.
const char* const kThemeKeys[] = {"dark_one", "dark_two", "dark_three", "dark_four", "bg_one", "bg_two",
                                  "bg_three", "text_foreground", "text_title", "text_description",
                                  "text_active", "context_color", "context_hover", "context_pressed",
                                  "icon_color", "icon_hover", "icon_pressed", "icon_active", "white", "pink",
                                  "green"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    // Relative paths such as settings.json and gui/themes resolve inside the scratch folder from
    // here on.
    if (!QDir::setCurrent(qm_fuzz::scratch()) || !QDir().mkpath(QStringLiteral("gui/themes")))
        std::abort();
    // The theme's location is fixed at first use, from this name.
    write(QStringLiteral("settings.json"), R"({"theme_name": "fuzz"})");
    (void)Themes::themes_path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first NUL byte splits the input. "{}\0{...}" gives "{}" as the settings and "{...}" as
    // the theme. Without a NUL, the whole input is the settings and the theme file is empty.
    const qsizetype cut = all.indexOf('\0');
    write(QStringLiteral("settings.json"), cut < 0 ? all : all.left(cut));
    write(QStringLiteral("gui/themes/fuzz.json"), cut < 0 ? QByteArray() : all.mid(cut + 1));

    // The Settings constructor is inside an attempt as well, since reading the file may throw.
    // Each key then has its own attempt, so one bad key does not hide the checks on the keys after
    // it.
    attempt([] {
        Settings s;
        attempt([&] { (void)s.text(QStringLiteral("app_name")); });
        attempt([&] { (void)s.boolean(QStringLiteral("custom_title_bar")); });
        attempt([&] { (void)s.size(QStringLiteral("startup_size")); });
        attempt([&] { (void)s.size(QStringLiteral("minimum_size")); });
        attempt([&] {
            const JsonView font = s.object(QStringLiteral("font"));
            (void)font.text(QStringLiteral("family"));
            (void)font.number(QStringLiteral("title_size"));
            (void)font.number(QStringLiteral("text_size"));
        });
        attempt([&] { (void)s.object(QStringLiteral("lef_menu_size")).integer(QStringLiteral("minimum")); });
        attempt([&] { (void)s.integer(QStringLiteral("left_menu_content_margins")); });
        // Both column objects are read with the same minimum and maximum pair.
        for (const char* column : {"left_column_size", "right_column_size"})
            attempt([&] {
                const JsonView v = s.object(QLatin1String(column));
                (void)v.integer(QStringLiteral("minimum"));
                (void)v.integer(QStringLiteral("maximum"));
            });
        attempt([&] { (void)s.integer(QStringLiteral("time_animation")); });
        attempt([&] { (void)s.text(QStringLiteral("copyright")); });
        attempt([&] { (void)s.text(QStringLiteral("version")); });
        attempt([&] { (void)s.text(QStringLiteral("theme_name")); });
    });
    attempt([] {
        Themes t;
        // If app_color fails, the outer attempt catches it and no colour lookup is made.
        const JsonView colours = t.object(QStringLiteral("app_color"));
        for (const char* key : kThemeKeys)
            attempt([&] { (void)colours.color(QLatin1String(key)); });
    });
    // The engine reads the same settings.json again through its own readers, separately from the
    // GUI's Settings.
    attempt([] { (void)read_make_dict(QStringLiteral("settings.json")); });
    attempt([] { (void)read_memory_budget(QStringLiteral("settings.json")); });
    return 0;
}
