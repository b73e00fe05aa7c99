// quillmark-cli as a script would use it.
#include "cli_run.h"
#include "exif_fixture.h"
#include "heif_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using qm_fixture::cli;
using qm_fixture::CliRun;

// Folder of the JPEG samples, fixed at build time by QM_SAMPLES_DIR; it ends in a slash so a
// sample's file name can simply be appended.
const QString kSamples = QStringLiteral(QM_SAMPLES_DIR "/jpeg/");

} // namespace

// record takes several photos and prints one JSON object per line on stdout, in the order the
// photos were given. A photo that fails still gets its line, with ok false, and the run as a whole
// still exits 0.
TEST(Cli, RecordPrintsOneJsonLinePerFileInRecordOrder)
{
    const CliRun r = cli({QStringLiteral("record"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"),
                       kSamples + QStringLiteral("Sony_Cybershot_7_no_exif.jpg")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so two photos give exactly two
    // lines.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject ok = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_TRUE(ok.value(QStringLiteral("ok")).toBool());
    // The record's keys are the Chinese labels the program prints; this one must carry the
    // sample's artist tag.
    EXPECT_EQ(ok.value(QStringLiteral("record")).toObject().value(QStringLiteral("拍摄者")).toString(),
              QStringLiteral("Peter Bemmann"));
    // Keys in record order, not sorted.
    EXPECT_LT(lines[0].indexOf(QStringLiteral("相机品牌")), lines[0].indexOf(QStringLiteral("拍摄时间")));
    // The order is checked on the raw text by character offset, because QJsonObject keeps its keys
    // sorted and so cannot show the order the program wrote them in.
    EXPECT_LT(lines[0].indexOf(QStringLiteral("光圈")), lines[0].indexOf(QStringLiteral("ISO")));
    // The sample without EXIF yields a line with ok false and a non-empty error, not a missing
    // line.
    const QJsonObject bad = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_FALSE(bad.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(bad.value(QStringLiteral("error")).toString().isEmpty());
}

// render writes one framed photo to the given path; on failure it prints one stderr line, exits 1
// and leaves no file behind.
TEST(Cli, RenderWritesTheFramedPhotoOrOneErrorLine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("o.jpg"));
    // The style is named here by its display name; the id test below compares its file against
    // this one byte for byte.
    CliRun r = cli({QStringLiteral("render"), QStringLiteral("--style"), QStringLiteral("Mi徕卡"),
                 QStringLiteral("--quality"), QStringLiteral("90"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"), out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A successful render is silent on stderr.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The framed size is fixed for this sample and this style; a change to the border geometry
    // shows up here first.
    EXPECT_EQ(QImage(out).size(), QSize(618, 1026));

    // A record given on the command line replaces the photo's own.
    const QString typed = dir.filePath(QStringLiteral("t.jpg"));
    // The typed record gives a make and a shooting time, which is enough to frame the sample that
    // has no EXIF at all.
    r = cli({QStringLiteral("render"), QStringLiteral("--record"),
             QStringLiteral(R"({"相机品牌": "Canon", "拍摄时间": "2020:02:02 02:02:02"})"),
             kSamples + QStringLiteral("Sony_Cybershot_7_no_exif.jpg"), typed});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(typed));

    // No EXIF, so no record and no shooting time: one error line, exit 1.
    const QString none = dir.filePath(QStringLiteral("n.jpg"));
    // The same sample without --record: exit 1, exactly one newline on stderr, and the output path
    // is never created.
    r = cli({QStringLiteral("render"), kSamples + QStringLiteral("Sony_Cybershot_7_no_exif.jpg"), none});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(none));

    // An option with no value after it is refused with exit 1 before any photo is read.
    r = cli({QStringLiteral("render"), QStringLiteral("--quality")});
    EXPECT_EQ(r.code, 1);

    // A style's id names it as well as its display name does.
    const QString by_id = dir.filePath(QStringLiteral("id.jpg"));
    // The id "split" must name the same style as "Mi徕卡" above; the byte comparison also needs the
    // render to give the same bytes on each run.
    r = cli({QStringLiteral("render"), QStringLiteral("--style"), QStringLiteral("split"),
             QStringLiteral("--quality"), QStringLiteral("90"),
             kSamples + QStringLiteral("Canon_EOS_7D.jpg"), by_id});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile named_file(out), id_file(by_id);
    ASSERT_TRUE(named_file.open(QIODevice::ReadOnly) && id_file.open(QIODevice::ReadOnly));
    EXPECT_EQ(named_file.readAll(), id_file.readAll());

    // One coder writes the file without stripes (the default on several
    // cores codes them apart): other bytes, the same pixels.
    const QString one = dir.filePath(QStringLiteral("one.jpg"));
    // --coders 1 must give the same pixels as the default coding, which QImage's operator==
    // compares, while the file's bytes may differ.
    r = cli({QStringLiteral("render"), QStringLiteral("--coders"), QStringLiteral("1"),
             QStringLiteral("--style"), QStringLiteral("Mi徕卡"), QStringLiteral("--quality"),
             QStringLiteral("90"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"), one});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QImage(one) == QImage(out));
    QFile a(one), b(out);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Only with more than one core does the default code stripes apart; on one core both runs code
    // alike and their bytes match, so the difference is checked only there.
    if (QThread::idealThreadCount() > 1) {
        EXPECT_NE(a.readAll(), b.readAll()) << "--coders 1 was not taken";
    }
}

// --data sets the data folder, and relative photo paths are resolved against the caller's working
// folder, not against the data folder.
TEST(Cli, DataFolderIsTheOneGivenAndPathsAreTheCallers)
{
    // From a folder of the caller's, with the build folder as data: the
    // relative source and output are the caller's.
    QTemporaryDir work;
    // The sample is copied into the caller's folder so that it can be named by the bare relative
    // path "a.jpg".
    QFile::copy(kSamples + QStringLiteral("Canon_EOS_7D.jpg"), work.filePath(QStringLiteral("a.jpg")));
    // The second argument to cli is the working folder of the run. The test's own current folder
    // is the build folder, which holds settings.json, so it serves as the data folder.
    CliRun r = cli({QStringLiteral("--data"), QDir::currentPath(), QStringLiteral("render"), QStringLiteral("a.jpg"),
                    QStringLiteral("out.jpg")},
                   work.path());
    // The output "out.jpg" must land in the working folder, where the relative output path points.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(work.filePath(QStringLiteral("out.jpg"))).isNull());

    // A data folder without settings.json fails, though the working folder
    // has one.
    QTemporaryDir empty;
    const QString out = work.filePath(QStringLiteral("none.jpg"));
    r = cli({QStringLiteral("--data"), empty.path(), QStringLiteral("render"),
             kSamples + QStringLiteral("Canon_EOS_7D.jpg"), out});
    EXPECT_EQ(r.code, 1);
    // The error names the exact settings.json path it looked for inside the given data folder.
    EXPECT_TRUE(r.err.contains(QDir(empty.path()).filePath(QStringLiteral("settings.json")))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

// Without --data the program finds the data beside itself; when no data is found anywhere, it
// names every folder it tried.
TEST(Cli, FromElsewhereTheDataBesideTheProgramIsFoundOrTheFoldersTriedAreNamed)
{
    // Run from the project's root, which holds no data of its own.
    QTemporaryDir out;
    const QString framed = out.filePath(QStringLiteral("o.jpg"));
    // The working folder is the source root, which holds no settings of its own, so success shows
    // the data was found near the program.
    CliRun r = cli({QStringLiteral("render"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"), framed},
                   QStringLiteral(QM_SOURCE_DIR));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(framed).isNull());

    // A copy of the program with no data anywhere near it.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir(root.path()).mkpath(QStringLiteral("work"));
    const QString copy = root.filePath(QStringLiteral("bin/quillmark-cli"));
    // The program is copied next to nothing, so its lookup beside itself finds nothing.
    ASSERT_TRUE(QFile::copy(QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli")), copy));
    QProcess p;
    p.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    // QProcess is used directly because the program to run is the copy, not the one in the build
    // folder.
    p.start(copy,
            {QStringLiteral("render"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"),
             framed + QStringLiteral(".2.jpg")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    // Each candidate the program tried must be named in the single error line: the working folder,
    // the program's own folder, and share/quillmark under their common root.
    for (const char* tried : {"work", "bin", "share/quillmark"})
        EXPECT_TRUE(err.contains(root.filePath(QLatin1String(tried))))
            << tried << ": " << err.toStdString();
    // The error also points the caller to --data.
    EXPECT_TRUE(err.contains(QStringLiteral("--data"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(framed + QStringLiteral(".2.jpg")));
}

namespace {

// One row of the batch table; each row runs the same three photos with other options and gives
// what the run must produce.
struct BatchCase {
    const char* name;
    QStringList extra;       // options before --out
    bool middle_fails;       // the second of three photos has no EXIF
    // Expected exit status of the whole batch.
    int code;
    QStringList written;     // output names, sorted
    const char* summary;     // start of the summary line
    // Number of JSON lines on stdout; a photo that is never reached prints none.
    int json_lines;
};

// GoogleTest prints a parameter with PrintTo, so failure messages show the case's name instead of
// the struct's raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliBatch : public ::testing::TestWithParam<BatchCase> {};

// A batch writes one framed photo per source into --out, reports each source on stdout and ends
// stderr with a summary line.
TEST_P(CliBatch, ExitCodeOutputsAndSummary)
{
    const BatchCase& c = GetParam();
    QTemporaryDir dir;
    // The output folder is made beforehand, since a batch into a folder that does not exist is
    // refused (exit 2, below).
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // The middle photo is either a good sample or the one without EXIF, so each failing row has
    // exactly one failure, at index 1.
    const QStringList files{kSamples + QStringLiteral("Canon_EOS_7D.jpg"),
                            kSamples + (c.middle_fails ? QStringLiteral("Sony_Cybershot_7_no_exif.jpg")
                                                       : QStringLiteral("Nikon_D3100.jpg")),
                            kSamples + QStringLiteral("Canon_EOS_5D_Mark_III.jpg")};
    // The row's options go between the command and --out; the photos come last.
    const CliRun r = cli(QStringList{QStringLiteral("batch")} + c.extra + QStringList{QStringLiteral("--out"), out} + files);
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    // Hidden files are listed too, so a temporary file left behind would break the match;
    // QDir::Name sorts the list to match the sorted names in the row.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.written);
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(err.isEmpty());
    // Only the start of the last stderr line is matched, so text after the counts may vary.
    EXPECT_TRUE(err.back().startsWith(QLatin1String(c.summary))) << err.back().toStdString();

    // Not a terminal: one JSON line per file reported, in the files' order.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Line i must describe files[i] even with several jobs, so the report keeps the order the
    // photos were given in.
    ASSERT_EQ(lines.size(), c.json_lines) << r.out.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("file")).toString(), files[i]);
        // In the failing rows only the middle photo fails; every other reported output must exist
        // on disk.
        const bool ok = !(c.middle_fails && i == 1);
        EXPECT_EQ(o.value(QStringLiteral("ok")).toBool(), ok) << lines[i].toStdString();
        if (ok)
            EXPECT_TRUE(QFile::exists(o.value(QStringLiteral("output")).toString()));
        else
            EXPECT_FALSE(o.value(QStringLiteral("error")).toString().isEmpty());
    }
}

// Default outputs are named "QuillMark-" plus the source's name. When the run stops at a failure,
// even with three jobs the third photo is neither written nor reported, and the summary counts it
// as not reached.
const BatchCase kBatchCases[] = {
    {"AllWritten",
     {QStringLiteral("--jobs"), QStringLiteral("2")},
     false,
     0,
     {"QuillMark-Canon_EOS_5D_Mark_III.jpg", "QuillMark-Canon_EOS_7D.jpg", "QuillMark-Nikon_D3100.jpg"},
     "3 of 3 written, 0 failed",
     3},
    {"GoesOnPastAFailure",
     {},
     true,
     1,
     {"QuillMark-Canon_EOS_5D_Mark_III.jpg", "QuillMark-Canon_EOS_7D.jpg"},
     "2 of 3 written, 1 failed",
     3},
    {"StopsAtTheFailure",
     {QStringLiteral("--stop-on-error"), QStringLiteral("--jobs"), QStringLiteral("3")},
     true,
     1,
     {"QuillMark-Canon_EOS_7D.jpg"},
     "1 of 3 written, 1 failed, 1 not reached",
     2},
    {"OwnNamePart",
     {QStringLiteral("--name-part"), QStringLiteral("x_"), QStringLiteral("--style"),
      QStringLiteral("Mi徕卡")},
     false,
     0,
     {"x_Canon_EOS_5D_Mark_III.jpg", "x_Canon_EOS_7D.jpg", "x_Nikon_D3100.jpg"},
     "3 of 3 written",
     3},
    {"OwnLogo",
     {QStringLiteral("--logo"), QStringLiteral(QM_SOURCE_DIR "/data/Source/Logo/Leica.svg")},
     false,
     0,
     {"QuillMark-Canon_EOS_5D_Mark_III.jpg", "QuillMark-Canon_EOS_7D.jpg", "QuillMark-Nikon_D3100.jpg"},
     "3 of 3 written, 0 failed",
     3},
};

// Each instance is named after its row, e.g. Cases/CliBatch.ExitCodeOutputsAndSummary/AllWritten;
// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CliBatch, ::testing::ValuesIn(kBatchCases),
                         [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

} // namespace

// A batch that is refused as a whole exits 2, not 1, and touches no file.
TEST(Cli, BatchThatWouldOverwriteASourceOrLacksItsFolderRunsNot)
{
    QTemporaryDir dir;
    // The source is a copy in its own temporary folder, so it can be checked afterwards for being
    // left untouched.
    const QString src = qm_fixture::write_file(dir.path(), QStringLiteral("a.jpg"),
                                               qm_fixture::read_file(kSamples + QStringLiteral("Canon_EOS_7D.jpg")));
    const QByteArray before = qm_fixture::read_file(src);
    // With an empty name part and the source's own folder as --out, the output name equals the
    // source's, so the batch must refuse and name the overwrite.
    CliRun r = cli({QStringLiteral("batch"), QStringLiteral("--name-part"), QString(), QStringLiteral("--out"), dir.path(), src});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QLatin1String("overwrite"))) << r.err.toStdString();
    EXPECT_EQ(qm_fixture::read_file(src), before);
    // Still only the source in the folder: no output and no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Each of these is refused with exit 2: an --out folder that does not exist, --rotate in a
    // batch, and a batch with no --out.
    r = cli({QStringLiteral("batch"), QStringLiteral("--out"), dir.filePath(QStringLiteral("missing")), src});
    EXPECT_EQ(r.code, 2);
    r = cli({QStringLiteral("batch"), QStringLiteral("--rotate"), QStringLiteral("1"), QStringLiteral("--out"), dir.path(), src});
    EXPECT_EQ(r.code, 2);
    r = cli({QStringLiteral("batch"), src});
    EXPECT_EQ(r.code, 2);
    // A logo for the whole batch that cannot be read: one line naming it.
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    // The logo is read once for the whole batch before any photo, so an unreadable one gives a
    // single line that names it, and the existing out folder stays empty.
    r = cli({QStringLiteral("batch"), QStringLiteral("--logo"),
             dir.filePath(QStringLiteral("gone.png")), QStringLiteral("--out"),
             dir.filePath(QStringLiteral("out")), src});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("gone.png"))) << r.err.toStdString();
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
}

// Two processes writing into one folder must each claim distinct names, and each reported path
// must hold that process's own photo, not one the other process wrote over it.
TEST(Cli, TwoBatchesAtOnceIntoOneFolderEachKeepTheirOwnPhotos)
{
    // Two processes write the same names into one folder at the same time:
    // each name is claimed once, and each reported output is its own photo.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // Two different cameras give framed photos of different sizes, so the size of an output tells
    // which batch wrote it.
    const QStringList kinds{QStringLiteral("Canon_EOS_7D.jpg"),
                            QStringLiteral("Canon_EOS_REBEL_T3i.jpg")};
    constexpr int kPerBatch = 8;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString& kind : kinds) {
        // Each kind gets its own source folder so both batches can use the same names, IMG_0 to
        // IMG_7, and their output names collide.
        const QString from = dir.filePath(kind);
        QDir().mkpath(from);
        QStringList args{QStringLiteral("batch"), QStringLiteral("--jobs"), QStringLiteral("2"),
                         QStringLiteral("--out"), out};
        for (int i = 0; i < kPerBatch; ++i)
            args << qm_fixture::write_file(from, QStringLiteral("IMG_%1.jpg").arg(i),
                                           qm_fixture::read_file(kSamples + kind));
        // QProcess is a QObject and cannot be copied, so each one is held by a unique_ptr in the
        // vector.
        runs.push_back(std::make_unique<QProcess>());
        // Both processes are started before either is waited on, so they run at the same time.
        runs.back()->start(QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli")), args);
    }
    QSet<QString> all;
    QList<QSize> sizes;
    for (const auto& p : runs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QStringList lines =
            QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), kPerBatch);
        QList<QSize> own;
        for (const QString& line : lines) {
            const QString output =
                QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("output")).toString();
            // `all` collects the outputs of both batches, so a path reported twice, by either
            // process, fails here.
            EXPECT_FALSE(all.contains(output)) << output.toStdString();
            all.insert(output);
            own << QImage(output).size();
        }
        // Every output of one batch has the same size; a file overwritten by the other batch would
        // have the other camera's size.
        ASSERT_EQ(own.count(own[0]), kPerBatch);
        sizes << own[0];
    }
    // The two sizes must differ, or the check above could not tell the batches apart.
    EXPECT_NE(sizes[0], sizes[1]);
    // Exactly 16 files: each photo once and no temporary file left.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2 * kPerBatch);
}

// An AVIF source is named with .jpg as output, and a folder given as a source is reported as an
// error line while the batch goes on.
TEST(Cli, BatchNamesEveryOutputJpegWhateverTheSourceAndSaysAFolderIsOne)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString avif = qm_fixture::write_file(
        dir.path(), QStringLiteral("phone.avif"),
        qm_fixture::read_file(
            QStringLiteral(QM_SOURCE_DIR "/fuzz/corpus/heif/avif-exif-irot-32x24.avif")));
    const QString out = dir.filePath(QStringLiteral("out"));
    // The temporary folder itself is the second source, so it is reported on the second line.
    const CliRun r = cli({QStringLiteral("batch"), QStringLiteral("--out"), out, avif, dir.path()});
    // One source fails, so the batch exits 1 even though the AVIF was written.
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("QuillMark-phone.jpg")});
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("is a folder, not a file")))
        << lines[1].toStdString();
}

// A batch into the sources' own folder, without a name part: a photo that
// is there under an output's name, not one of the sources, is kept; render
// writes the path it is given, replacing what is there.
TEST(Cli, BatchKeepsAPhotoUnderAnOutputsNameWhileRenderReplacesItsOutput)
{
    QTemporaryDir dir;
    const QString phone = dir.filePath(QStringLiteral("phone"));
    QDir().mkpath(phone);
    // A 320 x 240 HEIF test pattern with an EXIF block of typical tags.
    const QString heif = qm_fixture::write_file(
        phone, QStringLiteral("IMG_0001.heic"),
        qm_fixture::make_heif(qm_fixture::test_pattern(320, 240), 1,
                              qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    const QByteArray other = qm_fixture::read_file(kSamples + QStringLiteral("Canon_EOS_7D.jpg"));
    // An unrelated JPEG already sits under the name the HEIF's output would take.
    const QString there = qm_fixture::write_file(phone, QStringLiteral("IMG_0001.jpg"), other);

    // With an empty name part the output would be IMG_0001.jpg, which is taken, so the batch picks
    // the numbered name " (2)" and reports it.
    CliRun r = cli({QStringLiteral("batch"), QStringLiteral("--name-part"), QString(),
                    QStringLiteral("--out"), phone, heif});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString numbered = dir.filePath(QStringLiteral("phone/IMG_0001 (2).jpg"));
    EXPECT_TRUE(r.out.contains(numbered)) << r.out.toStdString();
    // The JPEG that was there keeps its bytes.
    EXPECT_EQ(qm_fixture::read_file(there), other);
    const QSize framed = QImage(numbered).size();
    // A frame wider than the 320-pixel source shows a border was added.
    EXPECT_GT(framed.width(), 320);

    // render given that same path writes over it, and its result has the size of the batch's
    // output.
    r = cli({QStringLiteral("render"), heif, there});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(there).size(), framed);
    // Three files: the HEIF, the replaced JPEG and the numbered one.
    EXPECT_EQ(QDir(phone).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// make-photo gives the benchmark its pairs: a HEIF's own photo as JPEG,
// without grain, its EXIF block carried along.
TEST(Cli, MakePhotoFromAHeifWithoutGrainIsTheSamePhoto)
{
    QTemporaryDir dir;
    const QString heif = qm_fixture::write_file(
        dir.path(), QStringLiteral("p.heic"),
        qm_fixture::make_heif(qm_fixture::test_pattern(320, 240), 1,
                              qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    // The spread of the values of one channel in a flat 40 x 40 block.
    auto spread = [](const QImage& image) {
        int lo = 255, hi = 0;
        for (int y = 40; y < 80; ++y)
            for (int x = 60; x < 100; ++x) {
                lo = std::min(lo, qRed(image.pixel(x, y)));
                hi = std::max(hi, qRed(image.pixel(x, y)));
            }
        return hi - lo;
    };
    const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
    // --width and --height match the HEIF, so the pixels can be compared at the same places.
    CliRun r = cli({QStringLiteral("make-photo"), QStringLiteral("--from"), heif,
                    QStringLiteral("--width"), QStringLiteral("320"), QStringLiteral("--height"),
                    QStringLiteral("240"), QStringLiteral("--quality"), QStringLiteral("95"),
                    QStringLiteral("--no-grain"), plain});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage made(plain);
    ASSERT_EQ(made.size(), QSize(320, 240));
    // Without grain the flat block stays flat, allowing for a little JPEG noise.
    EXPECT_LE(spread(made), 4);
    // Both probes sit in the middle of a quadrant and allow 8 levels of coding error.
    EXPECT_LE(std::abs(qRed(made.pixel(80, 60)) - 220), 8); // the red quadrant
    EXPECT_LE(std::abs(qBlue(made.pixel(240, 180)) - 30), 8); // the yellow one
    // The model string in the made JPEG's record shows that the EXIF block of the HEIF was carried
    // over.
    r = cli({QStringLiteral("record"), plain});
    EXPECT_TRUE(r.out.contains(QStringLiteral("Canon EOS 5D Mark III"))) << r.out.toStdString();

    // The grain a camera's sensor would add, by default.
    const QString grained = dir.filePath(QStringLiteral("grained.jpg"));
    r = cli({QStringLiteral("make-photo"), QStringLiteral("--from"), heif,
             QStringLiteral("--width"), QStringLiteral("320"), QStringLiteral("--height"),
             QStringLiteral("240"), QStringLiteral("--quality"), QStringLiteral("95"), grained});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // With grain left at its default, the same block must spread by more than 8.
    EXPECT_GT(spread(QImage(grained)), 8);
}

// The tidy form: asked for with --tidy or by the settings file, never
// without either.
TEST(Cli, TidyRecordByOptionOrSettingsFile)
{
    const QString photo = kSamples + QStringLiteral("Apple_iPhone_4.jpg");
    // The whole of stdout is parsed as one JSON document, which holds here because a single photo
    // gives a single line.
    auto record_of = [](const CliRun& r) {
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("record")).toObject();
    };
    const QJsonObject plain = record_of(cli({QStringLiteral("record"), photo}));
    // Plain: the focal length is the raw rational and a missing artist is printed as "None".
    EXPECT_EQ(plain.value(QStringLiteral("焦距")).toString(), QStringLiteral("77/20"));
    EXPECT_EQ(plain.value(QStringLiteral("拍摄者")).toString(), QStringLiteral("None"));

    const QJsonObject tidy = record_of(
        cli({QStringLiteral("record"), QStringLiteral("--tidy"), photo}));
    // Tidy: 77/20 = 3.85 is printed as "3.9", and the missing artist and lens become empty
    // strings.
    EXPECT_EQ(tidy.value(QStringLiteral("焦距")).toString(), QStringLiteral("3.9"));
    EXPECT_EQ(tidy.value(QStringLiteral("拍摄者")).toString(), QString());
    EXPECT_EQ(tidy.value(QStringLiteral("镜头型号")).toString(), QString());

    // A data folder holding only a settings.json with tidy_values set gives, for record, the same
    // result as --tidy.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QFile settings(data.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"tidy_values": true})");
    settings.close();
    EXPECT_EQ(record_of(cli({QStringLiteral("--data"), data.path(), QStringLiteral("record"), photo})),
              tidy);
}

// For each style, --tidy changes the text in the frame but not the frame's size.
TEST(Cli, TidyRenderPrintsOtherLinesOnTheSameCanvas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = kSamples + QStringLiteral("Apple_iPhone_4.jpg");
    const QString plain = dir.filePath(QStringLiteral("plain.jpg")),
                  tidy = dir.filePath(QStringLiteral("tidy.jpg"));
    for (const QString& style : {QStringLiteral("默认"), QStringLiteral("Mi徕卡")}) {
        CliRun r = cli({QStringLiteral("render"), QStringLiteral("--style"), style, photo, plain});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = cli({QStringLiteral("render"), QStringLiteral("--tidy"), QStringLiteral("--style"),
                 style, photo, tidy});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QImage a(plain), b(tidy);
        EXPECT_EQ(a.size(), b.size());
        EXPECT_NE(a, b) << "the lines differ: " << style.toStdString();
    }
}

// facts prints the facts under ASCII keys; a photo that cannot be read gets an ok false line, and
// the run still exits 0.
TEST(Cli, FactsPrintsEveryFactUnderItsAsciiKeyOrTheError)
{
    const QString photo = kSamples + QStringLiteral("Nikon_D3100.jpg");
    const CliRun r = cli({QStringLiteral("facts"), photo, QStringLiteral("no-such-photo.jpg")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject ok = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(ok.value(QStringLiteral("file")).toString(), photo);
    EXPECT_TRUE(ok.value(QStringLiteral("ok")).toBool());
    const QJsonObject facts = ok.value(QStringLiteral("facts")).toObject();
    const QStringList keys{"make",     "model", "lens", "focal", "focal_35mm", "aperture",
                           "exposure", "iso",   "bias", "date",  "artist"};
    // Exactly these eleven keys, no more.
    EXPECT_EQ(facts.keys().size(), keys.size());
    qsizetype last = -1;
    for (const QString& k : keys) {
        // The position of `"key": ` in the raw line gives the written order; a missing key gives
        // -1, which fails the greater-than check.
        const qsizetype at = lines[0].indexOf(u'"' + k + QStringLiteral("\": "));
        EXPECT_GT(at, last) << k.toStdString() << " missing or out of order";
        last = at;
    }
    EXPECT_EQ(facts.value(QStringLiteral("lens")).toString(),
              QStringLiteral("AF-S DX VR Zoom-Nikkor 18-55mm f/3.5-5.6G"));
    // Values are strings: the focal length and its 35 mm equivalent without a unit, the bias as a
    // signed fraction.
    EXPECT_EQ(facts.value(QStringLiteral("focal")).toString(), QStringLiteral("55"));
    EXPECT_EQ(facts.value(QStringLiteral("focal_35mm")).toString(), QStringLiteral("82"));
    EXPECT_EQ(facts.value(QStringLiteral("bias")).toString(), QStringLiteral("+2/3"));
    // No artist tag gives an empty string.
    EXPECT_EQ(facts.value(QStringLiteral("artist")).toString(), QString());

    const QJsonObject bad = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_FALSE(bad.value(QStringLiteral("ok")).toBool());
    // The error names the file it could not read.
    EXPECT_TRUE(
        bad.value(QStringLiteral("error")).toString().contains(QStringLiteral("no-such-photo.jpg")));
}

namespace {

// 235 and up on every channel counts as white, which leaves room for JPEG noise next to the white
// border.
bool near_white(QRgb c) { return qRed(c) >= 235 && qGreen(c) >= 235 && qBlue(c) >= 235; }

// The pixels below the photo (the test pattern, centred, blue at the left of
// its lower half) that are not white.
int inked_below_photo(const QImage& framed)
{
    // Just left of the centre column, which crosses the pattern's blue lower-left quadrant.
    const int x = framed.width() / 2 - 3;
    int bottom = framed.height() - 1;
    auto blue = [](QRgb c) { return qBlue(c) > 160 && qRed(c) < 90 && qGreen(c) < 90; };
    // Moving up from the bottom, the first blue pixel marks the photo's bottom edge; if none is
    // found, bottom reaches 0 and the whole image is counted.
    while (bottom > 0 && !blue(framed.pixel(x, bottom)))
        --bottom;
    int inked = 0;
    // Three rows past the edge are skipped so the edge's blurred pixels are not counted as ink;
    // everything below, across the full width, is counted.
    for (int y = bottom + 4; y < framed.height(); ++y)
        for (int i = 0; i < framed.width(); ++i)
            inked += near_white(framed.pixel(i, y)) ? 0 : 1;
    return inked;
}

} // namespace

// The tidy form frames a photo whatever it lacks: one without EXIF data
// gets a strip with nothing on it, where the plain form refuses it.
TEST(Cli, TidyFramesAPhotoWithoutExifWithAnEmptyStrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same 320 x 240 size once without any EXIF and once with typical tags.
    const QString bare = qm_fixture::write_file(dir.path(), QStringLiteral("bare.jpg"),
                                                qm_fixture::make_plain_jpeg(320, 240));
    const QString with_facts = qm_fixture::write_jpeg_with_exif(
        dir.path(), QStringLiteral("facts.jpg"), 320, 240, qm_fixture::set_typical_tags);
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    // The plain form refuses the photo without EXIF, with exit 1.
    CliRun r = cli({QStringLiteral("render"), bare, out});
    EXPECT_EQ(r.code, 1);
    // Styles named by their ids.
    for (const QString& style : {QStringLiteral("default"), QStringLiteral("split")}) {
        r = cli({QStringLiteral("render"), QStringLiteral("--tidy"), QStringLiteral("--style"),
                 style, bare, out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QImage framed(out);
        ASSERT_FALSE(framed.isNull());
        EXPECT_GT(framed.height(), 240);
        // The strip under the photo is framed but has no text and no logo.
        EXPECT_EQ(inked_below_photo(framed), 0) << style.toStdString();

        r = cli({QStringLiteral("render"), QStringLiteral("--tidy"), QStringLiteral("--style"),
                 style, with_facts, out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        framed = QImage(out);
        // With facts present, the same strip has more than 100 non-white pixels.
        EXPECT_GT(inked_below_photo(framed), 100) << style.toStdString() << ": the facts are drawn";
    }
}

// --focal-35mm, or the settings file's "focal_35mm", prints the 35 mm
// equivalent in place of the focal length.
TEST(Cli, Focal35mmByOptionOrSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A focal length of 42/10 = 4.2 mm with a 35 mm equivalent of 26, so the two choices print
    // different numbers.
    const QString photo = qm_fixture::write_jpeg_with_exif(
        dir.path(), QStringLiteral("phone.jpg"), 320, 240, [](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_urational(e, "Exif.Photo.FocalLength", 42, 10);
            qm_fixture::set_ushort(e, "Exif.Photo.FocalLengthIn35mmFilm", 26);
        });
    const QString as_shot = dir.filePath(QStringLiteral("as_shot.jpg")),
                  by_option = dir.filePath(QStringLiteral("option.jpg")),
                  by_setting = dir.filePath(QStringLiteral("setting.jpg"));
    const QString data = QDir::currentPath();
    CliRun r = cli({QStringLiteral("render"), QStringLiteral("--tidy"), QStringLiteral("--style"),
                    QStringLiteral("split"), photo, as_shot});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("render"), QStringLiteral("--tidy"), QStringLiteral("--focal-35mm"),
             QStringLiteral("--style"), QStringLiteral("split"), photo, by_option});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // --focal-35mm changes the printed focal length, so the two frames differ.
    EXPECT_NE(QImage(as_shot), QImage(by_option));

    // The same look from a data folder whose settings ask for it.
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    // The build's settings.json, changed only by focal_35mm set to true, goes into a new data
    // folder.
    QFile settings(QDir::current().filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    QJsonObject s = QJsonDocument::fromJson(settings.readAll()).object();
    s.insert(QStringLiteral("focal_35mm"), true);
    QFile copy(own.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(QJsonDocument(s).toJson());
    copy.close();
    // The build's Source folder is linked in so that the new data folder can still find the fonts
    // and logos.
    ASSERT_TRUE(QFile::link(QDir::current().filePath(QStringLiteral("Source")),
                            own.filePath(QStringLiteral("Source"))));
    r = cli({QStringLiteral("--data"), own.path(), QStringLiteral("render"), QStringLiteral("--tidy"),
             QStringLiteral("--style"), QStringLiteral("split"), photo, by_setting});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The settings key gives exactly the pixels of the option.
    EXPECT_EQ(QImage(by_option), QImage(by_setting));
}
