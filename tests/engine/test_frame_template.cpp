// Frame templates as files: what a bad one is refused with, how a line is
// filled from the facts, and the person's folder beside the built-in ones.
#include "qt_print.h"

#include "engine/base/engine_error.h"
#include "engine/layout/fact_format.h"
#include "engine/layout/frame_style.h"
#include "engine/layout/frame_template.h"
#include "engine/record/photo_facts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Function;

namespace {

// One malformed-template row: `name` becomes the test's name, `json` is the whole file handed to
// the parser, and `line` is the exact message expected after the file-name prefix the test adds.
struct BadTemplate {
    const char* name;
    QByteArray json;
    const char* line; // after "bad.json: "
};

// The opening of one left slot up to its first line's "text" value. Rows append the text and close
// with `}]}]}`, so every fault built on it sits at slots[0].lines[0], the path their expected
// messages name.
const QByteArray kSlot = R"("slots": [{"place": "left", "lines": [{"text": )";

// Each row holds exactly one fault, so the message must name that fault and no other. Limits show
// up as off-by-one rows: five lines against a limit of 4, 201 characters against 200. TooLarge
// pads a valid object with 64 KiB of spaces, so its size is its only fault.
const BadTemplate kBad[] = {
    {"NotJson", "{\"id\": ", "not JSON: unterminated object at byte 7"},
    {"NotAnObject", "[1]", "not a JSON object"},
    {"NoId", R"({"name": "x"})", "\"id\" must be a text"},
    {"IdNotPlain", R"({"id": "My Id", "name": "x"})",
     "id \"My Id\" must be 1 to 40 lower-case letters, digits and -"},
    {"EmptyName", R"({"id": "x", "name": " "})", "\"name\" must hold 1 to 40 characters"},
    {"UnknownField", R"({"id": "x", "name": "x", "shadow": 1})", "unknown field \"shadow\""},
    {"UnknownLayout", R"({"id": "x", "name": "x", "layout": "grid"})",
     "\"layout\" must be slots, default or split"},
    {"CodeLayoutWithMargins", R"({"id": "x", "name": "x", "layout": "split", "margins": {}})",
     "unknown field \"margins\" for layout \"split\""},
    {"MarginOutOfRange", R"({"id": "x", "name": "x", "margins": {"bottom": 1.5}})",
     "\"margins.bottom\" is 1.5, outside 0 to 1"},
    {"MarginNotANumber", R"({"id": "x", "name": "x", "margins": {"top": "0.1"}})",
     "\"margins.top\" must be a number"},
    {"UnknownMargin", R"({"id": "x", "name": "x", "margins": {"inner": 0.1}})",
     "unknown field \"inner\" in margins"},
    {"NotAColour", R"({"id": "x", "name": "x", "background": "dark"})",
     "\"background\" is not a colour (#rrggbb): \"dark\""},
    {"BackgroundObjectField", R"({"id": "x", "name": "x", "background": {"blur": 3}})",
     "unknown field \"blur\" in background"},
    {"LogoPlace", R"({"id": "x", "name": "x", "logo": {"place": "top"}})",
     "\"logo.place\" must be none, left, center or right"},
    {"LogoTooSmall", R"({"id": "x", "name": "x", "logo": {"place": "left", "height": 0}})",
     "\"logo.height\" is 0, outside 0.05 to 1"},
    {"UnknownFact", R"({"id": "x", "name": "x", )" + kSlot + R"("{shutter}"}]}]})",
     "slots[0].lines[0]: \"{shutter}\" names \"shutter\", which is neither a fact nor one of its "
     "texts"},
    {"UndeclaredText", R"({"id": "x", "name": "x", )" + kSlot + R"("{film}"}]}]})",
     "slots[0].lines[0]: \"{film}\" names \"film\", which is neither a fact nor one of its texts"},
    {"OpenBrace", R"({"id": "x", "name": "x", )" + kSlot + R"("f/{aperture"}]}]})",
     "slots[0].lines[0]: \"f/{aperture\" has a \"{\" without its \"}\""},
    {"FormatOnAFactNotADate", R"({"id": "x", "name": "x", )" + kSlot + R"("{iso:%Y}"}]}]})",
     "slots[0].lines[0]: \"{iso:%Y}\": only the date takes a format"},
    {"UnknownDateCode", R"({"id": "x", "name": "x", )" + kSlot + R"("{date:%Q}"}]}]})",
     "slots[0].lines[0]: date format \"%Q\" has an unknown %-code"},
    {"LineField", R"({"id": "x", "name": "x", )" + kSlot + R"("{iso}", "weight": 700}]}]})",
     "unknown field \"weight\" in slots[0].lines[0]"},
    {"LineTooSmall", R"({"id": "x", "name": "x", )" + kSlot + R"("{iso}", "size": 0.001}]}]})",
     "\"slots[0].lines[0].size\" is 0.001, outside 0.02 to 1"},
    {"MissingFont", R"({"id": "x", "name": "x", )" + kSlot + R"("{iso}", "font": "nowhere.ttf"}]}]})",
     "font \"nowhere.ttf\" is missing"},
    {"TwoSlotsInOnePlace",
     R"({"id": "x", "name": "x", "slots": [{"place": "left", "lines": []}, {"place": "left", "lines": []}]})",
     "slots[1]: two slots in one place"},
    {"TooManyLines",
     R"({"id": "x", "name": "x", "slots": [{"place": "left", "lines": [{"text": "a"}, {"text": "b"},
       {"text": "c"}, {"text": "d"}, {"text": "e"}]}]})",
     "\"slots[0].lines\" holds more than 4 entries"},
    {"TextNameNotPlain", R"({"id": "x", "name": "x", "texts": ["Film"]})",
     "text name \"Film\" must be lower-case letters, digits and _"},
    {"LongText", R"({"id": "x", "name": "x", )" + kSlot + "\"" + QByteArray(201, 'a') + R"("}]}]})",
     "\"slots[0].lines[0].text\" is longer than 200 characters"},
    {"TooLarge", "{\"id\": \"x\", \"name\": \"x\"}" + QByteArray(64 * 1024, ' '), "larger than 64 KB"},
};

