// quillmark-cli's output formats: `render` writes what the output's suffix
// names, `batch` what --format names; JPEG when nothing says otherwise.
#include "cli_run.h"
#include "exif_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qm_fixture::cli;
using qm_fixture::CliRun;

// QM_SAMPLES_DIR is a string literal that joins the path at compile time; every case renders this
// one sample.
const QString kSample = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Canon_EOS_7D.jpg");

// Sniffs the written bytes rather than the name, so a .png file holding JPEG data fails the case.
bool is_png(const QString& path)
{
    return qm_fixture::read_file(path).startsWith("\x89PNG\r\n\x1a\n");
}
bool is_jpeg(const QString& path) { return qm_fixture::read_file(path).startsWith("\xff\xd8\xff"); }

} // namespace

TEST(CliFormats, RenderWritesTheFormatItsOutputsSuffixNames)
{
    QTemporaryDir dir;
    // Each case gives the output name, the expected exit code, and whether the bytes must be PNG;
    // the suffix matches regardless of case, and an unknown or missing suffix exits 1.
    const struct {
        const char* name;
        int code;
        bool png;
    } cases[] = {
        {"o.jpg", 0, false}, {"o.JPEG", 0, false}, {"o.png", 0, true},
        {"o.PNG", 0, true},  {"o.gif", 1, false},  {"o", 1, false},
    };
    // Stays empty until the first successful case (o.jpg) stores its size as the reference.
    QSize jpeg_size;
    for (const auto& c : cases) {
        const QString out = dir.filePath(QString::fromUtf8(c.name));
        const CliRun r = cli({QStringLiteral("render"), kSample, out});
        // ASSERT ends the test here, since later checks would read a file that should not exist.
        ASSERT_EQ(r.code, c.code) << c.name << ": " << r.err.toStdString();
        if (c.code != 0) {
            // A refusal prints exactly one line, which names .png among the accepted suffixes, and
            // leaves no file.
            EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral(".png"))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out)) << c.name;
            continue;
        }
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(is_png(out), c.png) << c.name;
        EXPECT_EQ(is_jpeg(out), !c.png) << c.name;
        // QImage reads by content, so every output, PNG or JPEG, must decode to the reference
        // size.
        const QSize size = QImage(out).size();
        if (jpeg_size.isEmpty())
            jpeg_size = size;
        EXPECT_EQ(size, jpeg_size) << c.name << ": the same frame in every format";
    }
}

TEST(CliFormats, BatchNamesAndWritesItsOutputsInTheFormatAsked)
{
    QTemporaryDir dir;
    // Copies the sample under the stem IMG_2, which each expected output name carries.
    const QString source = qm_fixture::write_file(dir.path(), QStringLiteral("IMG_2.jpg"),
                                                  qm_fixture::read_file(kSample));
    const struct {
        // Spliced between "batch" and "--out"; an empty list tests the JPEG default.
        QStringList format; // the option, if any
        const char* name; // the output of IMG_2.jpg
        bool png;
    } cases[] = {
        {{}, "QuillMark-IMG_2.jpg", false},
        {{QStringLiteral("--format"), QStringLiteral("png")}, "QuillMark-IMG_2.png", true},
        {{QStringLiteral("--format"), QStringLiteral("PNG")}, "QuillMark-IMG_2.png", true},
        {{QStringLiteral("--format"), QStringLiteral("jpeg")}, "QuillMark-IMG_2.jpg", false},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each case gets a fresh directory (out0, out1, ...), so the listing sees only this run's
        // output.
        const QString out = dir.filePath(QStringLiteral("out%1").arg(run++));
        ASSERT_TRUE(QDir().mkpath(out));
        const CliRun r = cli(QStringList{QStringLiteral("batch")} + c.format +
                             QStringList{QStringLiteral("--out"), out, source});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Hidden files count too, so any extra file breaks the exact single-name match.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QString::fromUtf8(c.name)});
        const QString written = QDir(out).filePath(QString::fromUtf8(c.name));
        EXPECT_EQ(is_png(written), c.png) << c.name;
        // Standard output must parse as one JSON object whose "output" field is the full path
        // written.
        const QJsonObject line = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(line.value(QStringLiteral("output")).toString(), written) << r.out.toStdString();
    }

    const QString none = dir.filePath(QStringLiteral("none"));
    ASSERT_TRUE(QDir().mkpath(none));
    const CliRun bad = cli({QStringLiteral("batch"), QStringLiteral("--format"),
                            QStringLiteral("gif"), QStringLiteral("--out"), none, source});
    // An unknown --format exits 2, unlike render's 1, names png in the message, and writes
    // nothing.
    EXPECT_EQ(bad.code, 2) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(QStringLiteral("png"))) << bad.err.toStdString();
    EXPECT_TRUE(QDir(none).isEmpty());
}
