// The tidy form of the record: each value's tidy text from its raw EXIF
// text, the record read in that form from fixtures, and the real samples.
#include "engine/base/engine_error.h"
#include "engine/layout/frame_style.h"
#include "engine/record/exif_record.h"
#include "engine/record/shot_date.h"
#include "engine/record/tidy_values.h"
#include "engine/settings/setting_switches.h"

#include "record_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2 0.27's std::auto_ptr

namespace {

using namespace qm_fixture;
namespace key = Function::key;
using Function::PhotoRecord;
using Function::RecordForm;

using Tidy = std::optional<QString> (*)(QStringView);

// One raw EXIF text and what one tidy function must make of it; a null `expected` means that
// function must return no value at all.
struct TidyCase {
    const char* what;
    Tidy tidy;
    const char* raw;
    const char* expected; // nullptr: cannot be tidied
};

// Worked numbers from the table: "173/16" is 10.8125 and prints as "10.8"; "399/100" is 3.99 and
// prints as "4"; "-67/100" and "-0.666…" snap to "-2/3", but "4/3" prints as "+1.3"; exposure
// "4/5" is 1/1.25 and prints as "1/1.3"; "152439/6250000" is about 0.0244, or 1/41. A zero
// denominator, a zero aperture or time, and text that is not one number give no value.
const TidyCase kCases[] = {
    {"focal, sixteenths", Function::tidy_focal_length, "173/16", "10.8"},
    {"focal, whole", Function::tidy_focal_length, "35", "35"},
    {"focal, ratio to a whole", Function::tidy_focal_length, "700/10", "70"},
    {"focal, a phone's", Function::tidy_focal_length, "399/100", "4"},
    {"focal, a float tag", Function::tidy_focal_length, "4.25", "4.3"},
    {"focal, not a number", Function::tidy_focal_length, "[35, 0]", nullptr},
    {"focal, zero denominator", Function::tidy_focal_length, "5/0", nullptr},

    {"bias, zero", Function::tidy_exposure_bias, "0", "0"},
    {"bias, zero as a ratio", Function::tidy_exposure_bias, "0/3", "0"},
    {"bias, minus two thirds", Function::tidy_exposure_bias, "-2/3", "-2/3"},
    {"bias, thirds in hundredths", Function::tidy_exposure_bias, "-67/100", "-2/3"},
    {"bias, plus a third", Function::tidy_exposure_bias, "1/3", "+1/3"},
    {"bias, a half", Function::tidy_exposure_bias, "1/2", "+1/2"},
    {"bias, minus a half in sixths", Function::tidy_exposure_bias, "-3/6", "-1/2"},
    {"bias, a whole step", Function::tidy_exposure_bias, "6/6", "+1"},
    {"bias, minus two", Function::tidy_exposure_bias, "-2", "-2"},
    {"bias, four thirds", Function::tidy_exposure_bias, "4/3", "+1.3"},
    {"bias, a tenth step", Function::tidy_exposure_bias, "7/10", "+0.7"},
    {"bias, a long decimal", Function::tidy_exposure_bias, "-0.6666666666666666", "-2/3"},
    {"bias, a hair off zero", Function::tidy_exposure_bias, "1/100", "0"},
    {"bias, not a number", Function::tidy_exposure_bias, "-0.6.6", nullptr},

    {"aperture, tidy already", Function::tidy_aperture, "14/5", "2.8"},
    {"aperture, whole", Function::tidy_aperture, "8", "8"},
    {"aperture, hundredths", Function::tidy_aperture, "173/100", "1.7"},
    {"aperture, below f/1", Function::tidy_aperture, "95/100", "0.95"},
    {"aperture, zero", Function::tidy_aperture, "0", nullptr},

    {"time, a camera speed", Function::tidy_exposure_time, "1/200", "1/200"},
    {"time, ten seconds", Function::tidy_exposure_time, "10", "10"},
    {"time, 1.3 s", Function::tidy_exposure_time, "13/10", "1.3"},
    {"time, a long odd one", Function::tidy_exposure_time, "77/20", "3.9"},
    {"time, a third", Function::tidy_exposure_time, "3/10", "1/3"},
    {"time, 4/5 s", Function::tidy_exposure_time, "4/5", "1/1.3"},
    {"time, 2/5 s", Function::tidy_exposure_time, "2/5", "1/2.5"},
    {"time, half a second as a decimal", Function::tidy_exposure_time, "0.5", "1/2"},
    {"time, 5/8 s", Function::tidy_exposure_time, "5/8", "1/1.6"},
    {"time, a hair below 1 s", Function::tidy_exposure_time, "97/100", "1"},
    {"time, an odd ratio", Function::tidy_exposure_time, "152439/6250000", "1/41"},
    {"time, zero", Function::tidy_exposure_time, "0", nullptr},
};

// Each case runs through its own function pointer, so one loop covers all four tidy functions.
TEST(TidyValues, RawTextsGiveTheirTidyTexts)
{
    for (const TidyCase& c : kCases) {
        // The raw Latin-1 text becomes a temporary QString that outlives the call, so the
        // QStringView handed to the tidy function stays valid.
        const std::optional<QString> got = c.tidy(QString::fromLatin1(c.raw));
        // `value_or` turns a missing result into a visible mismatch instead of throwing
        // `std::bad_optional_access`. In the other branch, gtest builds the failure message only
        // when the check fails, that is when `got` holds a value, so `got->` is reached only then.
        if (c.expected)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.expected))
                << c.what;
        else
            EXPECT_FALSE(got.has_value()) << c.what << " gave " << got->toStdString();
    }
}

