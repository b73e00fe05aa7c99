// Hostile and damaged photos: a lying header costs nothing, a photo whose
// pixels are all there renders. Each fault found by fuzzing has its test.
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/record/exif_record.h"
#include "engine/stream/thumbnail.h"

#include "heif_grid_fixture.h"
#include "row_name.h"

#include <QDir>
#include <QFile>
#include <QProcess>



#include <gtest/gtest.h>

using namespace Function;
using namespace render_fixture;
using qm_fixture::read_file;
using qm_fixture::write_file;

namespace {

// A regression JPEG whose frame header claims 40000 x 16384 pixels, more than its data holds;
// every reader must refuse it with that size in its message.
const QString kLyingHeader = QStringLiteral(QM_SOURCE_DIR "/tests/regressions/sof-claims-40000x16384.jpg");
// A camera sample whose data lacks the end marker but holds all its rows.
const QString kNoEndMarker = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Sony_E5823.jpg");

// Outcome of one command-line run; code -1 and peak 0 remain when the measurement itself failed.
struct ChildRun {
    int code = -1;
    long peak_kib = 0;
    QString error; // what it wrote to stderr
};

// Runs quillmark-cli and reports its own peak memory. A child forked from
// this test process would count the test's pages in its peak (the kernel
// keeps the larger of the forked copy and the new program), so a small
// Python process starts it and reads its peak.
ChildRun run_cli(const QString& cli, const QStringList& args)
{
    // The script runs its own arguments as a command with stdout discarded and stderr captured,
    // prints the return code and the children's peak resident size (ru_maxrss) on one line, then
    // writes the child's stderr after it.
    static const char* const kMeasure =
        "import resource, subprocess, sys\n"
        "p = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)\n"
        "print(p.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
        "sys.stdout.write(p.stderr.decode('utf-8', 'replace'))\n";
    QProcess p;
    // With -c the arguments after the script become sys.argv[1:], so the command is `cli` followed
    // by `args`.
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(kMeasure), cli} + args);
    ChildRun r;
    // The Python process must itself exit 0 within 120 s; the program's own exit code arrives in
    // the output, so a program that fails still yields a measurement.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "the measuring process failed: " << p.readAllStandardError().toStdString();
        return r;
    }
    const QByteArray said = p.readAllStandardOutput();
    // The first line holds "code peak"; everything after its newline is the program's stderr.
    const qsizetype line_end = said.indexOf('\n');
    const QList<QByteArray> fields = said.left(line_end).trimmed().split(' ');
    if (line_end < 0 || fields.size() != 2) {
        ADD_FAILURE() << "unexpected measurement output";
        return r;
    }
    r.code = fields[0].toInt();
    r.peak_kib = fields[1].toLong();
    r.error = QString::fromUtf8(said.mid(line_end + 1));
    return r;
}

// The SOF segment's offset in `jpeg` (the first frame marker).
qsizetype sof_at(const QByteArray& jpeg)
{
    // Walks segments from just after the start marker: the marker code is at i + 1 and a
    // big-endian length, counting itself, at i + 2, so the next segment starts at i + 2 + length.
    // i + 9 < size keeps the bytes claim_size writes inside the data. Returns the first SOF0 to
    // SOF2 segment, or -1 if none.
    for (qsizetype i = 2; i + 9 < jpeg.size();) {
        const uchar m = uchar(jpeg[i + 1]);
        if (m >= 0xC0 && m <= 0xC2)
            return i;
        i += 2 + (uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3]));
    }
    return -1;
}

qsizetype scan_data_at(const QByteArray& jpeg)
{
    // First byte of scan data: the SOS marker's offset plus 2 plus its segment length, e.g. SOS at
    // 600 with length 12 gives 614.
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    return sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
}

QByteArray claim_size(QByteArray jpeg, int w, int h)
{
    // In a SOF segment the height sits at +5..+6 and the width at +7..+8, both big-endian; values
    // above 16 bits lose their high bits.
    const qsizetype sof = sof_at(jpeg);
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w);
    return jpeg;
}

QByteArray without_end_marker(const QByteArray& jpeg)
{
    // EXPECT, not ASSERT: gtest's ASSERT macros can only be used in functions returning void.
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
    return jpeg.chopped(2);
}

class LyingFrameHeader : public RenderTest {
protected:
    void SetUp() override
    {
        // The command-line program is looked for in the working folder the tests run in.
        cli_ = QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli"));
        RenderTest::SetUp();
    }
    QString cli_;
};

} // namespace

