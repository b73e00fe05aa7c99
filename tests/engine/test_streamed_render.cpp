// The row pipeline: the streamed canvas against the whole-canvas way of
// laying a photo out, failures mid-stream, and the one-pass thumbnail.
#include "render_fixture.h"

#include "engine/base/band_buffer.h"
#include "engine/base/engine_error.h"
#include "engine/base/image_buffer.h"
#include "engine/codec/jpeg_row_writer.h"
#include "engine/codec/jpeg_stripes.h"
#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "engine/stream/canvas_stream.h"
#include "engine/stream/photo_rows.h"
#include "engine/stream/pixel_turn.h"
#include "engine/stream/thumbnail.h"

#include <QDirIterator>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

using namespace Function;
using namespace render_fixture;

namespace {

// Every pixel different from its neighbours, so a row or column out of
// place shows.
QImage noise(int w, int h, quint32 seed = 7)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator g(seed);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = qRgb(int(g.bounded(256)), (x * 7 + y * 3) & 255, int(g.bounded(256)));
    }
    return img;
}

// Collects streamed rows into a picture.
class Collect : public RowSink {
public:
    explicit Collect(QSize size) : image(size, QImage::Format_RGB32) {}
    void put(const uchar* const* rows, int count) override
    {
        for (int i = 0; i < count; ++i, ++y)
            std::memcpy(image.scanLine(y), rows[i], size_t(image.width()) * 4);
    }
    QImage image;
    int y = 0;
};

// The photo laid out the whole-canvas way: a white canvas, the decoded
// photo turned in one piece, pasted (and clipped) at its place.
QImage whole_canvas(const QString& jpeg, PixelTurn turn, QSize canvas, QPoint at)
{
    JpegReader reader(jpeg);
    const QImage raw = reader.decode();
    QImage turned(turn.apply(raw.size()), QImage::Format_RGB32);
    copy_turned(raw, turn, turned, QPoint(0, 0));
    QImage out(canvas, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(at, turned);
    return out;
}

TEST(PhotoRows, EveryTurnMatchesTheWholeImageTurn)
{
    const QImage src = noise(37, 23);
    QTemporaryDir dir;
    const QString jpeg = qm_fixture::write_file(dir.path(), QStringLiteral("n.jpg"), qm_fixture::encode_jpeg(src, 95));
    JpegReader ref(jpeg);
    const QImage decoded = ref.decode();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (int rotate = 0; rotate < 4; ++rotate) {
            const PixelTurn turn = PixelTurn::from_orientation(orientation).then_rotate(rotate);
            QImage expected(turn.apply(decoded.size()), QImage::Format_RGB32);
            copy_turned(decoded, turn, expected, QPoint(0, 0));

            JpegReader reader(jpeg);
            auto rows = streams_by_rows(turn) ? streamed_rows(reader, turn) : turned_rows(reader, turn);
            ASSERT_EQ(rows->size(), expected.size());
            QImage got(expected.size(), QImage::Format_RGB32);
            // Uneven batches, as the canvas asks for them.
            for (int y = 0; y < got.height();) {
                const int n = std::min(1 + y % 3, got.height() - y);
                uchar* targets[4];
                for (int i = 0; i < n; ++i)
                    targets[i] = got.scanLine(y + i);
                rows->read(targets, n);
                y += n;
            }
            rows->finish();
            EXPECT_EQ(got, expected) << "orientation " << orientation << " rotate " << rotate;
        }
    }
}

