// get_exif on JPEG fixtures whose tags each case chooses.
#include "engine/base/engine_error.h"
#include "engine/record/exif_record.h"

#include "exif_fixture.h"

#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2 0.27's std::auto_ptr

namespace {

using namespace qm_fixture;
namespace key = Function::key;
using Function::EngineError;
using Function::PhotoRecord;

using Expected = std::vector<std::pair<QString, QString>>;

struct RecordCase {
    std::string name;
    // When false, the EXIF holds only what the edit writes; the only_exposure row uses this to
    // show that every other entry reads "None".
    bool typical_base; // start from set_typical_tags, else from no tags
    // Applied after the base tags, so it can overwrite or remove them. Rows such as "present" and
    // "typical" pass nullptr; the test checks the edit before calling it, so those rows keep the
    // base unchanged.
    ExifEdit edit;
    // Chooses which half of the test body runs: true compares entries against expected, false
    // expects an EngineError whose message contains reason.
    bool ok;
    Expected expected; // entries to check when ok
    std::string reason; // a word the error text must hold when !ok
};

// Lets gtest print a parameter by its row name instead of dumping the struct's bytes when a case
// fails.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Gives each instantiated test its row name as a suffix. gtest accepts only letters, digits and
// underscores in these names, so rows read "1_200" rather than "1/200", and names must not repeat
// within one suite.
std::string case_name(const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; }

// Lists every entry on its own line with the value in quotes, so trailing blanks and empty values
// can be seen in failure output.
std::string show(const PhotoRecord& r)
{
    std::string s;
    for (const auto& e : r.entries())
        s += "  " + e.first.toStdString() + " = '" + e.second.toStdString() + "'\n";
    return s;
}

// Builds a passing row with an empty reason. typical defaults to true, so most rows change just
// one or two tags of the typical set.
RecordCase ok(std::string name, ExifEdit edit, Expected expected, bool typical = true)
{
    return {std::move(name), typical, std::move(edit), true, std::move(expected), {}};
}

// Builds a failing row with no expected entries; reason is matched as a substring of the error
// message.
RecordCase fails(std::string name, ExifEdit edit, std::string reason, bool typical = true)
{
    return {std::move(name), typical, std::move(edit), false, {}, std::move(reason)};
}

// Exif.Photo keys live in the Exif sub-directory and Exif.Image keys in the primary directory. The
// missing_from_otherwise_full_exif row depends on that split, since ExposureTime is only read from
// the Exif sub-directory.
const char* kExposure = "Exif.Photo.ExposureTime";
const char* kFNumber = "Exif.Photo.FNumber";
const char* kBias = "Exif.Photo.ExposureBiasValue";
const char* kFocal = "Exif.Photo.FocalLength";
const char* kLens = "Exif.Photo.LensModel";
const char* kIso = "Exif.Photo.ISOSpeedRatings";
const char* kMake = "Exif.Image.Make";
const char* kModel = "Exif.Image.Model";
const char* kArtist = "Exif.Image.Artist";
const char* kDate = "Exif.Photo.DateTimeOriginal";

// Each helper returns a lambda that captures its arguments by value, so the closure outlives the
// call and can sit in the parameter table. The rational is written as given: exposure(10, 2000)
// stores 10/2000, and the row expects get_exif to reduce it to "1/200".
ExifEdit exposure(std::uint32_t n, std::uint32_t d)
{
    return [=](Exiv2::ExifData& e) { set_urational(e, kExposure, n, d); };
}
ExifEdit aperture(std::uint32_t n, std::uint32_t d)
{
    return [=](Exiv2::ExifData& e) { set_urational(e, kFNumber, n, d); };
}
ExifEdit bias(std::int32_t n, std::int32_t d)
{
    // A signed rational is the only way to store a negative part. Both -1/3 and 1/-3 are written
    // this way, and both rows expect "-0.3333333333333333".
    return [=](Exiv2::ExifData& e) { set_srational(e, kBias, n, d); };
}
ExifEdit focal(std::uint32_t n, std::uint32_t d)
{
    return [=](Exiv2::ExifData& e) { set_urational(e, kFocal, n, d); };
}
// Removes each listed key in turn; the rows list keys that the typical base wrote.
ExifEdit removed(std::vector<const char*> keys)
{
    return [=](Exiv2::ExifData& e) {
        for (const char* k : keys)
            remove_tag(e, k);
    };
}
// With nul false the text is stored without a terminating NUL, which the no_terminating_nul row
// relies on.
ExifEdit ascii(const char* k, std::string text, bool nul = true)
{
    return [=](Exiv2::ExifData& e) { set_ascii(e, k, text, nul); };
}
// Runs a and then b on the same data, so b sees a's result. For example, removed({kLens}) followed
// by bias(0, 1) leaves no lens and a bias of 0, giving the lens entry the prefix followed by "0".
ExifEdit both(ExifEdit a, ExifEdit b)
{
    return [=](Exiv2::ExifData& e) {
        a(e);
        b(e);
    };
}

// Every test instance gets its own temporary directory, deleted with the fixture, so the fixed
// file name case.jpg never clashes between rows.
class GetExif : public ::testing::TestWithParam<RecordCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(GetExif, Table)
{
    const RecordCase& c = GetParam();
    // Creating the temporary directory can fail; the assertion stops before a file is written into
    // an invalid path.
    ASSERT_TRUE(dir.isValid());
    // Writes a 32 x 24 JPEG; the callback fills its ExifData before encoding, base tags first and
    // then the row's edit.
    const QString path = write_jpeg_with_exif(dir.path(), QStringLiteral("case.jpg"), 32, 24,
                                              [&](Exiv2::ExifData& exif) {
                                                  if (c.typical_base)
                                                      set_typical_tags(exif);
                                                  if (c.edit)
                                                      c.edit(exif);
                                              });
    // For a failing row, the message must name the file and the reason, and the in-memory read
    // must fail with the very same message.
    if (!c.ok) {
        try {
            const PhotoRecord r = Function::get_exif(path);
            // FAIL returns from the test function, so reaching this line means get_exif returned
            // instead of throwing.
            FAIL() << "expected a failure, got a record:\n" << show(r);
        } catch (const EngineError& e) {
            // Even when the reason is present, the path must appear so a batch of files can be
            // told apart.
            EXPECT_TRUE(e.message().contains(path)) << "error does not name the file: " << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromStdString(c.reason)))
                << "error does not say '" << c.reason << "': " << e.what();
            // The same failure from the bytes in memory.
            try {
                // This overload takes the bytes and the path. The path is there for the message,
                // which is why the two messages can be required to be equal.
                Function::get_exif(read_file(path), path);
                ADD_FAILURE() << "no failure from the bytes";
            } catch (const EngineError& m) {
                EXPECT_EQ(m.message(), e.message());
            }
        }
        // Failing rows end here, so the passing checks below never run on them.
        return;
    }
    // Declared before the try block because FAIL inside the catch returns, leaving r unused on
    // failure.
    PhotoRecord r;
    try {
        r = Function::get_exif(path);
    } catch (const EngineError& e) {
        FAIL() << "unexpected failure: " << e.what();
    }
    // Always the ten keys, in order.
    ASSERT_EQ(r.entries().size(), 10);
    // The record always has the keys in PhotoRecord::keys() order, whatever tags the file holds;
    // tags that are absent appear with the value "None".
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.entries()[i].first, PhotoRecord::keys()[i]);
    // Only the keys a row lists are compared; the other entries come from the base tags and are
    // covered by the "typical" row.
    for (const auto& [k, v] : c.expected)
        EXPECT_EQ(r.value(k).toStdString(), v.toStdString()) << "key " << k.toStdString() << "\n"
                                                              << show(r);
    // Reading the same bytes from memory must give a record equal under PhotoRecord's ==, not only
    // the listed values.
    EXPECT_EQ(Function::get_exif(read_file(path), path), r) << "from the bytes in memory";
}

