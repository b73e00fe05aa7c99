// The keys of settings.json the engine reads, each of the wrong type: one
// line naming the file, the key and the type it wants, whichever key it is
// and whoever reads it (the record, a render, the batch).
#include "engine/base/engine_error.h"
#include "engine/base/memory_budget.h"
#include "engine/record/make_dict.h"
#include "engine/settings/setting_switches.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Function;

namespace {

// Each case reuses the same settings.json, so Truncate keeps a shorter text from leaving the
// previous case's tail behind. The file is closed when `f` leaves scope, before any reader opens
// it. If the open fails, ASSERT_TRUE returns from this helper only, and the caller carries on.
void write(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

using Reader = std::function<void(const QString&)>;
// Each wrapper drops its reader's return value. The four readers return different types (a bool, a
// byte count, a map of makes), and this lets them share one std::function type in a single case
// table.
const Reader kTidy = [](const QString& p) { read_tidy_values(p); };
const Reader kStripGps = [](const QString& p) { read_strip_gps(p); };
const Reader kBudget = [](const QString& p) { read_memory_budget(p); };
const Reader kMakes = [](const QString& p) { read_make_dict(p); };

// Each case writes one key with a wrong-typed value and expects that key's reader to throw an
// EngineError. The message must be exactly the path, ": " and the text. For example,
// {"tidy_values": 1} must give `<path>: "tidy_values" must be true or false, not 1`. JSON strings
// are called "a text", arrays "a list", and other values are shown as written.
TEST(SettingsKeys, WrongTypeIsOneLineNamingTheKeyAndTheTypeItWants)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    const struct {
        const char* text;
        Reader read;
        const char* says;
    } cases[] = {
        {R"({"tidy_values": "true"})", kTidy, R"("tidy_values" must be true or false, not a text)"},
        {R"({"tidy_values": 1})", kTidy, R"("tidy_values" must be true or false, not 1)"},
        {R"({"tidy_values": null})", kTidy, R"("tidy_values" must be true or false, not null)"},
        {R"({"strip_gps": "yes"})", kStripGps, R"("strip_gps" must be true or false, not a text)"},
        {R"({"strip_gps": [true]})", kStripGps, R"("strip_gps" must be true or false, not a list)"},
        {R"({"render_memory_mb": "lots"})", kBudget,
         R"("render_memory_mb" must be a positive whole number of MiB, not a text)"},
        {R"({"render_memory_mb": true})", kBudget,
         R"("render_memory_mb" must be a positive whole number of MiB, not true)"},
        {R"({"render_memory_mb": 1.5})", kBudget,
         R"("render_memory_mb" must be a positive whole number of MiB, not 1.5)"},
        {R"({"make_dict": ["Canon"]})", kMakes, R"("make_dict" must be an object, not a list)"},
        {R"({"make_dict": {"Canon": "Canon", "NIKON": 7}})", kMakes,
         R"("make_dict"/"NIKON" must be a text, not 7)"},
    };
    // A reader that returns normally fails only its own case, and the loop goes on to the next.
    for (const auto& c : cases) {
        write(path, c.text);
        try {
            c.read(path);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EngineError& e) {
            // The comparison is exact, so nothing may come before the path or after the text, and
            // the message stays on one line.
            EXPECT_EQ(e.message(), path + QStringLiteral(": ") + QString::fromUtf8(c.says));
        }
    }
}

// The first file gives every key its right type. The second holds only an empty make_dict, which
// shows what absent keys fall back to.
TEST(SettingsKeys, RightTypesAndAbsentKeysRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    write(path, R"({"tidy_values": true, "strip_gps": false, "render_memory_mb": 64,
                   "make_dict": {"Canon": "Canon"}})");
    EXPECT_TRUE(read_tidy_values(path));
    EXPECT_FALSE(read_strip_gps(path));
    // The budget comes back in bytes: 64 MiB is 64 << 20 = 67108864.
    EXPECT_EQ(read_memory_budget(path), int64_t(64) << 20);
    EXPECT_EQ(read_make_dict(path).value(QStringLiteral("Canon")), QStringLiteral("Canon"));
    // With the other keys absent, both switches read as false and the budget reads as
    // kDefaultMemoryBudget.
    write(path, R"({"make_dict": {}})");
    EXPECT_FALSE(read_tidy_values(path));
    EXPECT_FALSE(read_strip_gps(path));
    EXPECT_EQ(read_memory_budget(path), kDefaultMemoryBudget);
}

// The command line says the same line and stops before any photo: `batch`
// with the exit code of a batch that did not run.
TEST(SettingsKeys, CommandLineStopsWithTheLine)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString photo = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Apple_iPhone_4.jpg");
    const QStringList record{QStringLiteral("record"), photo};
    const QStringList render{QStringLiteral("render"), photo, data.filePath(QStringLiteral("o.jpg"))};
    const QStringList batch{QStringLiteral("batch"), QStringLiteral("--out"), data.path(), photo};
    const struct {
        const char* settings;
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {R"({"make_dict": {"Apple": "Apple"}, "tidy_values": "true"})", record, 1,
         R"("tidy_values" must be true or false, not a text)"},
        {R"({"make_dict": {"Apple": "Apple"}, "tidy_values": "true"})", render, 1,
         R"("tidy_values" must be true or false, not a text)"},
        {R"({"make_dict": {"Apple": "Apple"}, "strip_gps": 1})", render, 1,
         R"("strip_gps" must be true or false, not 1)"},
        {R"({"make_dict": {"Apple": "Apple"}, "tidy_values": "true"})", batch, 2,
         R"("tidy_values" must be true or false, not a text)"},
        {R"({"make_dict": {"Apple": "Apple"}, "strip_gps": "no"})", batch, 2,
         R"("strip_gps" must be true or false, not a text)"},
        {R"({"make_dict": {"Apple": "Apple"}, "render_memory_mb": "lots"})", batch, 2,
         R"("render_memory_mb" must be a positive whole number of MiB, not a text)"},
        {R"({"make_dict": {"Apple": 1}})", batch, 2, R"("make_dict"/"Apple" must be a text, not 1)"},
    };
    for (const auto& c : cases) {
        write(data.filePath(QStringLiteral("settings.json")), c.settings);
        QProcess p;
        p.start(QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli")),
                QStringList{QStringLiteral("--data"), data.path()} + c.args);
        // A run that does not finish within 60 s ends the test at once rather than reading a
        // partial stderr.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.code) << c.args.first().toStdString() << ": " << err.toStdString();
        // Exactly one newline means stderr holds a single line.
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.says))) << err.toStdString();
        // The render's output path must not exist, which shows the run stopped before writing any
        // photo.
        EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("o.jpg"))));
    }
}

} // namespace