// Stateless fixture: each instance runs the one test below with one kBad row.
class MalformedTemplate : public ::testing::TestWithParam<BadTemplate> {};

} // namespace

// Each fault is one line that names the file and what is wrong with it.
TEST_P(MalformedTemplate, IsRefusedWithOneLineNamingTheFile)
{
    // `c` refers into the static kBad table, so the reference stays valid for the whole test.
    const BadTemplate& c = GetParam();
    try {
        // The return value is ignored: only the thrown error matters here, and the second argument
        // is the name that prefixes the message.
        parse_template(c.json, QStringLiteral("bad.json"));
        // ADD_FAILURE marks the test failed without leaving it; reaching this line means the bad
        // file was accepted.
        ADD_FAILURE() << "read without error";
    } catch (const EngineError& e) {
        // The whole message is compared, so any rewording in parse_template must be copied into
        // kBad. No table line holds a newline, so this also proves the error is a single line.
        EXPECT_EQ(e.message(), QStringLiteral("bad.json: ") + QString::fromUtf8(c.line));
    }
}

// One test per kBad row, named by the lambda from the row's `name`. gtest needs these names to be
// unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedTemplate, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadTemplate>& row) {
                             return std::string(row.param.name);
                         });

namespace {

// One fill case: `items` are the pieces of a template line, and `line` is the expected result once
// the pieces are joined by two spaces.
struct FillCase {
    const char* name;
    QStringList items;
    const char* line;
};

// Worked through EveryFact: {focal}=35 gives "35mm", then "f/2.8", "1/200s" and "ISO100", joined
// by "  ". In NothingLeft neither lens nor bias is set, so both items drop and the line is empty.
// In DateInAFormat, %Y.%m.%d gives 2023.01.05 and %% gives one literal %. Items without braces are
// kept as written.
const FillCase kFills[] = {
    {"EveryFact",
     {"{focal}mm", "f/{aperture}", "{exposure}s", "ISO{iso}"},
     "35mm  f/2.8  1/200s  ISO100"},
    // A missing fact leaves its item out with its label, and the gap with it.
    {"MissingFactLeavesItsItemOut", {"{model}", "{lens}", "ISO{iso}"}, "Model X  ISO100"},
    {"NothingLeft", {"{lens}", "{bias} EV"}, ""},
    {"DateInAFormat",
     {"{date:%Y.%m.%d}", "{date:%y/%m/%d %H:%M:%S %%}"},
     "2023.01.05  23/01/05 14:03:27 %"},
    {"OwnTextAndReplacedFact", {"{film}", "{artist}"}, "Portra 400  Someone Else"},
    {"PlainItemsStay", {"Shot on", "{model}"}, "Shot on  Model X"},
};

class FillLine : public ::testing::TestWithParam<FillCase> {};

} // namespace