// Exposure time: the number text when 1 or more, else the printable text.
INSTANTIATE_TEST_SUITE_P(
    Exposure, GetExif,
    ::testing::Values(
        ok("1_200", exposure(1, 200), {{key::exposure, "1/200"}}),
        ok("10_2000_reduced", exposure(10, 2000), {{key::exposure, "1/200"}}),
        ok("2", exposure(2, 1), {{key::exposure, "2"}}),
        ok("4_2_is_integer_2", exposure(4, 2), {{key::exposure, "2"}}),
        ok("5_2", exposure(5, 2), {{key::exposure, "2.5"}}),
        ok("3_2", exposure(3, 2), {{key::exposure, "1.5"}}),
        ok("1", exposure(1, 1), {{key::exposure, "1"}}),
        ok("0", exposure(0, 1), {{key::exposure, "0"}}),
        ok("0_7", exposure(0, 7), {{key::exposure, "0"}}),
        ok("10_29", exposure(10, 29), {{key::exposure, "10/29"}}),
        ok("30", exposure(30, 1), {{key::exposure, "30"}}),
        ok("as_short_integer",
           [](Exiv2::ExifData& e) { set_ushort(e, kExposure, 2); }, {{key::exposure, "2"}}),
        ok("as_ascii_ratio", ascii(kExposure, "1/60"), {{key::exposure, "1/60"}}),
        ok("as_ascii_ratio_above_one", ascii(kExposure, "13/2"), {{key::exposure, "6.5"}}),
        ok("signed_negative",
           [](Exiv2::ExifData& e) { set_srational(e, kExposure, -1, 2); }, {{key::exposure, "-1/2"}}),
        ok("only_exposure", exposure(1, 60),
           {{key::make, "None"}, {key::model, "None"}, {key::lens, "曝光补偿:None"},
            {key::aperture, "None"}, {key::exposure, "1/60"}, {key::iso, "None"},
            {key::focal, "None"}, {key::bias, "None"}, {key::artist, "None"},
            {key::datetime, "None"}},
           false),
        fails("missing", removed({kExposure}), "ExposureTime"),
        fails("missing_from_otherwise_full_exif",
              both(removed({kExposure}), [](Exiv2::ExifData& e) {
                  // A tag under the same name in the primary directory does not count as the
                  // exposure time, so the read still fails naming ExposureTime.
                  set_urational(e, "Exif.Image.ExposureTime", 1, 200); // IFD0, not Exif IFD
              }),
              "ExposureTime"),
        fails("zero_denominator", exposure(1, 0), "ExposureTime"),
        fails("zero_over_zero", exposure(0, 0), "ExposureTime"),
        fails("ascii_not_a_number", ascii(kExposure, "1/60 s"), "ExposureTime"),
        fails("empty_ascii", ascii(kExposure, ""), "ExposureTime"),
        fails("two_values",
              [](Exiv2::ExifData& e) { set_urationals(e, kExposure, {{1, 200}, {1, 100}}); },
              "[1/200, 1/100]")),
    case_name);