// Photo rows under the marks, the photo overrunning the canvas on the right
// and at the bottom: the canvas equals the whole-canvas paste with the marks
// drawn over it.
TEST(StreamCanvas, MarksOverThePhotoAndAnOverrunningPhoto)
{
    const QImage src = noise(50, 40, 11);
    QTemporaryDir dir;
    const QString jpeg = qm_fixture::write_file(dir.path(), QStringLiteral("n.jpg"), qm_fixture::encode_jpeg(src, 95));
    const QString font_path = QDir::current().absoluteFilePath(QStringLiteral("Source/Font/MiSans-Regular.ttf"));
    const TextFont font = TextFont::load(font_path, 14);
    QImage logo(12, 9, QImage::Format_ARGB32_Premultiplied);
    logo.fill(qRgba(0, 0, 200, 255));

    struct Case {
        const char* name;
        QSize canvas;
        QPoint photo_at;
        QPoint text_at, logo_at;
    };
    const Case cases[] = {
        {"marks across the photo", QSize(80, 90), QPoint(5, 4), QPoint(2, 30), QPoint(40, 38)},
        {"marks below", QSize(80, 90), QPoint(5, 4), QPoint(2, 60), QPoint(40, 70)},
        {"marks above the photo", QSize(80, 120), QPoint(5, 50), QPoint(2, 2), QPoint(40, 5)},
        {"photo overruns right and bottom", QSize(40, 30), QPoint(6, 8), QPoint(1, 12), QPoint(20, 20)},
        {"marks partly off the canvas", QSize(60, 50), QPoint(3, 3), QPoint(-10, 40), QPoint(55, -4)},
    };
    for (const Case& c : cases) {
        Decorations marks;
        marks.add_image(logo, c.logo_at);
        marks.add_text(font, c.text_at, QStringLiteral("Ag光圈"), QColor(10, 10, 10));
        QImage expected = whole_canvas(jpeg, PixelTurn{}, c.canvas, c.photo_at);
        marks.draw(expected, QPoint(0, 0));
        for (const bool two : {false, true}) {
            JpegReader reader(jpeg);
            auto rows = streamed_rows(reader, PixelTurn{});
            Collect got(c.canvas);
            stream_canvas(CanvasPlan{c.canvas, c.photo_at}, *rows, marks, got, two);
            EXPECT_EQ(got.y, c.canvas.height()) << c.name;
            EXPECT_EQ(got.image, expected) << c.name << (two ? ", two threads" : ", one thread");
        }
    }
}

struct PixelCase {
    const char* name;
    const char* style;
    int orientation;
    int rotate;
    QSize photo;
    int bottom_blank;
    int fontsize = 99; // 0 draws no text: the whole canvas is compared
};

void PrintTo(const PixelCase& c, std::ostream* os)
{
    *os << c.name;
}

class StreamedRender : public RenderTest, public ::testing::WithParamInterface<PixelCase> {};

// The output's canvas, row by row as the encoder got it, has the layout's
// size, the photo at its place with the pixels the whole-canvas way gives,
// and white around it down to the strip.
TEST_P(StreamedRender, GeometryAndPhotoPixelsAsTheWholeCanvas)
{
    const PixelCase& c = GetParam();
    const QString src = qm_fixture::write_file(
        dir_.path(), QStringLiteral("src.jpg"),
        qm_fixture::make_jpeg_with_exif(noise(c.photo.width(), c.photo.height()), [&](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(c.orientation));
        }));
    const PixelTurn turn = PixelTurn::from_orientation(c.orientation).then_rotate(c.rotate);
    const QSize upright = turn.apply(c.photo);
    LayoutParams p;
    p.width = upright.width();
    p.height = upright.height();
    p.bottom_blank = c.bottom_blank;
    p.geometry = find_style(QString::fromUtf8(c.style)).geometry;
    const BorderLayout lay = compute_layout(p, kLogoSize);
    const QImage expected = whole_canvas(src, turn, lay.canvas, lay.photo_at);
    const QRect photo = QRect(lay.photo_at, upright).intersected(expected.rect());
    // The strip's marks start below the photo; above them all is compared.
    const int compared_rows = c.fontsize == 0 ? expected.height() : std::min(expected.height(), photo.bottom() + 2);

    QImage coded[2];
    for (const bool one_thread : {false, true}) {
        Collect got(lay.canvas);
        RenderRun run;
        run.one_thread = one_thread;
        run.canvas_rows = &got;
        RenderRequest q = request(src, path(QStringLiteral("out.jpg")));
        q.look.fontsize = c.fontsize;
        q.look.bottom_blank = c.bottom_blank;
        q.look.style = QString::fromUtf8(c.style);
        q.look.rotation = c.rotate;
        render_framed(data(), q, run);
        ASSERT_EQ(got.y, lay.canvas.height());
        coded[one_thread] = QImage(path(QStringLiteral("out.jpg")));
        EXPECT_EQ(coded[one_thread].size(), lay.canvas);
        EXPECT_EQ(got.image.copy(0, 0, lay.canvas.width(), compared_rows),
                  expected.copy(0, 0, lay.canvas.width(), compared_rows))
            << (one_thread ? "one thread" : "two threads") << ", photo at " << photo.x() << "," << photo.y();
    }
    // Coded in stripes on every core, white ones taken from the first, the
    // file decodes to exactly the pixels of the one coded on one thread.
    EXPECT_TRUE(coded[0] == coded[1]);
}

