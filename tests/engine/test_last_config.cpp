// The last-used configuration store: the literal form, the
// directory part of a path, config() and load_config(). Expected literal
// texts are Python's repr of the same values (checked against CPython 3).
#include "engine/base/engine_error.h"
#include "engine/base/output_path.h"
#include "engine/settings/last_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include "row_name.h"

namespace {

using Function::LastConfig;
using Function::Literal;
using Function::parse_literal;
using Function::to_literal;
namespace ck = Function::config_key;

// The exact text the defaults are written as. Other tests reuse it as a valid file to truncate,
// chop or edit, and its only 80 is the quality value.
const char* kDefaultLine
    = "{'last_config': {'path': './', 'quality': 80, 'font_path': './Source/Font', "
      "'font_file': '暂未选择字体', 'fontsize': 99, 'fontcolor': '#000000', 'out_path': '.'}}";

// Gives a UTF-8 std::string, so EXPECT_EQ compares against the UTF-8 char literals here and prints
// readable text on failure.
std::string u8(const QString& s) { return s.toStdString(); }

// Returns an empty array when the file cannot be opened, so a missing file and an empty one give
// the same result. Callers that need the difference check QFile::exists first.
QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a test with a fresh temporary data folder, which is not the working
// folder.
class InTempFolder : public ::testing::Test {
protected:
    // A temporary folder that failed to be created would make every later path meaningless, so the
    // test stops here.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Points the engine at the temporary folder; Config.ini is expected directly inside it, as
    // config_path() assumes.
    Function::DataRoot data() const { return Function::DataRoot(dir_.path()); }
    QString config_path() const { return QDir(dir_.path()).filePath(QStringLiteral("Config.ini")); }