// Delegates to the fixture's `typical_record` with the same directory, EXIF edit and record form,
// so every record test reads through one path.
PhotoRecord read(const QString& dir, const ExifEdit& edit, RecordForm form)
{
    return typical_record(dir, edit, form);
}

// Reads one edited photo in both forms and compares the values and the order of keys.
TEST(TidyRecord, MissingValuesAreEmptyAndNumbersTidy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Removes lens, ISO and artist, and stores focal length and bias as rationals, so the plain
    // form shows raw ratios for the tidy form to reduce.
    const ExifEdit edit = [](Exiv2::ExifData& e) {
        for (const char* k :
             {"Exif.Photo.LensModel", "Exif.Photo.ISOSpeedRatings", "Exif.Image.Artist"})
            remove_tag(e, k);
        set_urational(e, "Exif.Photo.FocalLength", 173, 16);
        set_srational(e, "Exif.Photo.ExposureBiasValue", -2, 3);
    };
    // Both reads use the same edit, so any difference between the two records comes from the form
    // alone.
    const PhotoRecord plain = read(dir.path(), edit, RecordForm::Plain);
    const PhotoRecord tidy = read(dir.path(), edit, RecordForm::Tidy);

    // In the plain form a missing ISO reads as the text "None", and the focal length keeps its raw
    // ratio.
    EXPECT_EQ(plain.value(key::iso), QStringLiteral("None"));
    EXPECT_EQ(plain.value(key::focal), QStringLiteral("173/16"));
    // With LensModel removed, the plain lens value begins with the label text checked here rather
    // than being empty.
    EXPECT_TRUE(plain.value(key::lens).startsWith(QStringLiteral("曝光补偿:")));

    // In the tidy form every removed tag reads as an empty string.
    EXPECT_EQ(tidy.value(key::iso), QString());
    EXPECT_EQ(tidy.value(key::artist), QString());
    EXPECT_EQ(tidy.value(key::lens), QString());
    EXPECT_EQ(tidy.value(key::focal), QStringLiteral("10.8"));
    EXPECT_EQ(tidy.value(key::bias), QStringLiteral("-2/3"));
    // What was tidy already is left alone, in the record's own order.
    EXPECT_EQ(tidy.value(key::exposure), QStringLiteral("1/200"));
    EXPECT_EQ(tidy.value(key::make), QStringLiteral("Canon"));
    EXPECT_EQ(tidy.value(key::datetime), plain.value(key::datetime));
    // Both forms hold the same number of entries with the same keys in the same order; only values
    // differ.
    ASSERT_EQ(tidy.entries().size(), plain.entries().size());
    for (int i = 0; i < plain.entries().size(); ++i)
        EXPECT_EQ(tidy.entries()[i].first, plain.entries()[i].first);
}