TEST_F(LyingFrameHeader, ClaimBeyondTheDataIsRefusedByEveryReaderBeforeAnyPixel)
{
    // Three readers, the JPEG reader's constructor, the thumbnail maker and a full render, must
    // each throw before decoding any pixel, with a message starting with the path and naming the
    // claimed size.
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [] { JpegReader r(kLyingHeader); },
             [] { make_thumbnail(kLyingHeader, QDir::temp().filePath(QStringLiteral("never.png"))); },
             [this] { render(kLyingHeader, record()); }}) {
        try {
            read();
            ADD_FAILURE() << "the lying header was accepted";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().startsWith(kLyingHeader)) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("40000 x 16384"))) << e.what();
        }
    }
    // The refusal happens before anything is written, so no output file appears.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
    // The record holds nothing of the pixels: it still reads.
    EXPECT_EQ(get_exif(kLyingHeader).value(key::make), QStringLiteral("Canon"));
}

TEST_F(LyingFrameHeader, RenderOfTheRegressionFileStaysSmall)
{
    const ChildRun r = run_cli(cli_, {QStringLiteral("render"), kLyingHeader, path(QStringLiteral("o.jpg"))});
    // Exit code 1 is the program's refusal; a crash or success would show as another code.
    EXPECT_EQ(r.code, 1);
    // It took 3.2 GB: the canvas was allocated and whitened first.
    EXPECT_LT(r.peak_kib, 200 * 1024);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("o.jpg"))));
}

TEST_F(LyingFrameHeader, EnoughBytesButNoRowsAllocatesNoCanvas)
{
    // A 16000 x 16000 grey frame (a 1.2 GB canvas) whose data has bytes
    // enough for the claim but ends in its first row: the trailing bytes sit
    // after the end marker.
    QImage grey(8, 8, QImage::Format_Grayscale8);
    // An 8 x 8 grey JPEG is forged to claim 16000 x 16000, cut two bytes into its scan data, then
    // given an end marker and 1 MiB (1 << 20 bytes) of zeros, so the file is long enough for the
    // claim while its rows stop in the first.
    grey.fill(128);
    const QByteArray small = qm_fixture::encode_jpeg(grey, 90);
    QByteArray forged = claim_size(small, 16000, 16000).left(scan_data_at(small) + 2);
    forged += QByteArray("\xFF\xD9", 2) + QByteArray(1 << 20, '\0');
    const QString src = write_file(dir_.path(), QStringLiteral("forged.jpg"), forged);

    // A record of its own: the file has no EXIF data to give one.
    const QString facts = QStringLiteral(R"({"相机品牌": "Canon", "相机型号": "X", "镜头型号": "L", "光圈": "2",
        "曝光时间": "1/100", "ISO": "100", "焦距": "35", "曝光补偿": "0", "拍摄者": "A",
        "拍摄时间": "2023:01:05 14:03:27"})");
    // --record passes the record as JSON, since the forged file carries no EXIF data to build one
    // from.
    const ChildRun r = run_cli(cli_, {QStringLiteral("render"), QStringLiteral("--record"), facts, src,
                                      path(QStringLiteral("o.jpg"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_LT(r.peak_kib, 200 * 1024);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("o.jpg"))));
}

TEST_F(LyingFrameHeader, RenderBudgetRefusesWhatNeedsMoreAndASettingRaisesIt)
{
    // A 2000 x 1500 photo; rotate 2 makes the render hold it whole, which an 8 MB budget does not
    // cover.
    const QString src = photo(QStringLiteral("big.jpg"), 2000, 1500);
    // Turned, the photo is held whole: about 9 MiB.
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": 8})");
    Options turned;
    turned.rotate = 2;
    try {
        render(src, record(), turned);
        FAIL() << "rendered over the budget";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("render_memory_mb"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
    // At 32 MB the unturned render succeeds; 2060 is the 2000-pixel width plus its 3% side borders
    // (30 each).
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": 32})");
    EXPECT_EQ(QImage(render(src, record())).width(), 2060);
    // A budget that is not a number is an error, not a fallback to a default.
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": "lots"})");
    EXPECT_THROW(render(src, record()), EngineError);
}

TEST(MissingEndMarker, PhotoWhoseRowsAreAllInTheDataDecodesAsIfTheMarkerWereThere)
{
    QTemporaryDir dir;
    // 61 x 37 is not a multiple of the JPEG block size, so the last blocks at the right and bottom
    // are part-filled.
    for (const QSize size : {QSize(64, 48), QSize(61, 37)}) {
        const QByteArray whole = qm_fixture::make_plain_jpeg(size.width(), size.height());
        const QString with = write_file(dir.path(), QStringLiteral("with.jpg"), whole);
        const QString without = write_file(dir.path(), QStringLiteral("without.jpg"), without_end_marker(whole));
        // The same file with and without its end marker must decode to equal images.
        EXPECT_EQ(JpegReader(without).decode(), JpegReader(with).decode()) << size.width();
    }
}