    void write_config(const QByteArray& bytes) const
    {
        // Removed first: rewriting a file in place can force a slow flush.
        QFile::remove(config_path());
        QFile f(config_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QFile::write returns the count written, so a short write fails the helper instead of
        // silently leaving a partial file.
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray read_config() const { return file_bytes(config_path()); }

    // A new fixture and a new QTemporaryDir are made for each test, so each test starts with an
    // empty folder, removed again with the fixture.
    QTemporaryDir dir_;
};

// Checks both the stored literal and every typed accessor. A loader that returned the right raw
// value but wrong fallbacks, or the reverse, is caught.
void expect_defaults(const LastConfig& c)
{
    EXPECT_EQ(c.raw, LastConfig::default_literal());
    EXPECT_EQ(c.path(), QStringLiteral("./"));
    EXPECT_EQ(c.quality(), 80);
    EXPECT_EQ(c.font_path(), QStringLiteral("./Source/Font"));
    EXPECT_EQ(c.font_file(), QStringLiteral("暂未选择字体"));
    EXPECT_EQ(c.fontsize(), 99);
    EXPECT_EQ(c.fontcolor(), QStringLiteral("#000000"));
    EXPECT_EQ(c.out_path(), QStringLiteral("."));
}

// ------------------------------------------------------------ defaults

TEST(LastConfigDefaults, ExactDefaultLine)
{
    // The written line fixes the key order path, quality, font_path, font_file, fontsize,
    // fontcolor, out_path, and the ': ' and ', ' separators the writer uses.
    EXPECT_EQ(u8(to_literal(LastConfig::defaults().raw)), kDefaultLine);
    expect_defaults(LastConfig::defaults());
    EXPECT_EQ(Function::kNoFontChosen, QStringLiteral("暂未选择字体"));
}

TEST(LastConfigDefaults, DefaultLineParsesBackToTheDefaults)
{
    // Parsing the written line must give back the same literal, so writer and parser agree on the
    // default.
    const auto parsed = parse_literal(QString::fromUtf8(kDefaultLine));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, LastConfig::default_literal());
}

// ------------------------------------------------------- directory part

struct DirCase {
    const char* path;
    const char* dir;
};

class DirectoryPart : public ::testing::TestWithParam<DirCase> {};

// The head is taken up to the last slash, with trailing slashes stripped unless the head is
// slashes only. So 'a//b' gives 'a', but '//a' gives '//' and '///a' gives '///'.
TEST_P(DirectoryPart, PosixRules)
{
    EXPECT_EQ(u8(Function::directory_part(QString::fromUtf8(GetParam().path))), GetParam().dir);
}

// As Python's posixpath.dirname.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryPart,
    ::testing::Values(DirCase{"/a.jpg", "/"}, DirCase{"a.jpg", ""}, DirCase{"", ""},
                      DirCase{"/", "/"}, DirCase{"//", "//"}, DirCase{"//a", "//"},
                      DirCase{"///a", "///"}, DirCase{"/Photos/a.jpg", "/Photos"},
                      DirCase{"C:/Photos/a.jpg", "C:/Photos"}, DirCase{"C:/a.jpg", "C:"},
                      DirCase{"C:/Fonts/f.ttf", "C:/Fonts"}, DirCase{"/home/u/Photos/a.jpg", "/home/u/Photos"},
                      DirCase{"a/b/", "a/b"}, DirCase{"a//b", "a"}, DirCase{"a/b//c.jpg", "a/b"},
                      DirCase{"./a.jpg", "."}, DirCase{"../x/y.jpg", "../x"}, DirCase{"dir/", "dir"},
                      DirCase{"a\\b.jpg", ""} /* a backslash is no separator here */,
                      DirCase{"/照片/a.jpg", "/照片"}),
    qm_test::NameBy<&DirCase::path>());

// ------------------------------------------------------ literal writer

struct TextCase {
    QString text;
    const char* literal;
};

class TextLiteral : public ::testing::TestWithParam<TextCase> {};

// Checks both directions: the text is written as the expected literal, and that literal parses
// back to an equal text. This ensures every escape the writer emits is one the parser reads.
TEST_P(TextLiteral, WrittenAsPythonReprAndReadBack)
{
    const TextCase& c = GetParam();
    const QString written = to_literal(Literal::text(c.text));
    EXPECT_EQ(u8(written), c.literal);
    const auto back = parse_literal(written);
    ASSERT_TRUE(back) << c.literal;
    ASSERT_TRUE(back->is_text());
    EXPECT_EQ(back->as_text(), c.text) << c.literal;
}

// One code point, built by hand (QString::fromUcs4 would drop a U+FEFF).
QString ucs4(char32_t cp)
{
    // Code points in the Basic Multilingual Plane, U+FEFF included, become one QChar. Higher ones
    // are split into a high and a low surrogate, e.g. U+1F600 into the pair D83D DE00.
    if (!QChar::requiresSurrogates(cp))
        return QString(QChar(static_cast<char16_t>(cp)));
    const QChar pair[2] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(pair, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextLiteral,
    ::testing::Values(
        TextCase{"abc", "'abc'"}, TextCase{"", "''"}, TextCase{" ", "' '"},
        // Quote choice.
        TextCase{"it's", R"("it's")"}, TextCase{R"(say "hi")", R"('say "hi"')"},
        TextCase{R"(it's "x")", R"('it\'s "x"')"}, TextCase{R"(\')", R"("\\'")"},
        TextCase{"/home/o'brien/a.jpg", R"("/home/o'brien/a.jpg")"},
        // Escapes.
        TextCase{R"(a\b)", R"('a\\b')"}, TextCase{R"(C:\Fonts\f.ttf)", R"('C:\\Fonts\\f.ttf')"},
        TextCase{"t\tn\nr\r", R"('t\tn\nr\r')"}, TextCase{QString(QChar(0)), R"('\x00')"},
        TextCase{"\x01", R"('\x01')"}, TextCase{"\x1b", R"('\x1b')"}, TextCase{"\x7f", R"('\x7f')"},
        TextCase{ucs4(0x85), R"('\x85')"}, TextCase{ucs4(0xa0), R"('\xa0')"},
        TextCase{ucs4(0xad), R"('\xad')"}, TextCase{ucs4(0x200b), R"('\u200b')"},
        TextCase{ucs4(0x2028), R"('\u2028')"}, TextCase{ucs4(0x3000), R"('\u3000')"},
        TextCase{ucs4(0xe000), R"('\ue000')"}, TextCase{ucs4(0xfeff), R"('\ufeff')"},
        TextCase{ucs4(0x0378), R"('\u0378')"}, TextCase{ucs4(0xe0001), R"('\U000e0001')"},
        TextCase{ucs4(0x10ffff), R"('\U0010ffff')"},
        TextCase{QString(QChar(char16_t(0xd800))), R"('\ud800')"} /* lone surrogate */,
        // Non-ASCII printable characters are written as themselves.
        TextCase{"é", "'é'"}, TextCase{"暂未选择字体", "'暂未选择字体'"},
        TextCase{"/照片/a.jpg", "'/照片/a.jpg'"}, TextCase{ucs4(0x1f600), "'\xf0\x9f\x98\x80'"}),
    qm_test::NameBy<&TextCase::text>());

// Integers are written in decimal with a minus sign, the int64 minimum in full. Mapping keys are
// quoted by the text rules, so the key c' takes double quotes, and nested mappings use the same
// separators.
TEST(LiteralWriter, IntegersAndMappings)
{
    EXPECT_EQ(u8(to_literal(Literal::integer(80))), "80");
    EXPECT_EQ(u8(to_literal(Literal::integer(0))), "0");
    EXPECT_EQ(u8(to_literal(Literal::integer(-5))), "-5");
    EXPECT_EQ(u8(to_literal(Literal::integer(std::numeric_limits<std::int64_t>::min()))),
              "-9223372036854775808");
    EXPECT_EQ(u8(to_literal(Literal::mapping())), "{}");
    EXPECT_EQ(u8(to_literal(Literal::mapping(
                  {{"a", Literal::mapping({{"b", Literal::integer(1)}})}, {"c'", Literal::text("d")}}))),
              R"({'a': {'b': 1}, "c'": 'd'})");
}

// ------------------------------------------------------ literal parser

struct ParseCase {
    const char* text;
    bool ok;
    const char* rewritten; // to_literal of the parsed value when ok
};

class LiteralParser : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LiteralParser, Table)
{
    const ParseCase& c = GetParam();
    const auto parsed = parse_literal(QString::fromUtf8(c.text));
    // A parse must succeed exactly when the case says ok. When it does, writing the value again
    // gives the normal form, so spacing, quote style and escapes are compared after normalising.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(u8(to_literal(*parsed)), c.rewritten) << c.text;
    }
}

// Any Python whitespace, form feed and vertical tab included, is allowed between tokens. A space
// between a minus sign and its digits is also accepted.
INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, LiteralParser,
    ::testing::Values(
        ParseCase{"{'a': 1}", true, "{'a': 1}"}, ParseCase{"{'a':1}", true, "{'a': 1}"},
        ParseCase{"  {  'a'  :  1  }  ", true, "{'a': 1}"},
        ParseCase{"\t{\n'a'\r\n:\f1\v,\n\t'b' : 'x' }\n", true, "{'a': 1, 'b': 'x'}"},
        ParseCase{"{'last_config':{'path':'./','quality':80}}", true,
                  "{'last_config': {'path': './', 'quality': 80}}"},
        ParseCase{"{ }", true, "{}"}, ParseCase{"{}", true, "{}"},
        ParseCase{"{'a': - 5}", true, "{'a': -5}"}),
    qm_test::NameBy<&ParseCase::text>());

// Unknown escapes keep their backslash, so \q reads as two characters and is rewritten with a
// doubled backslash. \101 reads as A and \0 as NUL. A backslash before a newline drops both. A
// repeated key keeps its first position and its last value, as a Python dict does.
INSTANTIATE_TEST_SUITE_P(
    Texts, LiteralParser,
    ::testing::Values(
        ParseCase{R"({"a": "b"})", true, "{'a': 'b'}"},
        ParseCase{R"({'a': "it's"})", true, R"({'a': "it's"})"},
        ParseCase{R"({'a': 'it\'s'})", true, R"({'a': "it's"})"},
        ParseCase{R"({'a': "say \"hi\""})", true, R"({'a': 'say "hi"'})"},
        ParseCase{R"({'a': '\x41\u4e2d\U0001f600'})", true, "{'a': 'A中\xf0\x9f\x98\x80'}"},
        ParseCase{R"({'a': '\X41'})", true, R"({'a': '\\X41'})"} /* unknown escape kept */,
        ParseCase{R"({'a': '\q'})", true, R"({'a': '\\q'})"},
        ParseCase{R"({'a': '\101\0\7'})", true, R"({'a': 'A\x00\x07'})"},
        ParseCase{R"({'a': '\a\b\f\v'})", true, R"({'a': '\x07\x08\x0c\x0b'})"},
        ParseCase{"{'a': 'x\\\ny'}", true, "{'a': 'xy'}"} /* line continuation */,
        ParseCase{"{'a': 'raw\ttab'}", true, R"({'a': 'raw\ttab'})"},
        ParseCase{"{'a': '暂未选择字体'}", true, "{'a': '暂未选择字体'}"},
        ParseCase{"{'a': 1, 'a': 2, 'b': 3}", true, "{'a': 2, 'b': 3}"} /* as a Python dict */),
    qm_test::NameBy<&ParseCase::text>());

// Integers must fit in int64: 9223372036854775808 is one past the maximum and is rejected, while
// the minimum parses. Leading zeros are allowed only when every digit is zero. A plus sign,
// fractions, exponents, hex and underscores are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Integers, LiteralParser,
    ::testing::Values(ParseCase{"{'a': 0}", true, "{'a': 0}"}, ParseCase{"{'a': -0}", true, "{'a': 0}"},
                      ParseCase{"{'a': 00}", true, "{'a': 0}"},
                      ParseCase{"{'a': 9223372036854775807}", true, "{'a': 9223372036854775807}"},
                      ParseCase{"{'a': -9223372036854775808}", true, "{'a': -9223372036854775808}"},
                      ParseCase{"{'a': 9223372036854775808}", false},
                      ParseCase{"{'a': 99999999999999999999}", false},
                      ParseCase{"{'a': 007}", false}, ParseCase{"{'a': +5}", false},
                      ParseCase{"{'a': 1.5}", false}, ParseCase{"{'a': 1e3}", false},
                      ParseCase{"{'a': 0x10}", false}, ParseCase{"{'a': 1_000}", false}),
    qm_test::NameBy<&ParseCase::text>());

INSTANTIATE_TEST_SUITE_P(
    Malformed, LiteralParser,
    ::testing::Values(
        ParseCase{"", false}, ParseCase{"   ", false}, ParseCase{"{", false}, ParseCase{"}", false},
        ParseCase{"{'a': 1", false}, ParseCase{"{'a' 1}", false}, ParseCase{"{'a': }", false},
        ParseCase{"{'a': 1,}", false}, ParseCase{"{,}", false}, ParseCase{"{'a': 1 'b': 2}", false},
        ParseCase{"{a: 1}", false}, ParseCase{"{1: 2}", false}, ParseCase{"{{}: 2}", false},
        ParseCase{"{'a': [1]}", false}, ParseCase{"{'a': None}", false},
        ParseCase{"{'a': True}", false}, ParseCase{"{'a': (1)}", false},
        ParseCase{"{'a': 'b'} x", false}, ParseCase{"{'a': 'b'}}", false},
        ParseCase{"{'a': 'b'}{}", false}, ParseCase{"{'a': 'unterminated}", false},
        ParseCase{"{'a': 'b\"}", false}, ParseCase{"{'a': 'line\nbreak'}", false},
        ParseCase{"{'a': 'x' 'y'}", false}, ParseCase{"{'a': u'x'}", false},
        ParseCase{R"({'a': '\x4'})", false}, ParseCase{R"({'a': '\u12'})", false},
        ParseCase{R"({'a': '\U00110000'})", false}, ParseCase{R"({'a': '\N{DASH}'})", false},
        ParseCase{R"({'a': 'b\)", false}, ParseCase{"{'a': 1} # comment", false},
        ParseCase{"\xef\xbb\xbf{}x", false}),
    qm_test::NameBy<&ParseCase::text>());

TEST(LiteralParserLimits, DeepNestingIsRejectedNotACrash)
{
    // Nesting 100000 mappings deep must give an empty result rather than exhaust the stack, while
    // 50 levels still parse, so any depth limit lies between the two.
    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("{'a': ");
    deep += QStringLiteral("1");
    for (int i = 0; i < 100000; ++i)
        deep += u'}';
    EXPECT_FALSE(parse_literal(deep));

    QString fine;
    for (int i = 0; i < 50; ++i)
        fine += QStringLiteral("{'a': ");
    fine += QStringLiteral("1") + QString(50, u'}');
    EXPECT_TRUE(parse_literal(fine));
}

TEST(LiteralParserLimits, TopLevelTextOrIntegerParsesButIsNoMapping)
{
    // parse_literal accepts any single literal at top level. The top_level_text and
    // top_level_integer rows below check that load_config still gives the defaults for such files.
    auto t = parse_literal(u"'x'");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->is_text());
    auto i = parse_literal(u" 5 ");
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->is_integer());
}