// `holds_no_value` marks numbers no camera records: ISO 0, aperture 0 or f/0.2 ("1/5"), exposure
// 0, focal "0/1". A bias of 0 is a real value, and text that is not a number is not treated as
// empty.
TEST(TidyValues, NumbersNoCameraRecordsAreNoValue)
{
    const struct {
        const QString& key;
        const char* raw;
        bool none;
    } cases[] = {
        {key::iso, "0", true},
        {key::iso, "100", false},
        {key::aperture, "1/5", true},
        {key::aperture, "0", true},
        {key::aperture, "95/100", false},
        {key::exposure, "0", true},
        {key::exposure, "1/8000", false},
        {key::focal, "0/1", true},
        {key::focal, "4.2", false},
        {key::bias, "0", false},
        {key::iso, "[0, 0]", false}, // not a number: left as it is
    };
    // The key is streamed into the message so a failing case shows which fact it was.
    for (const auto& c : cases)
        EXPECT_EQ(Function::holds_no_value(c.key, QString::fromLatin1(c.raw)), c.none)
            << c.key.toStdString() << " " << c.raw;
}

// The plain form fails where a fact is missing or unreadable; the tidy form
// frames what it has, the others left empty.
TEST(TidyRecord, RequiresNoFact)
{
    // The temporary directory is checked first, because every case writes its photo into it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // `left_out` names the fact the tidy form must leave empty; `plain_fails` says whether the
    // plain read is expected to throw.
    const struct {
        const char* what;
        ExifEdit edit;
        const QString& left_out;
        bool plain_fails;
    } cases[] = {
        {"no exposure time", [](Exiv2::ExifData& e) { remove_tag(e, "Exif.Photo.ExposureTime"); },
         key::exposure, true},
        {"an aperture over zero",
         [](Exiv2::ExifData& e) { set_urational(e, "Exif.Photo.FNumber", 5, 0); }, key::aperture,
         true},
        {"a compensation as text",
         [](Exiv2::ExifData& e) { set_ascii(e, "Exif.Photo.ExposureBiasValue", "abc"); }, key::bias,
         true},
        {"ISO 0", [](Exiv2::ExifData& e) { set_ushort(e, "Exif.Photo.ISOSpeedRatings", 0); },
         key::iso, false},
        {"f/0.2", [](Exiv2::ExifData& e) { set_urational(e, "Exif.Photo.FNumber", 1, 5); },
         key::aperture, false},
        {"no shooting time", [](Exiv2::ExifData& e) { remove_tag(e, "Exif.Photo.DateTimeOriginal"); },
         key::datetime, false},
    };
    // For each case the plain read may throw, but the tidy read never should.
    for (const auto& c : cases) {
        bool plain_failed = false;
        try {
            // Only whether this read throws matters; the record itself is discarded.
            read(dir.path(), c.edit, RecordForm::Plain);
        } catch (const Function::EngineError&) {
            plain_failed = true;
        }
        EXPECT_EQ(plain_failed, c.plain_fails) << c.what;
        PhotoRecord tidy;
        try {
            tidy = read(dir.path(), c.edit, RecordForm::Tidy);
        } catch (const Function::EngineError& e) {
            ADD_FAILURE() << c.what << ": " << e.message().toStdString();
            // Skips the checks below, which would otherwise test a default record the read never
            // filled.
            continue;
        }
        EXPECT_EQ(tidy.value(c.left_out), QString()) << c.what;
        // The model still reads from the photo, showing that one bad fact does not empty the rest.
        EXPECT_EQ(tidy.value(key::model), QStringLiteral("Canon EOS 5D Mark III")) << c.what;
    }

    // No EXIF data at all: every fact empty, none of them missing.
    const QString bare = write_file(dir.path(), QStringLiteral("bare.jpg"), make_plain_jpeg(16, 16));
    // A JPEG with no EXIF at all fails in the plain form but gives exactly `PhotoRecord::empty()`
    // in the tidy form.
    EXPECT_THROW(Function::get_exif(bare, RecordForm::Plain), Function::EngineError);
    const PhotoRecord tidy = Function::get_exif(bare, RecordForm::Tidy);
    EXPECT_EQ(tidy, PhotoRecord::empty());
}