TEST_P(FillLine, FillsItsItemsFromTheFacts)
{
    // The record starts empty and gets only the facts the table uses; lens and bias stay unset for
    // the missing-fact rows.
    PhotoRecord r = PhotoRecord::empty();
    r.set(key::model, QStringLiteral("Model X"));
    r.set(key::aperture, QStringLiteral("2.8"));
    r.set(key::exposure, QStringLiteral("1/200"));
    r.set(key::iso, QStringLiteral("100"));
    r.set(key::focal, QStringLiteral("35"));
    r.set(key::artist, QStringLiteral("Someone"));
    // The date is in colon form. The DateInAFormat row expects it read as year 2023, month 01, day
    // 05, 14:03:27.
    r.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
    // with_texts returns a new record carrying the named texts. "artist" also names a fact, so
    // this row shows that the record's own text wins over the fact.
    r = with_texts(r,
                   {{QStringLiteral("film"), QStringLiteral("Portra 400")},
                    {QStringLiteral("artist"), QStringLiteral("Someone Else")}});
    // The facts are derived once from the record, before the lookup below searches them.
    const PhotoFacts facts = photo_facts(r, std::nullopt);
    // The lookup tries the record's own value for the key first, then the derived facts in order,
    // then falls back to an empty QString. An empty result is how a missing fact reaches
    // fill_line, which then drops that item.
    const FactValue value = [&](const QString& key) {
        // Checked first, so {artist} yields "Someone Else" rather than the fact's "Someone".
        if (const QString own = r.value(key); !own.isEmpty())
            return own;
        // This is a linear search over key and value pairs, and the first match wins.
        for (const auto& [k, v] : facts)
            if (k == key)
                return v;
        return QString();
    };
    // The two-space separator is the gap that appears between items in every expected line.
    EXPECT_EQ(fill_line(GetParam().items, QStringLiteral("  "), value),
              QString::fromUtf8(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Cases, FillLine, ::testing::ValuesIn(kFills),
                         [](const ::testing::TestParamInfo<FillCase>& row) {
                             return std::string(row.param.name);
                         });

// Only styles whose origin is "built in" are collected, so templates in a person's folder cannot
// change this list.
TEST(FrameTemplates, BuiltInOnesComeFirstInTheirOrder)
{
    QStringList ids;
    for (const FrameStyle& s : frame_styles())
        if (s.origin == QLatin1String("built in"))
            ids << QLatin1String(s.id);
    // Both the set and the order are fixed: frame_styles must list the built-in styles first, in
    // this order.
    EXPECT_EQ(ids, (QStringList{"default", "split", "even", "dark", "centered", "text"}));
    // Comparing addresses proves both names resolve to the same FrameStyle object that find_style
    // returns by reference.
    EXPECT_EQ(&find_style(QStringLiteral("居中")), &find_style(QStringLiteral("centered")));
}

namespace {

// A per-user folder of the test's own.
class UserTemplates : public ::testing::Test {
protected:
    // Points XDG_DATA_HOME at a fresh temporary folder, so the templates read come only from
    // folder(). The variable's earlier state is saved for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Kept apart from saved_ because qgetenv gives empty bytes both when the variable is unset
        // and when it is set to empty.
        had_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        saved_ = qgetenv("XDG_DATA_HOME");
        // encodeName turns the path into the local 8-bit bytes the environment holds.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
        // mkpath creates both nested folders; the test stops here if it cannot.
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    // Restores the environment exactly, so later tests see what was there before. The temporary
    // folder is removed by dir_'s destructor.
    void TearDown() override
    {
        if (had_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // Expected origins and problem lines are built from this path, so it must match where the
    // templates are read from.
    QString folder() const { return dir_.path() + QStringLiteral("/quillmark/templates"); }
    // Truncate lets a second write replace the file's content, which the reload test depends on. A
    // fatal ASSERT inside this helper returns only from the helper.
    void write(const QString& name, const QByteArray& json) const
    {
        QFile f(folder() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }
    // Collects the ids of templates read from the folder; refused files never appear here.
    static QStringList own_ids()
    {
        QStringList ids;
        for (const FrameStyle& s : frame_styles())
            if (s.origin != QLatin1String("built in"))
                ids << QLatin1String(s.id);
        return ids;
    }

    QTemporaryDir dir_;
    bool had_ = false;
    QByteArray saved_;
};

} // namespace

// A bad file is refused on its own line; the good ones stay usable.
TEST_F(UserTemplates, AppearBesideTheBuiltInOnesAndABadOneIsNamed)
{
    // The file declares the text "film" before using {film}, which the UndeclaredText row shows is
    // required.
    write(QStringLiteral("mine.json"), R"({"id": "mine", "name": "Mine", "texts": ["film"],
        "slots": [{"place": "left", "lines": [{"text": "{film}"}]}]})");
    // The JSON stops after "name":, so the file cannot be parsed.
    write(QStringLiteral("broken.json"), R"({"id": "broken", "name": )");
    // The JSON is valid, but its name "默认" is expected to be refused as already taken by another
    // template.
    write(QStringLiteral("clash.json"), R"({"id": "clash", "name": "默认"})");
    // Both refused files are left out while "mine" still loads: one bad file does not stop the
    // others.
    EXPECT_EQ(own_ids(), QStringList{QStringLiteral("mine")});
    // The lookup here uses the display name "Mine" rather than the id.
    const FrameStyle& mine = find_style(QStringLiteral("Mine"));
    // A user template's origin is the full path of its file, unlike the "built in" marker.
    EXPECT_EQ(mine.origin, folder() + QStringLiteral("/mine.json"));
    EXPECT_EQ(mine.texts, QStringList{QStringLiteral("film")});
    EXPECT_TRUE(style_names().contains(QStringLiteral("Mine")));

    // One line per refused file, expected with broken.json first and clash.json second.
    const QStringList problems = template_problems();
    // On failure the problems are printed, one per line.
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    // Only the prefix is checked, since the parser's wording after "not JSON" is not pinned down
    // here.
    EXPECT_TRUE(problems[0].startsWith(folder() + QStringLiteral("/broken.json: not JSON")));
    EXPECT_EQ(problems[1],
              folder() +
                  QStringLiteral("/clash.json: id or name \"默认\" is taken by another template"));
    // Asked for by its file's name, the refused one says why.
    try {
        // The broken file's id cannot be read, so "broken" can only match its file name.
        find_style(QStringLiteral("broken"));
        ADD_FAILURE() << "a refused template was found";
    } catch (const EngineError& e) {
        // The thrown message is the same line that template_problems reports.
        EXPECT_EQ(e.message(), problems[0]);
    }
}

TEST_F(UserTemplates, AFileChangedOnDiskIsReadAgainAndOneGoneLeaves)
{
    // The first version of the file, read by the find_style call below.
    write(QStringLiteral("mine.json"), R"({"id": "mine", "name": "Mine"})");
    // The reference is held across the rewrite to check that it stays valid.
    const FrameStyle& before = find_style(QStringLiteral("mine"));
    // Same file, new content; nothing is reloaded explicitly before the next lookup.
    write(QStringLiteral("mine.json"), R"({"id": "mine", "name": "Mine, changed"})");
    // The new name is seen by the next lookup.
    EXPECT_EQ(find_style(QStringLiteral("mine")).display_name(), QStringLiteral("Mine, changed"));
    // What was handed out before stays readable.
    EXPECT_EQ(before.display_name(), QStringLiteral("Mine"));
    // Deletes the file, so the next listing must drop its template.
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/mine.json")));
    EXPECT_TRUE(own_ids().isEmpty());
    // An id that no longer exists is an EngineError, not an empty style.
    EXPECT_THROW(find_style(QStringLiteral("mine")), EngineError);
}
