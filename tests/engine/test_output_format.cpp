// The table of output formats: every place that names, checks or picks an
// output's format reads it, so the answers must agree with each other.
#include "engine/base/engine_error.h"
#include "engine/base/output_format.h"
#include "engine/base/output_path.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Function;

namespace {

struct SuffixCase {
    const char* path;
    const char* format; // its id, or "" for none
};

// Suffixes are matched without regard to case and only at the end of the file name: "dir.png/file"
// ends in a folder's suffix and "h.png.txt" ends in txt, so neither names a format, just as tif,
// heic and no suffix do not.
const SuffixCase kSuffixes[] = {
    {"a.jpg", "jpeg"},     {"/x/B.JPEG", "jpeg"}, {"c.jfif", "jpeg"}, {"d.png", "png"},
    {"/x.y/E.PNG", "png"}, {"f.tif", ""},         {"g.heic", ""},     {"noext", ""},
    {"dir.png/file", ""},  {"h.png.txt", ""},
};

} // namespace

TEST(OutputFormats, ASuffixNamesItsFormatAndTheCheckAgrees)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src.jpg"));
    // check_output_path must agree with the lookup: it passes every path here that names a format
    // and throws EngineError for each one that names none.
    for (const SuffixCase& c : kSuffixes) {
        const QString path = QString::fromUtf8(c.path);
        const OutputFormat* f = output_format_of(path);
        // A null result is compared as an empty QString, so it matches the table's "" entries.
        EXPECT_EQ(f ? f->id : QString(), QString::fromUtf8(c.format)) << c.path;
        if (f)
            EXPECT_NO_THROW(check_output_path(source, path)) << c.path;
        else
            EXPECT_THROW(check_output_path(source, path), EngineError) << c.path;
    }
}

TEST(OutputFormats, JpegIsTheDefaultAndEveryFilterLeadsBackToItsFormat)
{
    EXPECT_EQ(default_output_format().kind, OutputKind::Jpeg);
    const QStringList filters = output_dialog_filters();
    // The dialog offers exactly one filter per format in the table.
    ASSERT_EQ(filters.size(), qsizetype(output_formats().size()));
    // The first filter must lead to the default, so the dialog starts on JPEG.
    EXPECT_EQ(output_format_of_filter(filters.front()), &default_output_format());
    for (const OutputFormat& f : output_formats()) {
        EXPECT_EQ(output_format_of_filter(f.filter), &f) << f.filter.toStdString();
        // Lookup by id ignores case: the upper-cased id still finds the same entry.
        EXPECT_EQ(find_output_format(f.id.toUpper()), &f) << f.id.toStdString();
        // A name the dialog offers for this filter is written as this format.
        const QString named = output_path_for_filter(QStringLiteral("/t/photo"), f.filter);
        EXPECT_EQ(output_format_of(named), &f) << named.toStdString();
        // The first suffix of an entry is the one written, so its "*." pattern must be in the
        // filter text.
        EXPECT_TRUE(f.filter.contains(QStringLiteral("*.") + f.suffixes.front()))
            << f.filter.toStdString();
    }
    // A format outside the table, such as GIF, gives null by filter and by id alike.
    EXPECT_EQ(output_format_of_filter(QStringLiteral("GIF (*.gif)")), nullptr);
    EXPECT_EQ(find_output_format(QStringLiteral("gif")), nullptr);
}

TEST(OutputFormats, TheDialogsPathKeepsAKnownSuffixAndTakesTheFiltersOtherwise)
{
    const QString png = QStringLiteral("PNG (*.png)");
    ASSERT_NE(output_format_of_filter(png), nullptr);
    const struct {
        const char* path;
        QString filter;
        const char* want;
    } cases[] = {
        {"/t/a", png, "/t/a.png"},
        {"/t/a.jpg", png, "/t/a.jpg"}, // the person typed a suffix: it wins
        {"/t/a.PNG", output_dialog_filters().front(), "/t/a.PNG"},
        {"/t/a", QStringLiteral("All (*)"), "/t/a.jpg"},
        {"/t/a.b", png, "/t/a.b.png"},
        {"", png, ""},
    };
    // A suffix that names a format is kept as typed; otherwise the filter's first suffix is
    // appended, so "/t/a.b" becomes "/t/a.b.png". A filter naming no format falls back to JPEG,
    // and an empty path stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(output_path_for_filter(QString::fromUtf8(c.path), c.filter), QString::fromUtf8(c.want))
            << c.path;
}

TEST(OutputFormats, AnOutputsNameTakesItsFormatsSuffix)
{
    const OutputFormat& jpeg = default_output_format();
    const OutputFormat& png = *find_output_format(QStringLiteral("png"));
    const struct {
        const char* source;
        const OutputFormat* format;
        const char* want;
    } cases[] = {
        {"IMG_1.HEIC", &jpeg, "IMG_1.jpg"}, {"IMG_1.JPG", &jpeg, "IMG_1.JPG"},
        {"IMG_1.JPG", &png, "IMG_1.png"},   {"IMG_1.HEIC", &png, "IMG_1.png"},
        {"a.PNG", &png, "a.PNG"},           {"a.png", &jpeg, "a.jpg"},
        {"noext", &png, "noext.png"},       {"", &png, ""},
    };
    // The source's suffix is kept, in its own case, only when it belongs to the target format; any
    // other suffix is replaced, a missing one appended.
    for (const auto& c : cases) {
        EXPECT_EQ(output_file_name(QString::fromUtf8(c.source), *c.format), QString::fromUtf8(c.want))
            << c.source << " as " << c.format->id.toStdString();
    }
    EXPECT_EQ(jpeg_file_name(QStringLiteral("a.heif")), QStringLiteral("a.jpg"));
}