// Walks the JPEG samples under `QM_SAMPLES_DIR` and checks every value the tidy form reads from
// them.
TEST(TidyRecord, SamplesNeverHoldNoneOrAFractionalFocalLength)
{
    const QDir samples(QStringLiteral(QM_SAMPLES_DIR "/jpeg"));
    const QStringList files = samples.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // Asserting the list is not empty, and later that some file was read, keeps the test from
    // passing on nothing.
    ASSERT_FALSE(files.isEmpty());
    int read_ones = 0;
    for (const QString& name : files) {
        const QString path = samples.filePath(name);
        PhotoRecord tidy;
        try {
            tidy = Function::get_exif(path, RecordForm::Tidy);
        } catch (const Function::EngineError&) {
            continue; // the plain form fails on it too (its own tests say so)
        }
        ++read_ones;
        for (const auto& [k, v] : tidy.entries()) {
            // The shooting time is excluded from the "None" check, so only the other facts are
            // held to it.
            if (k != key::datetime) {
                EXPECT_NE(v, QStringLiteral("None")) << name.toStdString() << " " << k.toStdString();
            }
        }
        // A tidy focal length must never keep a ratio such as "173/16".
        EXPECT_FALSE(tidy.value(key::focal).contains(QLatin1Char('/'))) << name.toStdString();
        EXPECT_FALSE(tidy.value(key::lens).startsWith(QStringLiteral("曝光补偿:")))
            << name.toStdString();
    }
    EXPECT_GT(read_ones, 0);
}

// The lines each style prints from a record: every fact in the plain form,
// as it always was; the empty ones left out, label and all, in the tidy form.
TEST(TidyLines, EmptyFactsLeaveTheLineWithTheirLabels)
{
    // Lens, ISO and artist stay empty, so the tidy lines have something to leave out.
    PhotoRecord r = PhotoRecord::empty();
    r.set(key::model, QStringLiteral("X-T5"));
    r.set(key::aperture, QStringLiteral("2.8"));
    r.set(key::exposure, QStringLiteral("1/250"));
    r.set(key::focal, QStringLiteral("35"));
    r.set(key::datetime, QStringLiteral("2024:05:01 10:20:30"));
    const Function::ShotDate date = Function::ShotDate::parse(r.value(key::datetime));
    const Function::FrameStyle& plain_style = Function::find_style(QStringLiteral("默认"));
    const Function::FrameStyle& split = Function::find_style(QStringLiteral("Mi徕卡"));

    // The last argument picks the tidy lines; the same record and date are composed both ways.
    Function::StripLines l = plain_style.compose(r, date, false, false);
    // The plain lines keep the gaps: trailing spaces after the model and an "ISO:" label with
    // nothing after it.
    EXPECT_EQ(l.first, QStringLiteral("X-T5   "));
    EXPECT_EQ(l.second, QStringLiteral("光圈:f2.8  快门:1/250S  ISO:  焦距:35  时间:2024-05-01"));
    l = plain_style.compose(r, date, false, true);
    EXPECT_EQ(l.first, QStringLiteral("X-T5"));
    EXPECT_EQ(l.second, QStringLiteral("光圈:f2.8  快门:1/250S  焦距:35  时间:2024-05-01"));

    // The split style fills `info` and `time` rather than `first` and `second`; its plain form
    // keeps a bare "ISO" and trailing spaces.
    l = split.compose(r, date, false, false);
    EXPECT_EQ(l.info, QStringLiteral("f/2.8  1/250  ISO  35mm"));
    EXPECT_EQ(l.time, QStringLiteral("2024-05-01  10:20:30  "));
    l = split.compose(r, date, false, true);
    EXPECT_EQ(l.info, QStringLiteral("f/2.8  1/250  35mm"));
    EXPECT_EQ(l.time, QStringLiteral("2024-05-01  10:20:30"));
    EXPECT_EQ(l.lens, QString());

    // Seconds keep their unit where the line has no label to carry it.
    for (const char* seconds : {"2", "1", "1.3"}) {
        r.set(key::exposure, QString::fromLatin1(seconds));
        EXPECT_EQ(split.compose(r, date, false, true).info,
                  QStringLiteral("f/2.8  %1s  35mm").arg(QLatin1String(seconds)));
        EXPECT_EQ(split.compose(r, date, false, false).info,
                  QStringLiteral("f/2.8  %1  ISO  35mm").arg(QLatin1String(seconds)));
    }
    // Puts back the fraction so the checks below see the original exposure.
    r.set(key::exposure, QStringLiteral("1/250"));

    // A shooting time that does not parse is left out of the tidy lines.
    const Function::ShotDate unknown = Function::ShotDate::parse_or_unknown(
        QStringLiteral("0000:00:00 00:00:00"));
    l = split.compose(r, unknown, false, true);
    EXPECT_EQ(l.time, QString());
    l = plain_style.compose(r, unknown, false, true);
    EXPECT_EQ(l.second, QStringLiteral("光圈:f2.8  快门:1/250S  焦距:35"));

    // Nothing to leave out: both forms print the same.
    for (const QString& k : {key::lens, key::iso, key::artist})
        r.set(k, QStringLiteral("v"));
    // With every fact filled, the plain and tidy forms must print the same lines in every field.
    for (const Function::FrameStyle* style : {&plain_style, &split}) {
        const Function::StripLines a = style->compose(r, date, false, false);
        const Function::StripLines b = style->compose(r, date, false, true);
        // `std::tie` compares all six fields at once, so any differing field fails this single
        // check.
        EXPECT_EQ(std::tie(a.first, a.second, a.info, a.time, a.model, a.lens),
                  std::tie(b.first, b.second, b.info, b.time, b.model, b.lens));
    }
}

