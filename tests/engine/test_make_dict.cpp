// The shipped logo table against the makes real camera files write: exact
// keys first, then spellings that differ only in case, blanks and closing
// punctuation.
#include "engine/record/make_dict.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Function;

namespace {

// QM_SOURCE_DIR is a string literal pasted in front of "/data" at compile time, so the settings
// file and the logo folder are both found under the source tree, not the build tree.
const QString kData = QStringLiteral(QM_SOURCE_DIR "/data");

// Each test reads the table afresh from the shipped settings file, so these tests check the table
// as it ships and not a copy made for the test.
QHash<QString, QString> shipped_table()
{
    return read_make_dict(kData + QStringLiteral("/settings.json"));
}

// base is a logo's file name without ".png". The result is true only when the file decodes to a
// non-null image, so a file that exists but does not decode counts as missing.
bool logo_opens(const QString& base)
{
    QImageReader reader(kData + QStringLiteral("/Source/Logo/%1.png").arg(base));
    return !reader.read().isNull();
}

} // namespace

TEST(MakeDict, EverySampleFromACameraMakerFindsItsLogo)
{
    // Each entry pairs a sample file's name with the record the engine is expected to read from
    // it; only the record's make field is used here.
    QFile f(QStringLiteral(QM_SAMPLES_DIR "/expected_records.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray samples = QJsonDocument::fromJson(f.readAll()).array();
    ASSERT_FALSE(samples.isEmpty());
    const QHash<QString, QString> table = shipped_table();
    int makes = 0;
    for (const QJsonValue& v : samples) {
        const QJsonObject sample = v.toObject();
        // The make sits under the record's Chinese field name, which is how the expected records
        // store it; a missing field reads as an empty string.
        const QString make = sample.value(QStringLiteral("record")).toObject().value(QStringLiteral("相机品牌")).toString();
        // "None" is what a file without a Make tag reads as.
        if (make.isEmpty() || make == QStringLiteral("None"))
            continue;
        ++makes;
        const std::string file = sample.value(QStringLiteral("file")).toString().toStdString();
        // ASSERT ends the test at the first make without an exact key, before the logo check looks
        // up that key.
        ASSERT_TRUE(table.contains(make)) << file << ": make \"" << make.toStdString() << "\"";
        EXPECT_TRUE(logo_opens(table.value(make))) << file << ": logo " << table.value(make).toStdString();
    }
    // The floor catches a records file that still parses but has lost most of its make fields.
    EXPECT_GT(makes, 20);
}

// Spellings that files of these makers write, character for character.
TEST(MakeDict, FindsMakesAsTheirFilesSpellThem)
{
    struct Case {
        const char* make;
        const char* logo;
    };
    const QHash<QString, QString> table = shipped_table();
    // These go through table.value, an exact lookup, so each spelling must be a key as written; a
    // missing key gives an empty string and fails.
    for (const Case c : {Case{"Asahi Optical Co.,Ltd", "Pentax"}, Case{"Asahi Optical Co.,Ltd.", "Pentax"},
                         Case{"PENTAX RICOH IMAGING", "Pentax"}, Case{"HP", "HP"},
                         Case{"Hewlett-Packard", "HP"}, Case{"Minolta Co., Ltd.", "Minolta"},
                         Case{"MINOLTA CO.,LTD", "Minolta"}, Case{"KONICA MINOLTA", "Minolta"},
                         Case{"Konica Minolta Camera, Inc.", "Minolta"}, Case{"Nokia", "Nokia"},
                         Case{"NOKIA", "Nokia"}, Case{"HMD Global", "Nokia"}, Case{"SEIKO EPSON CORP.", "Epson"},
                         Case{"SANYO Electric Co.,Ltd.", "Sanyo"}, Case{"Arashi Vision", "Insta360"},
                         Case{"realme", "Realme"}}) {
        EXPECT_EQ(table.value(QString::fromUtf8(c.make)), QString::fromUtf8(c.logo)) << c.make;
    }
}

TEST(MakeDict, EveryLogoOfTheTableOpens)
{
    const QHash<QString, QString> table = shipped_table();
    // Iterating a QHash yields its values, so the set holds each logo base once, however many
    // makes share it.
    QSet<QString> bases(table.begin(), table.end());
    // Koadk is opened as well, whether or not a value of the table names it.
    bases.insert(QStringLiteral("Koadk"));
    for (const QString& base : bases)
        EXPECT_TRUE(logo_opens(base)) << base.toStdString();
}

// Spellings the table lacks character for character but holds all the same.
TEST(MakeDict, FindsMakesThatDifferOnlyInCaseBlanksOrClosingPunctuation)
{
    struct Case {
        const char* make;
        const char* logo; // nullptr: the fallback
    };
    const QHash<QString, QString> table = shipped_table();
    for (const Case c :
         {Case{"BUSHNELL", "Bushnell"}, Case{"SANYO Electric Co.,Ltd", "Sanyo"},
          Case{"  Canon\t", "Canon"}, Case{"canon.", "Canon"}, Case{"Leica Camera AG ,", "Leica"},
          Case{"Acme Optical", nullptr}, Case{"Can on", nullptr}, Case{"", nullptr},
          Case{" .", nullptr}, Case{"None", nullptr}}) {
        // The expected results show what the loose match ignores: blanks at either end and closing
        // dots or commas. An inner blank, a string of only blank and dot, the empty string and
        // "None" find nothing.
        const std::optional<QString> logo = logo_for_make(table, QString::fromUtf8(c.make));
        // value_or puts a readable word into the failure message when no logo was found at all.
        if (c.logo)
            EXPECT_EQ(logo.value_or(QStringLiteral("(fallback)")), QString::fromUtf8(c.logo))
                << c.make;
        else
            EXPECT_FALSE(logo) << c.make << " found " << logo->toStdString();
    }
}

TEST(MakeDict, AnExactKeyComesBeforeALooseOne)
{
    // All three keys match "aCME" loosely, which is what makes the choice among them visible.
    const QHash<QString, QString> table{{QStringLiteral("ACME"), QStringLiteral("Upper")},
                                        {QStringLiteral("Acme"), QStringLiteral("Mixed")},
                                        {QStringLiteral("acme."), QStringLiteral("Dotted")}};
    // The exact key wins even though the other two keys would also match loosely.
    EXPECT_EQ(logo_for_make(table, QStringLiteral("Acme")), QStringLiteral("Mixed"));
    EXPECT_EQ(logo_for_make(table, QStringLiteral("acme.")), QStringLiteral("Dotted"));
    // No exact key: the first loose one in key order, whatever the hashing.
    EXPECT_EQ(logo_for_make(table, QStringLiteral("aCME")), QStringLiteral("Upper"));
}