// ------------------------------------------------------- make_config

TEST(MakeConfig, DirectoryPartsOfTheThreePaths)
{
    // The documented C:/ example, on POSIX paths.
    EXPECT_EQ(u8(to_literal(Function::make_config("/Photos/a.jpg", 90, "/Fonts/f.ttf", 120, "#ffffff",
                                                  "/Out/b.jpg"))),
              "{'last_config': {'path': '/Photos', 'quality': 90, 'font_path': '/Fonts', "
              "'font_file': '/Fonts/f.ttf', 'fontsize': 120, 'fontcolor': '#ffffff', "
              "'out_path': '/Out'}}");
    // Taken literally, C:/ paths too (POSIX has no drives: "C:/a.jpg" gives "C:").
    EXPECT_EQ(u8(to_literal(Function::make_config("C:/Photos/a.jpg", 80, "C:/Fonts/f.ttf", 99,
                                                  "#000000", "C:/Out/b.jpg"))),
              "{'last_config': {'path': 'C:/Photos', 'quality': 80, 'font_path': 'C:/Fonts', "
              "'font_file': 'C:/Fonts/f.ttf', 'fontsize': 99, 'fontcolor': '#000000', "
              "'out_path': 'C:/Out'}}");
    // A photo at the root keeps the separator.
    const Literal root = Function::make_config("/a.jpg", 80, "f.ttf", 99, "#000000", "b.jpg");
    // f.ttf and b.jpg hold no slash, so font_path and out_path come out as empty texts rather than
    // '.' or a default.
    const LastConfig c{root};
    EXPECT_EQ(c.path(), QStringLiteral("/"));
    EXPECT_EQ(c.font_path(), QString());
    EXPECT_EQ(c.out_path(), QString());
}