// Over the real samples, as the frame prints them.
TEST(TidyLines, SampleFramesPrintNoNoneNorAFractionalFocalLength)
{
    // Composes every style over every sample that has a readable record and date.
    const QDir samples(QStringLiteral(QM_SAMPLES_DIR "/jpeg"));
    int composed = 0;
    for (const QString& name : samples.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        PhotoRecord tidy;
        try {
            tidy = Function::get_exif(samples.filePath(name), RecordForm::Tidy);
        } catch (const Function::EngineError&) {
            continue;
        }
        Function::ShotDate date{};
        try {
            date = Function::ShotDate::parse(tidy.value(key::datetime));
        } catch (const Function::EngineError&) {
            continue; // no frame without a shooting time, in either form
        }
        for (const Function::FrameStyle& style : Function::frame_styles()) {
            const Function::StripLines l = style.compose(tidy, date, false, true);
            // Joining the fields with '|' lets one search cover all six lines.
            const QString printed =
                QStringList{l.first, l.second, l.info, l.time, l.model, l.lens}.join(u'|');
            EXPECT_FALSE(printed.contains(QStringLiteral("None")))
                << name.toStdString() << ": " << printed.toStdString();
            // The pattern catches a labelled focal length with a slash, or a ratio written before
            // "mm".
            static const QRegularExpression fraction_focal(
                QStringLiteral("(焦距:[0-9]+/|[0-9]+/[0-9]+mm)"));
            EXPECT_FALSE(fraction_focal.match(printed).hasMatch())
                << name.toStdString() << ": " << printed.toStdString();
            ++composed;
        }
    }
    // More than 20 compositions are required, so skipped samples cannot hollow out the test.
    EXPECT_GT(composed, 20);
}

// `read_tidy_values` is true only when the file parses and holds `tidy_values: true`; no file,
// another key, cut-short JSON or empty text all give false.
TEST(TidySetting, OnlyATrueKeyTurnsItOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    EXPECT_FALSE(Function::read_tidy_values(path)) << "no file";
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {R"({"tidy_values": true, "strip_gps": false})", true},
        {R"({"tidy_values": false})", false},
        {R"({"strip_gps": true})", false},
        {R"({"tidy_values": true)", false}, // cut short
        {"", false},
    };
    for (const auto& c : cases) {
        QFile f(path);
        // `Truncate` makes each case replace the previous text instead of appending to it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        EXPECT_EQ(Function::read_tidy_values(path), c.on) << c.text;
    }
}

} // namespace