// Aperture: the number text of the parsed value.
INSTANTIATE_TEST_SUITE_P(
    Aperture, GetExif,
    ::testing::Values(ok("28_5", aperture(28, 5), {{key::aperture, "5.6"}}),
                      ok("28_10", aperture(28, 10), {{key::aperture, "2.8"}}),
                      ok("8", aperture(8, 1), {{key::aperture, "8"}}),
                      ok("80_10_is_integer", aperture(80, 10), {{key::aperture, "8"}}),
                      ok("7_5", aperture(7, 5), {{key::aperture, "1.4"}}),
                      ok("283_50", aperture(283, 50), {{key::aperture, "5.66"}}),
                      ok("0", aperture(0, 1), {{key::aperture, "0"}}),
                      ok("missing", removed({kFNumber}), {{key::aperture, "None"}}),
                      fails("zero_denominator", aperture(28, 0), "FNumber"),
                      fails("zero_over_zero", aperture(0, 0), "FNumber"),
                      fails("ascii_f_number", ascii(kFNumber, "f/2.8"), "FNumber")),
    case_name);

// Compensation: the number text of the parsed value.
INSTANTIATE_TEST_SUITE_P(
    Compensation, GetExif,
    ::testing::Values(
        ok("minus_1_3", bias(-1, 3), {{key::bias, "-0.3333333333333333"}}),
        ok("2_3", bias(2, 3), {{key::bias, "0.6666666666666666"}}),
        ok("0", bias(0, 1), {{key::bias, "0"}}),
        ok("0_10", bias(0, 10), {{key::bias, "0"}}),
        ok("minus_7_10", bias(-7, 10), {{key::bias, "-0.7"}}),
        ok("7_10", bias(7, 10), {{key::bias, "0.7"}}),
        ok("minus_2", bias(-2, 1), {{key::bias, "-2"}}),
        ok("minus_in_denominator", bias(1, -3), {{key::bias, "-0.3333333333333333"}}),
        ok("5_3", bias(5, 3), {{key::bias, "1.6666666666666667"}}),
        ok("missing", removed({kBias}), {{key::bias, "None"}}),
        fails("zero_denominator", bias(1, 0), "ExposureBiasValue"),
        fails("four_shorts",
              [](Exiv2::ExifData& e) { set_ushorts(e, kBias, {36, 0, 18, 0}); },
              "[36, 0, 18, 0]")),
    case_name);