class MissingEndMarkerRender : public RenderTest {};

TEST_F(MissingEndMarkerRender, CameraPhotoCutAfterItsLastRowRenders)
{
    // The camera photo, though it has no end marker, renders to a full-width canvas.
    const QImage out(render(kNoEndMarker, record()));
    EXPECT_EQ(out.width(), 3955);
}

TEST(MissingEndMarker, DataEndingBeforeTheLastRowStillFails)
{
    QTemporaryDir dir;
    // Each cut leaves rows missing, from half the file down to part of the last row, and must
    // still be refused.
    const QByteArray sony = read_file(kNoEndMarker);
    const QByteArray small = without_end_marker(qm_fixture::make_plain_jpeg(64, 48));
    const qsizetype small_data = scan_data_at(small);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"camera photo cut in half", sony.left(sony.size() / 2)},
        {"camera photo cut inside its last row", sony.chopped(300)},
        {"made photo cut after its first rows", small.left(small_data + (small.size() - small_data) / 3)},
        {"made photo cut inside its last row", small.chopped(40)},
    };
    for (const auto& c : cases) {
        const QString p = write_file(dir.path(), QStringLiteral("cut.jpg"), c.bytes);
        EXPECT_THROW(JpegReader(p).decode(), EngineError) << c.name;
    }
}

namespace {

// Files that lie about what they hold, against the line that refuses each
// and the memory the refusal may take: each cost seconds and gigabytes
// before it was read for what it is.
struct HostileFile {
    // name labels the test, bytes builds the file only when the test runs, and says is text the
    // single error line must contain.
    const char* name;
    std::function<QByteArray()> bytes;
    const char* says;
};

// Lets gtest print a case by its name, since the lambda in it cannot be printed.
void PrintTo(const HostileFile& c, std::ostream* os) { *os << c.name; }

// Inherits LyingFrameHeader for the program's path and the fixture's folder.
class HostileFileRender : public LyingFrameHeader,
                          public ::testing::WithParamInterface<HostileFile> {};

TEST_P(HostileFileRender, IsRefusedInOneLineAndStaysSmall)
{
    const QString src = write_file(dir_.path(), QStringLiteral("hostile.heic"), GetParam().bytes());
    const ChildRun r = run_cli(cli_, {QStringLiteral("render"), src, path(QStringLiteral("o.jpg"))});
    EXPECT_EQ(r.code, 1);
    // Exactly one newline: the refusal must be a single line of stderr, not a trace or several
    // messages.
    EXPECT_EQ(r.error.count(u'\n'), 1) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QLatin1String(GetParam().says))) << r.error.toStdString();
    EXPECT_LT(r.peak_kib, 200 * 1024);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("o.jpg"))));
}

// Returns a copy of the grid description whose coded tile size differs from the size its items
// declare.
qm_fixture::HeifGrid coded_at(qm_fixture::HeifGrid g, int coded)
{
    g.coded_tile = coded;
    return g;
}

// A regression file, a single image coded at 40000, an 8 x 6 grid of 64-pixel tiles coded at
// 16384, the same grid with the parameter set moved into each tile's data, and a file whose items
// claim extents beyond its data.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileRender,
    ::testing::Values(
        HostileFile{"single_heif_sps_30000_ispe_1600",
                    [] {
                        return read_file(QStringLiteral(
                            QM_SOURCE_DIR "/tests/regressions/heif-sps-30000-ispe-1600.heic"));
                    },
                    "an image declares 1600 x 1200 pixels, but its coded data is 30000 x 30000"},
        HostileFile{
            "single_heif_sps_40000",
            [] { return qm_fixture::make_heif_grid(coded_at({.tile = 64, .single = true}, 40000)); },
            "an image declares 64 x 64 pixels, but its coded data is 40000 x 40000"},
        HostileFile{"phone_grid_sps_16384",
                    [] {
                        return qm_fixture::make_heif_grid(
                            coded_at({.columns = 8, .rows = 6, .tile = 64}, 16384));
                    },
                    "an image declares 64 x 64 pixels, but its coded data is 16384 x 16384"},
        HostileFile{"phone_grid_sps_4096_in_the_tiles_data",
                    [] {
                        return qm_fixture::make_heif_grid(coded_at(
                            {.columns = 8, .rows = 6, .tile = 64, .without_sps = true}, 4096));
                    },
                    "an image declares 64 x 64 pixels, but its coded data is 4096 x 4096"},
        HostileFile{"empty_extents",
                    [] { return qm_fixture::make_heif_with_empty_extents(2048, 65535); },
                    "damaged HEIF: its items are said to lie in more than"}),
    qm_test::NameBy<&HostileFile::name>());

} // namespace