const PixelCase kPixelCases[] = {
    {"default_upright", "默认", 1, 0, QSize(300, 200), 99},
    {"split_upright", "Mi徕卡", 1, 0, QSize(300, 200), 99},
    {"mirrored_streams", "默认", 2, 0, QSize(300, 200), 99},
    {"orientation_3", "默认", 3, 0, QSize(300, 200), 99},
    {"orientation_4", "Mi徕卡", 4, 0, QSize(300, 200), 99},
    {"orientation_5", "默认", 5, 0, QSize(300, 200), 99},
    {"orientation_6", "Mi徕卡", 6, 0, QSize(300, 200), 99},
    {"orientation_7", "默认", 7, 0, QSize(300, 200), 99},
    {"orientation_8", "默认", 8, 0, QSize(300, 200), 99},
    {"rotate_1", "默认", 1, 1, QSize(300, 200), 99},
    {"rotate_2", "Mi徕卡", 1, 2, QSize(300, 200), 99},
    {"rotate_3_portrait", "默认", 1, 3, QSize(200, 300), 99},
    {"rotate_4_is_upright", "默认", 1, 4, QSize(300, 200), 99},
    {"orientation_6_rotate_1", "Mi徕卡", 6, 1, QSize(300, 200), 99},
    {"mirror_and_rotate_5", "默认", 2, 5, QSize(300, 200), 99},
    {"tiny", "默认", 1, 0, QSize(3, 2), 99},
    {"tiny_turned", "Mi徕卡", 6, 0, QSize(2, 5), 99},
    // The photo runs past the canvas's bottom; its strip is too thin for
    // the lines, which would land on the photo.
    {"overruns_the_canvas", "默认", 1, 0, QSize(600, 40), 0, 0},
    {"overruns_turned", "Mi徕卡", 1, 2, QSize(600, 40), 0, 0},
    {"photo_off_the_canvas", "默认", 1, 0, QSize(600, 10), 0, 0},
    // Wide enough to be coded in many stripes, some of them plain white.
    {"wide_in_stripes", "默认", 1, 0, QSize(4000, 1500), 99},
    {"wide_turned_in_stripes", "默认", 6, 0, QSize(1500, 4000), 99},
};

INSTANTIATE_TEST_SUITE_P(Cases, StreamedRender, ::testing::ValuesIn(kPixelCases),
                         [](const ::testing::TestParamInfo<PixelCase>& i) { return std::string(i.param.name); });

// Files in a folder, hidden ones (a writer's temporary file) included.
QStringList files_in(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class StreamFailure : public RenderTest, public ::testing::WithParamInterface<bool> {
protected:
    void render_expecting_failure(const QString& src, const QString& out, const char* expected_text,
                                  const QString& colour = QStringLiteral("#000000"))
    {
        RenderRun run;
        run.one_thread = GetParam();
        try {
            RenderRequest q = request(src, out);
            q.look.fontcolor = colour;
            render_framed(data(), q, run);
            ADD_FAILURE() << "rendered " << qPrintable(src);
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(expected_text))) << qPrintable(e.message());
        }
    }
};

TEST_P(StreamFailure, TruncatedSourceLeavesNoOutputAndNoTemporaryFile)
{
    const QString whole = photo(QStringLiteral("whole.jpg"), 900, 600);
    QByteArray bytes = qm_fixture::read_file(whole);
    bytes.truncate(bytes.size() * 2 / 3);
    QDir().mkpath(path(QStringLiteral("cut")));
    const QString src = qm_fixture::write_file(path(QStringLiteral("cut")), QStringLiteral("cut.jpg"), bytes);
    QDir().mkpath(path(QStringLiteral("out")));
    // An earlier output under the same name stays as it was.
    const QString out = qm_fixture::write_file(path(QStringLiteral("out")), QStringLiteral("o.jpg"), "earlier");
    render_expecting_failure(src, out, "corrupt or truncated");
    EXPECT_EQ(files_in(path(QStringLiteral("out"))), QStringList{"o.jpg"});
    EXPECT_EQ(qm_fixture::read_file(out), QByteArray("earlier"));
}

