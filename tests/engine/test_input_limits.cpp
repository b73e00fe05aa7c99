// Every small outside input has a ceiling, met before it is parsed or
// inflated, and a font that cannot be loaded names itself.
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"
#include "engine/settings/last_config.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace Function;
using namespace render_fixture;

namespace {

// Encodes a grayscale image of the given size, filled with one value, as PNG bytes in memory. A
// uniform fill compresses well, so the file can be small while the decoded pixel count is large.
QByteArray png_of(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_Grayscale8);
    img.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Just over the logo ceiling, and a real image: only the ceiling keeps it
// from being inflated.
const QSize kHugeLogo(4100, 4100);

// A full, valid Config.ini line with quality 42, so a loaded quality of 42 shows the file was read
// and 80 shows the defaults. Padding it with kMaxConfigBytes - size() trailing spaces lands
// exactly on the ceiling. Padding it with kMaxConfigBytes spaces goes over the ceiling by the
// line's own length.
const QByteArray kConfigLine = "{'last_config': {'path': './', 'quality': 42, 'font_path': './Source/Font', "
                               "'font_file': 'x.ttf', 'fontsize': 99, 'fontcolor': '#000000', 'out_path': '.'}}";

// Render uses a photo recorded with the make TestMake. RenderUnknownMake uses the make Nobody
// instead. LoadConfig only reads Config.ini and renders nothing.
enum class Act { Render, RenderUnknownMake, LoadConfig };
// Fails expects an EngineError and no output file. FallbackLogo expects the fallback logo's colour
// in the rendered image. Quality42 and Defaults apply only to LoadConfig and expect quality 42 or
// 80.
enum class Outcome { Fails, FallbackLogo, Quality42, Defaults };

struct LimitCase {
    std::string name;
    // Made when the case runs, not when the table is built: some are large.
    std::vector<std::pair<QString, std::function<QByteArray()>>> files; // relative to the data folder
    QString font;                                      // empty: the fixed font
    Act act;
    Outcome outcome;
    QString error; // for Fails: a text the error holds
};

// Lets gtest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class InputLimits : public RenderTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InputLimits, Table)
{
    const LimitCase& c = GetParam();
    // Writes every listed file, relative to the fixture's data folder, before the act. The
    // missing-font case lists none, so its font path points at nothing.
    for (const auto& [name, make] : c.files)
        qm_fixture::write_file(dir_.path(), name, make());
    // Only the font cases replace the fixture's font, with a path inside the data folder.
    if (!c.font.isEmpty())
        font_ = path(c.font);

    if (c.act == Act::LoadConfig) {
        const LastConfig loaded = load_config(data());
        // Outcome::Defaults maps to 80, the default quality, because every outcome other than
        // Quality42 takes the right-hand value.
        EXPECT_EQ(loaded.quality(), c.outcome == Outcome::Quality42 ? 42 : 80);
        return;
    }
    const QString src = photo(QStringLiteral("p.jpg"), 1500, 1000);
    const PhotoRecord r = record(c.act == Act::RenderUnknownMake ? QStringLiteral("Nobody") : QStringLiteral("TestMake"));
    if (c.outcome == Outcome::Fails) {
        try {
            render(src, r);
            FAIL() << "rendered";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(c.error)) << e.what();
        }
        // A failed render must leave no out.jpg behind, not even a partial one.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
        return;
    }
    const QImage out(render(src, r));
    bool blue = false;
    // Searches from row 1000, the source photo's height, over the left third of the width, and
    // stops at the first pixel near kFallbackLogo.
    for (int y = 1000; y < out.height() && !blue; ++y)
        for (int x = 0; x < out.width() / 3 && !blue; ++x)
            blue = near(out.pixel(x, y), kFallbackLogo);
    EXPECT_TRUE(blue) << "the fallback logo is not drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputLimits,
    ::testing::Values(
        LimitCase{"settings_over_the_ceiling",
                  {{QStringLiteral("settings.json"),
                    [] { return R"({"make_dict": {"TestMake": "Test"}})" + QByteArray(kMaxSettingsBytes, ' '); }}},
                  {}, Act::Render, Outcome::Fails, QStringLiteral("more than a settings file may hold")},
        LimitCase{"config_ini_at_the_ceiling_is_read",
                  {{QStringLiteral("Config.ini"),
                    [] { return kConfigLine + QByteArray(kMaxConfigBytes - kConfigLine.size(), ' '); }}},
                  {}, Act::LoadConfig, Outcome::Quality42, {}},
        LimitCase{"config_ini_over_the_ceiling_gives_the_defaults",
                  {{QStringLiteral("Config.ini"), [] { return kConfigLine + QByteArray(kMaxConfigBytes, ' '); }}},
                  {}, Act::LoadConfig, Outcome::Defaults, {}},
        LimitCase{"make_logo_over_the_ceiling_gives_the_fallback_logo",
                  {{QStringLiteral("Source/Logo/Test.png"), [] { return png_of(kHugeLogo, Qt::red); }}},
                  {}, Act::Render, Outcome::FallbackLogo, {}},
        LimitCase{"fallback_logo_over_the_ceiling_fails_naming_it",
                  {{QStringLiteral("Source/Logo/Koadk.png"), [] { return png_of(kHugeLogo, Qt::blue); }}},
                  {}, Act::RenderUnknownMake, Outcome::Fails, QStringLiteral("Source/Logo/Koadk.png")},
        LimitCase{"font_of_random_bytes_fails_naming_it",
                  {{QStringLiteral("junk.ttf"), [] { return QByteArray(4096, '\x5a'); }}},
                  QStringLiteral("junk.ttf"), Act::Render, Outcome::Fails, QStringLiteral("junk.ttf")},
        LimitCase{"empty_font_fails_naming_it", {{QStringLiteral("empty.ttf"), [] { return QByteArray(); }}},
                  QStringLiteral("empty.ttf"), Act::Render, Outcome::Fails, QStringLiteral("empty.ttf")},
        LimitCase{"missing_font_fails_naming_it", {}, QStringLiteral("nowhere.ttf"), Act::Render, Outcome::Fails,
                  QStringLiteral("nowhere.ttf")}),
    [](const ::testing::TestParamInfo<LimitCase>& row) { return row.param.name; });

} // namespace