// Focal length: the printable text as is.
INSTANTIATE_TEST_SUITE_P(
    Focal, GetExif,
    ::testing::Values(ok("183_10", focal(183, 10), {{key::focal, "183/10"}}),
                      ok("50_1", focal(50, 1), {{key::focal, "50"}}),
                      ok("500_10", focal(500, 10), {{key::focal, "50"}}),
                      ok("77_20", focal(77, 20), {{key::focal, "77/20"}}),
                      ok("zero_denominator_is_not_parsed", focal(18, 0), {{key::focal, "18/0"}}),
                      ok("missing", removed({kFocal}), {{key::focal, "None"}})),
    case_name);

// Lens: the printable text, or "曝光补偿:" and the compensation entry.
INSTANTIATE_TEST_SUITE_P(
    Lens, GetExif,
    ::testing::Values(
        ok("present", nullptr, {{key::lens, "EF24-70mm f/2.8L USM"}}),
        ok("trailing_blank_kept", ascii(kLens, "EF 50mm "), {{key::lens, "EF 50mm "}}),
        ok("empty_text_kept", ascii(kLens, ""), {{key::lens, ""}}),
        ok("missing_compensation_0", both(removed({kLens}), bias(0, 1)),
           {{key::lens, "曝光补偿:0"}, {key::bias, "0"}}),
        ok("missing_compensation_minus_1_3", both(removed({kLens}), bias(-1, 3)),
           {{key::lens, "曝光补偿:-0.3333333333333333"}}),
        ok("missing_no_compensation", removed({kLens, kBias}),
           {{key::lens, "曝光补偿:None"}, {key::bias, "None"}})),
    case_name);