TEST_P(StreamFailure, FullDiskLeavesNoOutputAndNoTemporaryFile)
{
    const QString src = photo(QStringLiteral("a.jpg"), 900, 600);
    QDir().mkpath(path(QStringLiteral("out")));
    // A file size limit stands in for a full disk: writes past it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    render_expecting_failure(src, path(QStringLiteral("out/o.jpg")), "cannot write");
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(files_in(path(QStringLiteral("out"))), QStringList{});
}

TEST_P(StreamFailure, UnwritableFolderLeavesNothing)
{
    const QString src = photo(QStringLiteral("a.jpg"), 300, 200);
    // A folder that cannot exist: its parent is a file.
    const QString blocker = qm_fixture::write_file(dir_.path(), QStringLiteral("blocker"), "x");
    render_expecting_failure(src, blocker + QStringLiteral("/o.jpg"), "cannot write");
    EXPECT_EQ(qm_fixture::read_file(blocker), QByteArray("x"));
}

// The decode starts before the marks are made: marks that cannot be made
// stop it, and their own error is the one reported, even over a source that
// would fail later.
TEST_P(StreamFailure, MarksThatCannotBeMadeStopTheDecodeAndLeaveNothing)
{
    const QString whole = photo(QStringLiteral("whole.jpg"), 2400, 1600);
    QByteArray cut = qm_fixture::read_file(whole);
    cut.truncate(cut.size() * 2 / 3);
    const QString truncated = qm_fixture::write_file(dir_.path(), QStringLiteral("cut.jpg"), cut);
    QDir().mkpath(path(QStringLiteral("out")));
    for (const QString& src : {whole, truncated}) {
        render_expecting_failure(src, path(QStringLiteral("out/o.jpg")), "is not a colour", QStringLiteral("inky"));
        EXPECT_EQ(files_in(path(QStringLiteral("out"))), QStringList{}) << qPrintable(src);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, StreamFailure, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "OneThread" : "TwoThreads"; });

struct StripeCase {
    const char* name;
    QSize size;
    int threads;
    bool striped; // coded in more than one stripe
};

void PrintTo(const StripeCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripedWriter : public ::testing::TestWithParam<StripeCase> {};

// Writes `image` through a JpegRowWriter in uneven batches of rows.
void write_rows_of(const QImage& image, const QString& path, const JpegWriteOptions& o, int threads)
{
    JpegRowWriter w(path, image.size(), o, threads);
    for (int y = 0; y < image.height();) {
        const int n = std::min(1 + y % 37, image.height() - y);
        const uchar* rows[37];
        for (int i = 0; i < n; ++i)
            rows[i] = image.constScanLine(y + i);
        w.write_rows(rows, n);
        y += n;
    }
    w.finish();
    w.commit();
}

// Segment markers of a JPEG file up to its scan, and whether its coded
// data holds restart markers.
std::vector<int> header_markers(const QByteArray& b, bool* restarts)
{
    std::vector<int> markers;
    int at = 2;
    while (at + 4 <= b.size() && uchar(b[at]) == 0xFF) {
        const int m = uchar(b[at + 1]);
        markers.push_back(m);
        at += 2 + (uchar(b[at + 2]) << 8 | uchar(b[at + 3]));
        if (m == 0xDA)
            break;
    }
    *restarts = false;
    for (int i = at; i + 1 < b.size(); ++i)
        if (uchar(b[i]) == 0xFF && uchar(b[i + 1]) >= 0xD0 && uchar(b[i + 1]) <= 0xD7)
            *restarts = true;
    return markers;
}

// Coded on several threads in stripes, the picture decodes to exactly the
// pixels of the one-thread file, with the same header segments in the same
// order, plus the restart interval.
TEST_P(StripedWriter, DecodesAsTheOneThreadFile)
{
    const StripeCase& c = GetParam();
    QTemporaryDir dir;
    const QImage image = noise(c.size.width(), c.size.height(), 11);
    JpegWriteOptions o;
    o.quality = 85;
    o.dpi_x = 240;
    o.dpi_y = 72;
    o.exif = QByteArray("MM\0*\0\0\0\x08\0\0\0\0\0\0", 14);
    o.icc = QByteArray(3000, 'i');
    // APP1 (XMP) and APP13 (IPTC), as a camera file carries them.
    o.segments << JpegSegment{0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34)}
               << JpegSegment{0xED, QByteArray("Photoshop 3.0\0iptc", 18)};
    const QString one = dir.filePath(QStringLiteral("one.jpg"));
    const QString many = dir.filePath(QStringLiteral("many.jpg"));
    write_rows_of(image, one, o, 1);
    write_rows_of(image, many, o, c.threads);

    JpegReader a(one), b(many);
    EXPECT_EQ(b.size(), c.size);
    EXPECT_EQ(b.exif(), a.exif());
    EXPECT_EQ(b.icc(), a.icc());
    ASSERT_EQ(b.carried().size(), a.carried().size());
    for (qsizetype i = 0; i < a.carried().size(); ++i)
        EXPECT_EQ(b.carried()[i].data, a.carried()[i].data);
    EXPECT_EQ(b.decode(), a.decode());
    EXPECT_EQ(QImage(many), QImage(one)); // a second decoder agrees

    bool restarts_one = false, restarts_many = false;
    std::vector<int> expected = header_markers(qm_fixture::read_file(one), &restarts_one);
    const std::vector<int> got = header_markers(qm_fixture::read_file(many), &restarts_many);
    EXPECT_FALSE(restarts_one);
    ASSERT_EQ(c.threads > 1 && c.size.height() > StripeEncoder::stripe_rows(c.size.width()), c.striped)
        << "the case no longer tests what it says";
    EXPECT_EQ(restarts_many, c.striped);
    if (c.striped)
        expected.insert(expected.end() - 1, 0xDD); // DRI just before the scan
    EXPECT_EQ(got, expected);
}