// ------------------------------------------------ config / load_config

TEST_F(InTempFolder, NoConfigFileGivesTheDefaults)
{
    // The fresh folder holds no Config.ini, so this checks the missing-file path, not the
    // malformed-file one.
    ASSERT_FALSE(QFile::exists(config_path()));
    expect_defaults(Function::load_config(data()));
}

TEST_F(InTempFolder, ConfigWritesOneUtf8LineAndLoadConfigReadsItBack)
{
    // config stores the directory parts of the photo and output paths. For the font it keeps the
    // full path as font_file and its directory as font_path.
    Function::config(data(), "/home/me/照片/a.jpg", 95, "/usr/share/fonts/f.ttf", 110, "#ff0000",
                     "/home/me/out/b.jpg");
    const QByteArray bytes = read_config();
    EXPECT_EQ(bytes.toStdString(),
              "{'last_config': {'path': '/home/me/照片', 'quality': 95, 'font_path': "
              "'/usr/share/fonts', 'font_file': '/usr/share/fonts/f.ttf', 'fontsize': 110, "
              "'fontcolor': '#ff0000', 'out_path': '/home/me/out'}}");
    EXPECT_FALSE(bytes.endsWith('\n'));
    EXPECT_FALSE(bytes.contains('\n'));

    const LastConfig c = Function::load_config(data());
    // raw equals what make_config builds from the same arguments, so loading returns the stored
    // literal rather than a rebuilt default.
    EXPECT_EQ(c.raw, Function::make_config("/home/me/照片/a.jpg", 95, "/usr/share/fonts/f.ttf", 110, "#ff0000",
                                           "/home/me/out/b.jpg"));
    EXPECT_EQ(c.path(), QStringLiteral("/home/me/照片"));
    EXPECT_EQ(c.quality(), 95);
    EXPECT_EQ(c.font_path(), QStringLiteral("/usr/share/fonts"));
    EXPECT_EQ(c.font_file(), QStringLiteral("/usr/share/fonts/f.ttf"));
    EXPECT_EQ(c.fontsize(), 110);
    EXPECT_EQ(c.fontcolor(), QStringLiteral("#ff0000"));
    EXPECT_EQ(c.out_path(), QStringLiteral("/home/me/out"));
}