// Text tags: up to the first NUL; only make and model lose trailing white space.
INSTANTIATE_TEST_SUITE_P(
    Texts, GetExif,
    ::testing::Values(
        ok("typical",
           nullptr,
           {{key::make, "Canon"}, {key::model, "Canon EOS 5D Mark III"},
            {key::lens, "EF24-70mm f/2.8L USM"}, {key::aperture, "2.8"}, {key::exposure, "1/200"},
            {key::iso, "200"}, {key::focal, "35"}, {key::bias, "-0.3333333333333333"},
            {key::artist, "Someone"}, {key::datetime, "2023:01:05 14:03:27"}}),
        ok("make_trailing_blanks", ascii(kMake, "Canon   "), {{key::make, "Canon"}}),
        ok("make_leading_blanks_kept", ascii(kMake, "  Canon  "), {{key::make, "  Canon"}}),
        ok("make_trailing_tabs_and_breaks", ascii(kMake, "NIKON\t\r\n \v\f"), {{key::make, "NIKON"}}),
        ok("make_only_blanks", ascii(kMake, "    "), {{key::make, ""}}),
        ok("model_trailing_blanks", ascii(kModel, "E-P3   "), {{key::model, "E-P3"}}),
        ok("model_inner_blanks_kept", ascii(kModel, "<KENOX S730  / Samsung S730>  "),
           {{key::model, "<KENOX S730  / Samsung S730>"}}),
        ok("artist_trailing_blanks_kept", ascii(kArtist, "Me  "), {{key::artist, "Me  "}}),
        ok("date_trailing_blank_kept", ascii(kDate, "2023:01:05 14:03:27 "),
           {{key::datetime, "2023:01:05 14:03:27 "}}),
        ok("stops_at_first_nul", ascii(kMake, std::string("Canon\0junk", 10)), {{key::make, "Canon"}}),
        ok("no_terminating_nul", ascii(kMake, "Canon", false), {{key::make, "Canon"}}),
        ok("empty_artist", ascii(kArtist, ""), {{key::artist, ""}}),
        ok("utf8_artist", ascii(kArtist, "张三"), {{key::artist, "张三"}}),
        ok("latin1_artist", ascii(kArtist, "Jos\xe9 M\xfcller"), {{key::artist, "José Müller"}}),
        ok("undefined_bytes_make",
           [](Exiv2::ExifData& e) { set_bytes(e, kMake, std::string("Leica\0\0", 7)); },
           {{key::make, "Leica"}}),
        ok("byte_type_lens",
           [](Exiv2::ExifData& e) { set_bytes(e, kLens, "Summicron", Exiv2::unsignedByte); },
           {{key::lens, "Summicron"}}),
        ok("make_missing", removed({kMake}), {{key::make, "None"}}),
        ok("model_missing", removed({kModel}), {{key::model, "None"}}),
        ok("artist_missing", removed({kArtist}), {{key::artist, "None"}}),
        ok("date_missing", removed({kDate}), {{key::datetime, "None"}})),
    case_name);

// ISO: the printable text as is.
INSTANTIATE_TEST_SUITE_P(
    Iso, GetExif,
    ::testing::Values(ok("short", nullptr, {{key::iso, "200"}}),
                      ok("long", [](Exiv2::ExifData& e) { set_ulong(e, kIso, 6400); },
                         {{key::iso, "6400"}}),
                      ok("zero", [](Exiv2::ExifData& e) { set_ushort(e, kIso, 0); }, {{key::iso, "0"}}),
                      ok("largest_short", [](Exiv2::ExifData& e) { set_ushort(e, kIso, 65535); },
                         {{key::iso, "65535"}}),
                      ok("two_values", [](Exiv2::ExifData& e) { set_ushorts(e, kIso, {100, 0}); },
                         {{key::iso, "[100, 0]"}}),
                      ok("missing", removed({kIso}), {{key::iso, "None"}})),
    case_name);

// The same tags are written in both byte orders. The file bytes must differ, but the two records
// must be equal.
TEST(GetExifFile, BigEndianExifGivesTheSameRecord)
{
    QTemporaryDir dir;
    const QString little = write_file(dir.path(), QStringLiteral("le.jpg"),
                                      make_jpeg_with_exif(16, 16, set_typical_tags));
    const QString big = write_file(dir.path(), QStringLiteral("be.jpg"),
                                   make_jpeg_with_exif(16, 16, set_typical_tags, Exiv2::bigEndian));
    // Makes sure the byte-order option really changed the file, so the equality check below
    // actually compares two different encodings.
    EXPECT_NE(read_file(little), read_file(big));
    EXPECT_EQ(Function::get_exif(little), Function::get_exif(big));
}