// A stripe holds 2 MiB of rows: 520 rows at 1000 pixels, 128 at 4001.
const StripeCase kStripeCases[] = {
    {"one_stripe_stays_as_before", QSize(1000, 520), 2, false},
    {"two_stripes_and_one_row", QSize(1000, 1041), 2, true},
    {"ragged_width_and_height", QSize(2333, 517), 2, true},
    {"many_stripes_on_three_threads", QSize(4001, 1300), 3, true},
    {"one_thread_never_stripes", QSize(4001, 300), 1, false},
    {"wide_and_short", QSize(4001, 70), 2, false},
};

INSTANTIATE_TEST_SUITE_P(Sizes, StripedWriter, ::testing::ValuesIn(kStripeCases),
                         [](const ::testing::TestParamInfo<StripeCase>& i) { return std::string(i.param.name); });

// A coded picture the writer is destroyed under, before finish(), with
// stripes coded, coding and waiting: no file, no temporary file, and the
// coding threads end.
TEST(StripedWriter, AbandonedMidwayLeavesNothing)
{
    QTemporaryDir dir;
    const QImage image = noise(1000, 3000);
    const int stripe = StripeEncoder::stripe_rows(image.width());
    const int written = 2 * stripe + stripe / 2;
    {
        JpegRowWriter w(dir.filePath(QStringLiteral("o.jpg")), image.size(), JpegWriteOptions{}, 2);
        ASSERT_EQ(w.band_rows(), stripe) << "the case no longer codes in stripes";
        ASSERT_LT(written, image.height()) << "the case no longer stops midway";
        for (int y = 0; y < written; ++y) {
            const uchar* row = image.constScanLine(y);
            w.write_rows(&row, 1);
        }
    }
    EXPECT_EQ(files_in(dir.path()), QStringList{});
}