struct RoundTripCase {
    QString photo, font, out;
};

class ConfigRoundTrip : public InTempFolder, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ConfigRoundTrip, LoadGivesWhatConfigWrote)
{
    const RoundTripCase& c = GetParam();
    // Quality 1 and font size -3 are stored and returned as written; nothing on this path clamps
    // them to a range.
    Function::config(data(), c.photo, 1, c.font, -3, "#123456", c.out);
    const LastConfig loaded = Function::load_config(data());
    EXPECT_EQ(loaded.raw, Function::make_config(c.photo, 1, c.font, -3, "#123456", c.out));
    EXPECT_EQ(loaded.font_file(), c.font);
    EXPECT_EQ(loaded.quality(), 1);
    EXPECT_EQ(loaded.fontsize(), -3);
    // Writing again replaces the file.
    Function::config(data(), "/x/y.jpg", 80, "f", 99, "#000000", "/z/w.jpg");
    EXPECT_EQ(Function::load_config(data()).path(), QStringLiteral("/x"));
}

// Each of these must survive the write and read: quotes, backslash, tab and newline in paths,
// non-ASCII names, bare names with empty directory parts, a lone surrogate and characters above
// U+FFFF. The lone surrogate can only survive as an escape, since UTF-8 cannot encode it.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigRoundTrip,
    ::testing::Values(RoundTripCase{"/a/b.jpg", "/f/g.ttf", "/o/p.jpg"},
                      RoundTripCase{"/o'brien/b.jpg", "/it's/g.ttf", "/o/p.jpg"},
                      RoundTripCase{R"(/say "hi"/b.jpg)", R"(/both ' and "/g.ttf)", "/o/p.jpg"},
                      RoundTripCase{R"(/back\slash/b.jpg)", "/tab\there/g.ttf", "/new\nline/p.jpg"},
                      RoundTripCase{"/照片/b.jpg", "/字体/微软雅黑.ttf", "/输出/p.jpg"},
                      RoundTripCase{"b.jpg", "g.ttf", "p.jpg"},
                      RoundTripCase{"/b.jpg", QString(QChar(char16_t(0xd800))) + "/g.ttf",
                                    QString::fromUcs4(U"/\U0001f600\u200b/p.jpg")}),
    qm_test::NameBy<&RoundTripCase::photo>());