// 4294967295 is the largest 32-bit unsigned value. Exposure 4294967295/2 is at least 1, so it is
// printed as a number, "2147483647.5", with no wrap or cut. Focal length keeps its printable text.
TEST(GetExifFile, LargeUnsignedRationalsAreNotTruncated)
{
    QTemporaryDir dir;
    const QString path = write_jpeg_with_exif(dir.path(), QStringLiteral("a.jpg"), 8, 8,
                                              [](Exiv2::ExifData& e) {
                                                  set_typical_tags(e);
                                                  set_urational(e, kExposure, 4294967295u, 2);
                                                  // The numerator and denominator are consecutive
                                                  // integers, so they share no factor and the text
                                                  // stays "4294967295/4294967294" unreduced.
                                                  set_urational(e, kFocal, 4294967295u, 4294967294u);
                                              });
    const PhotoRecord r = Function::get_exif(path);
    EXPECT_EQ(r.value(key::exposure), QStringLiteral("2147483647.5"));
    EXPECT_EQ(r.value(key::focal), QStringLiteral("4294967295/4294967294"));
}

// Failures of the file itself: every error names the file.
struct FileCase {
    std::string name;
    std::function<QString(const QString& dir)> make; // returns the path to read
    // A substring of the message. It is empty for empty_path, which every message contains, so
    // that row only checks that an EngineError is thrown and that the message starts with the
    // empty path.
    std::string reason;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

std::string file_case_name(const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; }

// No fixture member: each test makes its own temporary directory and passes its path to make.
class GetExifBadFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(GetExifBadFile, FailsNamingTheFile)
{
    QTemporaryDir dir;
    // make may write a file, or return a path to something that is not a readable JPEG, such as a
    // folder, nothing, or a pipe-like name.
    const QString path = GetParam().make(dir.path());
    try {
        const PhotoRecord r = Function::get_exif(path);
        FAIL() << "expected a failure, got:\n" << show(r);
    } catch (const EngineError& e) {
        // Stricter than the GetExif table: the message must begin with the path, not merely
        // contain it.
        EXPECT_TRUE(e.message().startsWith(path)) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromStdString(GetParam().reason))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetExifBadFile,
    ::testing::Values(
        FileCase{"no_exif",
                 [](const QString& d) { return write_file(d, "plain.jpg", make_plain_jpeg(16, 16)); },
                 "ExposureTime"},
        FileCase{"exif_without_exposure",
                 [](const QString& d) {
                     // Typical tags without ExposureTime; it is the one tag whose absence makes
                     // get_exif fail rather than report "None".
                     return write_jpeg_with_exif(d, "x.jpg", 16, 16, [](Exiv2::ExifData& e) {
                         set_typical_tags(e);
                         remove_tag(e, kExposure);
                     });
                 },
                 "ExposureTime"},
        FileCase{"missing_file", [](const QString& d) { return d + "/nothing.jpg"; }, "cannot open"},
        FileCase{"empty_path", [](const QString&) { return QString(); }, ""},
        FileCase{"folder", [](const QString& d) { return d; }, "folder"},
        FileCase{"empty_file", [](const QString& d) { return write_file(d, "e.jpg", {}); },
                 "not a JPEG"},
        FileCase{"png_named_jpg",
                 [](const QString& d) {
                     // Qt encodes a PNG into memory, which is written under a .jpg name; the
                     // reader must reject it by its contents, whatever the extension says.
                     QByteArray png;
                     QBuffer b(&png);
                     b.open(QIODevice::WriteOnly);
                     test_pattern(8, 8).save(&b, "PNG");
                     return write_file(d, "p.jpg", png);
                 },
                 "not a JPEG"},
        FileCase{"text_file", [](const QString& d) { return write_file(d, "t.jpg", "hello"); },
                 "not a JPEG"},
        FileCase{"dash_is_a_file_not_stdin",
                 [](const QString& d) { return write_file(d, "-", make_plain_jpeg(8, 8)); },
                 "ExposureTime"},
        FileCase{"non_ascii_name_without_exif",
                 [](const QString& d) {
                     // A name with non-ASCII characters and a space. The expected reason is
                     // ExposureTime, which shows the file was opened and parsed rather than
                     // failing to open.
                     return write_file(d, "照片 é.jpg", make_plain_jpeg(8, 8));
                 },
                 "ExposureTime"}),
    file_case_name);

#ifdef Q_OS_UNIX
// Opening a FIFO for reading waits for a writer, so get_exif must check the file type first and
// refuse anything that is not a regular file.
TEST(GetExifFile, PipeFailsAtOnceInsteadOfBlocking)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe.jpg"));
    // Mode 0600 is owner read/write. Without the pipe there is nothing to test, so the test stops
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    try {
        Function::get_exif(path);
        FAIL() << "expected a failure";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith(path)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("regular file"))) << e.what();
    }
    // /dev/zero is a character device that never reaches end of file; it too must be refused
    // rather than read.
    EXPECT_THROW(Function::get_exif(QStringLiteral("/dev/zero")), EngineError);
}
#endif