// Discarded through the interface, whole or midway, on one coder or on
// stripes: nothing appears under the name, named or hidden, and the writer
// takes no more rows and commits nothing.
TEST(StripedWriter, DiscardedLeavesNothingAndTakesNoMore)
{
    const QImage image = noise(1000, 3000);
    const int stripe = StripeEncoder::stripe_rows(image.width());
    for (const int threads : {1, 2})
        for (const bool finished : {false, true}) {
            QTemporaryDir dir;
            std::unique_ptr<RowWriter> w = std::make_unique<JpegRowWriter>(
                dir.filePath(QStringLiteral("o.jpg")), image.size(), JpegWriteOptions{}, threads);
            ASSERT_EQ(w->band_rows(), threads > 1 ? stripe : 0)
                << "the case no longer codes as it says";
            const int rows = finished ? image.height() : 2 * stripe + stripe / 2;
            for (int y = 0; y < rows; ++y) {
                const uchar* row = image.constScanLine(y);
                w->write_rows(&row, 1);
            }
            if (finished)
                w->finish();
            w->discard();
            EXPECT_EQ(files_in(dir.path()), QStringList{}) << threads << " " << finished;
            const uchar* row = image.constScanLine(0);
            EXPECT_THROW(w->write_rows(&row, 1), EngineError);
            EXPECT_THROW(w->commit(), EngineError);
            w.reset();
            EXPECT_EQ(files_in(dir.path()), QStringList{});
        }
}

// Bands handed over whole: white ones (their buffer never filled) code as
// white pixels, the first coded one standing for the rest of its height;
// others are taken in exchange for a buffer of the same size. The file
// decodes as the same picture written row by row on one thread.
TEST(StripedWriter, WhiteBandsCodeAsWhitePixels)
{
    QTemporaryDir dir;
    const int width = 2000;
    const int band = StripeEncoder::stripe_rows(width);
    // white, white, noise, white, noise, and a shorter white last band
    const bool white[] = {true, true, false, true, false, true};
    const int height = 5 * band + band / 3;
    QImage picture = noise(width, height, 5);
    for (int b = 0; b < 6; ++b)
        if (white[b])
            for (int y = b * band; y < std::min(height, (b + 1) * band); ++y)
                std::memset(picture.scanLine(y), 0xFF, size_t(width) * 4);
    JpegWriteOptions o;
    o.quality = 80;
    o.exif = QByteArray("MM\0*\0\0\0\x08\0\0\0\0\0\0", 14);
    const QString one = dir.filePath(QStringLiteral("one.jpg"));
    write_rows_of(picture, one, o, 1);

    const QString bands = dir.filePath(QStringLiteral("bands.jpg"));
    {
        JpegRowWriter w(bands, picture.size(), o, 2);
        ASSERT_EQ(w.band_rows(), band);
        const size_t stride = size_t(width) * 4;
        for (int b = 0; b < 6; ++b) {
            const int rows = std::min(band, height - b * band);
            BandBuffer buffer(size_t(band) * stride);
            if (white[b])
                std::memset(buffer.data(), 0x00, buffer.size()); // must not be read
            else
                for (int i = 0; i < rows; ++i)
                    std::memcpy(buffer.data() + size_t(i) * stride, picture.constScanLine(b * band + i), stride);
            w.write_band(buffer, rows, white[b]);
            EXPECT_EQ(buffer.size(), size_t(band) * stride);
        }
        w.finish();
        w.commit();
    }
    EXPECT_TRUE(QImage(bands) == QImage(one));
}

class OnePassPreview : public RenderTest {};

// The thumbnail reduced from the streamed rows has the size the thumbnail
// rule gives for the written preview, and looks like the one made from it.
TEST_F(OnePassPreview, ThumbnailMatchesTheOneReadFromTheWrittenPreview)
{
    for (const QSize size : {QSize(1500, 1000), QSize(700, 1100), QSize(2100, 2400)}) {
        const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("p.jpg"),
                                                   qm_fixture::make_jpeg_with_exif(qm_fixture::test_pattern(size.width(), size.height()),
                                                                                   qm_fixture::set_typical_tags));
        RenderRun run;
        run.thumbnail_png = path(QStringLiteral("one_pass.png"));
        RenderRequest q = request(src, path(QStringLiteral("preview.jpg")), 50);
        q.look.dpi = QPointF(10, 10);
        render_framed(data(), q, run);
        make_thumbnail(path(QStringLiteral("preview.jpg")), path(QStringLiteral("from_file.png")));
        const QImage one(path(QStringLiteral("one_pass.png")));
        const QImage ref(path(QStringLiteral("from_file.png")));
        ASSERT_EQ(one.size(), ref.size()) << size.width() << "x" << size.height();
        double diff = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = ref.pixel(x, y);
                diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LT(diff / (3.0 * ref.width() * ref.height()), 6.0) << size.width() << "x" << size.height();
    }
}

} // namespace