struct FileCase {
    const char* name;
    QByteArray bytes;
};

class MalformedConfigFile : public InTempFolder, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MalformedConfigFile, GivesTheDefaults)
{
    // Each row must make load_config give the full defaults, not throw and not keep any partial
    // value.
    write_config(GetParam().bytes);
    expect_defaults(Function::load_config(data()));
}

// Rows cover a cut at 40 bytes, a missing final brace and a top-level text or integer. They also
// cover bytes \xff\xfe that are not valid UTF-8, JSON's null, and leading binary bytes. The last
// row repeats the line after a break, which is rejected though each line alone is valid.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedConfigFile,
    ::testing::Values(
        FileCase{"empty", QByteArray()}, FileCase{"blank", "  \n"},
        FileCase{"truncated", QByteArray(kDefaultLine).left(40)},
        FileCase{"missing_last_brace", QByteArray(kDefaultLine).chopped(1)},
        FileCase{"top_level_text", "'last_config'"}, FileCase{"top_level_integer", "80"},
        FileCase{"not_utf8", "{'last_config': {'path': '\xff\xfe'}}"},
        FileCase{"json_not_literal", R"({"last_config": {"quality": 80, "x": null}})"},
        FileCase{"binary", QByteArray("\x00\x01\x02{", 4)},
        FileCase{"two_lines", QByteArray(kDefaultLine) + "\n" + QByteArray(kDefaultLine)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InTempFolder, EveryTruncationOfAValidFileGivesTheDefaults)
{
    // Writes a real file first and checks that it loads, so the loop below is known to cut valid
    // content.
    Function::config(data(), "/p/a.jpg", 70, "/f/x.ttf", 90, "#abcdef", "/o/b.jpg");
    const QByteArray full = read_config();
    const LastConfig saved = Function::load_config(data());
    ASSERT_EQ(saved.quality(), 70);
    // A cut inside a multi-byte character is invalid UTF-8; any other cut
    // leaves an incomplete mapping. Both give the defaults.
    for (qsizetype n = 0; n < full.size(); ++n) {
        // n runs from 0, the empty file, to one byte short of the full file, and each prefix is
        // written fresh through write_config.
        write_config(full.left(n));
        const LastConfig c = Function::load_config(data());
        EXPECT_EQ(c.raw, LastConfig::default_literal()) << "cut at " << n;
    }
    // Writing the whole file back last shows the defaults came from the cuts, not from the folder
    // or the writer.
    write_config(full);
    EXPECT_EQ(Function::load_config(data()).raw, saved.raw);
}

TEST_F(InTempFolder, TrailingLineBreakAndBlanksAreAccepted)
{
    // 80 occurs once in the default line, as the quality, so replace changes only that value. The
    // trailing CR LF must then be skipped as blank.
    write_config(QByteArray(kDefaultLine).replace("80", "75") + "\r\n");
    EXPECT_EQ(Function::load_config(data()).quality(), 75);
}

// A file that parses but lacks keys or holds other types is returned
// unchanged in `raw`; the typed accessors give each such key's default.
struct PartialCase {
    // Each row gives the file text and the values path(), quality(), font_file() and fontsize()
    // must return for it.
    const char* name;
    const char* text;
    const char* path;
    int quality;
    const char* font_file;
    int fontsize;
};

class PartialConfigFile : public InTempFolder, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialConfigFile, RawUnchangedAccessorsFallBack)
{
    const PartialCase& c = GetParam();
    write_config(QByteArray(c.text));
    const LastConfig loaded = Function::load_config(data());
    // The file text is parsed here on its own so raw can be compared with it. The ASSERT stops the
    // row if its own text is not a valid literal.
    const auto parsed = parse_literal(QString::fromUtf8(c.text));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(loaded.raw, *parsed);
    EXPECT_EQ(u8(loaded.path()), c.path);
    EXPECT_EQ(loaded.quality(), c.quality);
    EXPECT_EQ(u8(loaded.font_file()), c.font_file);
    EXPECT_EQ(loaded.fontsize(), c.fontsize);
    // The keys nobody set fall back too.
    EXPECT_EQ(loaded.font_path(), QStringLiteral("./Source/Font"));
    EXPECT_EQ(loaded.out_path(), QStringLiteral("."));
    EXPECT_EQ(loaded.fontcolor(), QStringLiteral("#000000"));
}