// The name must reach the file system intact; "Canon" comes from the typical tags.
TEST(GetExifFile, NonAsciiFileNameReads)
{
    QTemporaryDir dir;
    const QString path = write_jpeg_with_exif(dir.path(), QStringLiteral("照片 é.jpg"), 8, 8,
                                              set_typical_tags);
    EXPECT_EQ(Function::get_exif(path).value(key::make), QStringLiteral("Canon"));
}

TEST(GetExifFile, ReadingTwiceGivesTheSameRecordAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = write_jpeg_with_exif(dir.path(), QStringLiteral("a.jpg"), 8, 8,
                                              set_typical_tags);
    // Keeps the exact bytes so the test can prove reading never writes to the file.
    const QByteArray before = read_file(path);
    // Two reads of one file give equal records, so get_exif keeps no state between calls that
    // changes its result.
    EXPECT_EQ(Function::get_exif(path), Function::get_exif(path));
    EXPECT_EQ(read_file(path), before);
    // The file is closed again: it can be removed at once.
    EXPECT_TRUE(QFile::remove(path));
}

// Checks the fixture itself, so the other tests can trust that a plain JPEG has no EXIF and an
// edited one carries exactly the edit.
TEST(ExifFixture, PlainJpegHasNoExifAndEditedOneHasExactlyTheTags)
{
    // Exiv2 reads the bytes where they lie: they must outlive the image.
    const QByteArray plain_bytes = make_plain_jpeg(8, 8);
    Exiv2::Image::AutoPtr plain = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(plain_bytes.constData()), static_cast<long>(plain_bytes.size()));
    // A plain JPEG has no EXIF segment, so readMetadata leaves exifData empty.
    plain->readMetadata();
    EXPECT_TRUE(plain->exifData().empty());

    const QByteArray bytes = make_jpeg_with_exif(40, 30, [](Exiv2::ExifData& e) {
        set_ascii(e, kMake, "A\0B", true);
        set_ushort(e, "Exif.Image.Orientation", 6);
    });
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(bytes.constData()), static_cast<long>(bytes.size()));
    image->readMetadata();
    // The size comes from the JPEG frame header and must match the requested 40 x 30. Qt decoding
    // to the same size below shows the fixture bytes are a real JPEG.
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->pixelHeight(), 30);
    const auto make = image->exifData().findKey(Exiv2::ExifKey(kMake));
    ASSERT_NE(make, image->exifData().end());
    // The edit asked for ASCII, and the stored entry keeps that type rather than a byte type.
    EXPECT_EQ(make->typeId(), Exiv2::asciiString);
    EXPECT_EQ(image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Orientation"))->toLong(), 6);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(bytes, "JPG"));
    EXPECT_EQ(decoded.size(), QSize(40, 30));
}

} // namespace