// Fallback is per key. In int_out_of_range, 3000000000 does not fit an int, so quality gives 80
// and fontsize 99, yet font_file from the same mapping is still read. In wrong_types, the text
// '90' is not taken as a number.
INSTANTIATE_TEST_SUITE_P(
    Table, PartialConfigFile,
    ::testing::Values(
        PartialCase{"empty_mapping", "{}", "./", 80, "暂未选择字体", 99},
        PartialCase{"other_root_key", "{'config': {'quality': 10}}", "./", 80, "暂未选择字体", 99},
        PartialCase{"root_is_text", "{'last_config': 'x'}", "./", 80, "暂未选择字体", 99},
        PartialCase{"some_keys", "{'last_config': {'quality': 60, 'path': '/p'}}", "/p", 60,
                    "暂未选择字体", 99},
        PartialCase{"wrong_types",
                    "{'last_config': {'path': 5, 'quality': '90', 'font_file': {}, 'fontsize': 'x'}}",
                    "./", 80, "暂未选择字体", 99},
        PartialCase{"int_out_of_range",
                    "{'last_config': {'quality': 3000000000, 'fontsize': -3000000000, 'font_file': "
                    "'/f.ttf'}}",
                    "./", 80, "/f.ttf", 99},
        PartialCase{"extra_keys_kept",
                    "{'last_config': {'quality': 50, 'extra': 'e'}, 'other': 1}", "./", 50,
                    "暂未选择字体", 99}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InTempFolder, ConfigIniThatIsAFolder)
{
    // A folder named Config.ini can be neither read nor written as a file. So reading gives the
    // defaults and writing must throw an EngineError naming the file, with the folder left in
    // place.
    ASSERT_TRUE(QDir().mkdir(config_path()));
    expect_defaults(Function::load_config(data()));
    try {
        Function::config(data(), "/a.jpg", 80, "f.ttf", 99, "#000000", "/b.jpg");
        FAIL() << "writing over a folder should fail";
    } catch (const Function::EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Config.ini"))) << e.what();
    }
    EXPECT_TRUE(QFileInfo(config_path()).isDir());
    // No stray temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(InTempFolder, ConfigReplacesAnEarlierFileWhole)
{
    // The old content is 10000 bytes, far longer than the new line, so any tail left after the
    // write would show in the comparison. /a.jpg and /b.jpg give '/' and f.ttf gives an empty
    // font_path.
    write_config(QByteArray(10000, 'x'));
    Function::config(data(), "/a.jpg", 80, "f.ttf", 99, "#000000", "/b.jpg");
    EXPECT_EQ(read_config().toStdString(),
              "{'last_config': {'path': '/', 'quality': 80, 'font_path': '', 'font_file': "
              "'f.ttf', 'fontsize': 99, 'fontcolor': '#000000', 'out_path': '/'}}");
}

TEST_F(InTempFolder, TheFileLivesInTheDataFolderNotTheWorkingFolder)
{
    const QString working = QDir::current().absoluteFilePath(QStringLiteral("Config.ini"));
    ASSERT_NE(QFileInfo(working).absoluteFilePath(), QFileInfo(config_path()).absoluteFilePath());
    const QByteArray working_before = QFile::exists(working) ? file_bytes(working) : QByteArray("<none>");
    Function::config(data(), "/p/a.jpg", 70, "/f/x.ttf", 90, "#abcdef", "/o/b.jpg");
    EXPECT_EQ(Function::load_config(data()).quality(), 70);
    EXPECT_EQ(QFile::exists(working) ? file_bytes(working) : QByteArray("<none>"), working_before);

    // Another data folder has its own file, or none.
    QTemporaryDir other;
    expect_defaults(Function::load_config(Function::DataRoot(other.path())));
}

} // namespace
