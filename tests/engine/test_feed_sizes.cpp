// Sizes for a feed: the canvas padded to a ratio, the frame scaled down to
// a long edge as its rows stream, and the output's EXIF following both.
#include "heif_fixture.h"
#include "render_fixture.h"
#include "row_name.h"

#include "engine/base/engine_error.h"
#include "engine/render/image_borde.h"
#include "engine/stream/canvas_ratio.h"
#include "engine/stream/row_downscale.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Function;
using namespace render_fixture;

namespace {

// ---------------------------------------------------------------- sizes

struct SizeCase {
    // One table row: `frame` and `ratio` go in, `long_edge` of 0 means no scaling, and `padded`
    // and `written` are the sizes expected after padding and after scaling. `name` is the row's
    // printed name.
    const char* name;
    QSize frame, ratio;
    int long_edge;
    QSize padded, written;
};

class FeedSizeArithmetic : public ::testing::TestWithParam<SizeCase> {};

// Checks both steps in order, padding before scaling, so the long edge is measured on the padded
// canvas. In "both", 6000 x 4700 at 4:5 pads to 6000 x 7500, and 2048 / 7500 of the width gives
// 1638.4, written as 1638.
TEST_P(FeedSizeArithmetic, PadsToTheRatioWithinHalfAPixelThenScalesTheLongEdge)
{
    const SizeCase& c = GetParam();
    const QSize padded = padded_to_ratio(c.frame, c.ratio);
    EXPECT_EQ(padded, c.padded);
    EXPECT_EQ(scaled_to_long_edge(padded, c.long_edge), c.written);
    // The frame fits, and the canvas keeps the ratio to half a pixel.
    EXPECT_GE(padded.width(), c.frame.width());
    EXPECT_GE(padded.height(), c.frame.height());
    // An empty ratio such as 0:0 leaves the canvas as the frame, so there is no ratio to hold it
    // to.
    if (!c.ratio.isEmpty()) {
        // Cross-multiplying avoids dividing by the ratio. For 3001 x 3751 at 4:5 the gap is 3001 *
        // 5 - 3751 * 4 = 1, within 2.5. For 5511 x 3100 at 16:9 it is 49600 - 49599 = 1, within 8.
        EXPECT_LE(std::abs(double(padded.width()) * c.ratio.height() -
                           double(padded.height()) * c.ratio.width()),
                  std::max(c.ratio.width(), c.ratio.height()) / 2.0);
    }
}

// Rounding shows in several rows. 3001 * 5 / 4 = 3751.25 gives 3751. 3000 * 16 / 9 = 5333.3 gives
// 5333. 3100 * 16 / 9 = 5511.1 gives 5511. 2001 * 1000 / 3000 = 667. In "thin_keeps_a_pixel" the
// height works out to 10 * 100 / 60000, about 0.017, and is kept at 1 rather than 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedSizeArithmetic,
    ::testing::Values(
        SizeCase{"square_of_landscape", {3000, 2400}, {1, 1}, 0, {3000, 3000}, {3000, 3000}},
        SizeCase{"four_five_of_landscape", {3000, 2400}, {4, 5}, 0, {3000, 3750}, {3000, 3750}},
        SizeCase{"four_five_rounded", {3001, 2400}, {4, 5}, 0, {3001, 3751}, {3001, 3751}},
        SizeCase{"sixteen_nine_of_portrait", {2000, 3100}, {16, 9}, 0, {5511, 3100}, {5511, 3100}},
        SizeCase{"nine_sixteen", {3000, 2400}, {9, 16}, 0, {3000, 5333}, {3000, 5333}},
        SizeCase{"already_the_ratio", {3000, 2000}, {3, 2}, 0, {3000, 2000}, {3000, 2000}},
        SizeCase{"no_ratio", {3000, 2400}, {0, 0}, 0, {3000, 2400}, {3000, 2400}},
        SizeCase{"long_edge_landscape", {3000, 2400}, {0, 0}, 1000, {3000, 2400}, {1000, 800}},
        SizeCase{"long_edge_portrait_rounded", {2001, 3000}, {0, 0}, 1000, {2001, 3000}, {667, 1000}},
        SizeCase{"long_edge_larger_stays", {3000, 2400}, {0, 0}, 5000, {3000, 2400}, {3000, 2400}},
        SizeCase{"both", {6000, 4700}, {4, 5}, 2048, {6000, 7500}, {1638, 2048}},
        SizeCase{"thin_keeps_a_pixel", {60000, 10}, {0, 0}, 100, {60000, 10}, {100, 1}}),
    qm_test::NameBy<&SizeCase::name>());

// ------------------------------------------------------------ downscale

// Keeps the rows it is given, and the bands as they came.
class Collect : public RowSink {
public:
    // The image holds one output row per `put`, and `y` is the next scanline to fill, so `y` ends
    // equal to the number of rows received.
    Collect(QSize size, int band) : image(size, QImage::Format_RGB32), band_(band) {}
    void put(const uchar* const* rows, int count) override
    {
        // Each row is copied as a full scanline, so every row given must be at least
        // `bytesPerLine` bytes long.
        for (int i = 0; i < count; ++i)
            std::memcpy(image.scanLine(y++), rows[i], size_t(image.bytesPerLine()));
    }
    // Returning 0 from `band_rows` is how the `downscale` helper asks for plain rows. The band
    // test asks for 4.
    int band_rows() const override { return band_; }
    // Records each band's row count and its white flag, then stores the rows as `put` does, so
    // banded and unbanded output can be compared image to image.
    void put_band(BandBuffer& storage, const uchar* const* rows, int count, bool white) override
    {
        // The buffer handed over must hold a full band of output lines, even when the band is
        // shorter.
        EXPECT_GE(storage.size(), size_t(band_) * size_t(image.bytesPerLine()));
        bands.push_back(count);
        whites.push_back(white);
        put(rows, count);
    }
    QImage image;
    int y = 0;
    std::vector<int> bands;
    std::vector<bool> whites;

private:
    int band_;
};

// The area average written out directly: every picture pixel weighed by
// the area it shares with the output pixel's box.
QImage reference_downscale(const QImage& in, QSize to)
{
    // Output pixel (x, y) covers the input box [x*fx, (x+1)*fx) by [y*fy, (y+1)*fy). For 100 to 37
    // wide, fx is about 2.70. Pixel 0 then takes input columns 0 and 1 whole and column 2 at
    // weight 0.70.
    QImage out(to, QImage::Format_RGB32);
    const double fx = double(in.width()) / to.width(), fy = double(in.height()) / to.height();
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x) {
            double sum[3] = {0, 0, 0}, area = 0;
            const double x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
            // The loops run from the floor of the box's start to one below the ceiling of its end,
            // clipped to the picture. That clipping keeps a box edge that lands on the last pixel
            // boundary from reading past it.
            for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < in.height(); ++sy)
                for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < in.width(); ++sx) {
                    // `a` is the overlap of the input pixel's unit square with the box: 1 for
                    // pixels fully inside, and a fraction at the box's edges.
                    const double a = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) *
                        (std::min(y1, sy + 1.0) - std::max(y0, double(sy)));
                    const QRgb p = in.pixel(sx, sy);
                    sum[0] += a * qRed(p);
                    sum[1] += a * qGreen(p);
                    sum[2] += a * qBlue(p);
                    area += a;
                }
            // Dividing by the summed `area`, not by fx * fy, keeps the mean exact even where
            // clipping trimmed the box. `lround` rounds each channel to the nearest level.
            out.setPixel(x, y,
                         qRgb(int(std::lround(sum[0] / area)), int(std::lround(sum[1] / area)),
                              int(std::lround(sum[2] / area))));
        }
    return out;
}

// Gives the same pseudo-random picture for the same seed, so a failure repeats from run to run.
QImage noise(QSize size, quint32 seed)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // A linear congruential step. Red, green and blue come from bits 24-31, 16-23 and 8-15
            // of each new state.
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16 & 0xFF), int(seed >> 8 & 0xFF)));
        }
    return img;
}

// Rows of `img` handed over `batch` at a time (0: all at once).
QImage downscale(const QImage& img, QSize to, int batch, int band = 0, Collect* into = nullptr)
{
    // `local` is used only when no sink is passed in. The result is copied out of whichever sink
    // was used before `local` goes away.
    Collect local(to, band);
    Collect& sink = into ? *into : local;
    RowDownscale d(img.size(), to, sink);
    // Row pointers are gathered once, so each batch is a slice of the same array.
    std::vector<const uchar*> rows;
    for (int y = 0; y < img.height(); ++y)
        rows.push_back(img.constScanLine(y));
    // A batch of 0 sends every row in one call. Otherwise the last call takes what is left: 400
    // rows in batches of 32 end with a call of 16.
    const int step = batch > 0 ? batch : img.height();
    for (int y = 0; y < img.height(); y += step)
        d.put(rows.data() + y, std::min(step, img.height() - y));
    // Once all input rows are in, every output row must have reached the sink, with none held
    // back.
    EXPECT_EQ(sink.y, to.height());
    return sink.image;
}

// Returns the largest single-channel difference over all pixels, reading only `a`'s extent.
int max_difference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

TEST(RowDownscale, IsTheAreaAverageWhateverTheRowsBatches)
{
    struct Case {
        QSize from, to;
    };
    // The cases cover non-integer ratios, a width-only reduction (30 x 90 to 7 x 90), a shrink to
    // one pixel, and a size kept as it is.
    const Case cases[] = {{{64, 48}, {32, 24}}, {{100, 70}, {37, 29}}, {{97, 13}, {96, 5}},
                          {{30, 90}, {7, 90}},  {{41, 41}, {1, 1}},    {{25, 25}, {25, 25}}};
    for (const Case& c : cases) {
        // The seed depends on each case, e.g. 64 * 131 + 24 = 8408 for the first.
        const QImage in = noise(c.from, quint32(c.from.width() * 131 + c.to.height()));
        const QImage want = reference_downscale(in, c.to);
        const QImage whole = downscale(in, c.to, 0);
        // One level of difference is allowed for rounding against the reference.
        EXPECT_LE(max_difference(whole, want), 1) << c.from.width() << "x" << c.from.height();
        // Batches of 1 and 7 rows must give the same bytes as the whole image at once, so the
        // result cannot depend on how the rows are split up.
        for (const int batch : {1, 7})
            EXPECT_EQ(downscale(in, c.to, batch), whole) << "batch " << batch;
    }
}

// A pattern finer than the output's pixels becomes its mean grey, never
// a moire of black and white as picked samples would give.
TEST(RowDownscale, FinePatternBecomesItsMeanNotAliasing)
{
    QImage checks(500, 400, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x)
            checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // At 2.5 input pixels per output pixel, boxes cut through the checks unevenly. That is why a
    // band of ±20 around 128 is allowed, not exact mid-grey. Batches of 32 also leave a last call
    // of 16 rows.
    const QImage out = downscale(checks, QSize(200, 160), 32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_NEAR(qGray(out.pixel(x, y)), 128, 20) << x << ", " << y;
}

// One row pointer repeated for a run of blank rows (as the canvas stream
// hands white margins) counts once per row; whole bands go on as bands,
// the blank ones marked white.
TEST(RowDownscale, RepeatedRowsAndBandsGoOnAsTheyShould)
{
    // White on top, red below, with the edge at input row 30. At a vertical factor of 3 that edge
    // falls exactly at output row 10.
    QImage in(90, 60, QImage::Format_RGB32);
    in.fill(Qt::white);
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            in.setPixel(x, y, qRgb(200, 40, 10));
    std::vector<const uchar*> rows;
    // The 30 white rows all point at scanline 0, so the downscaler sees one pointer repeated.
    for (int y = 0; y < 60; ++y)
        rows.push_back(y < 30 ? in.constScanLine(0) : in.constScanLine(y));
    Collect sink(QSize(45, 20), 4);
    RowDownscale d(in.size(), QSize(45, 20), sink);
    d.put(rows.data(), 60);
    ASSERT_EQ(sink.y, 20);
    // The result must match the same picture given as distinct rows with no bands, so repeated
    // pointers and banding change nothing.
    EXPECT_EQ(sink.image, downscale(in, QSize(45, 20), 0));
    // 20 output rows in bands of 4 make 5 bands. Rows 0-7 are all white. The third band, rows
    // 8-11, takes red from row 10 on, so it is not white.
    EXPECT_EQ(sink.bands, (std::vector<int>{4, 4, 4, 4, 4}));
    EXPECT_EQ(sink.whites, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(sink.image.pixel(10, 4), qRgb(255, 255, 255));
    EXPECT_EQ(sink.image.pixel(10, 15), qRgb(200, 40, 10));
}

// Either side growing is refused. Here the width goes from 10 to 20 although the height shrinks
// from 30 to 20.
TEST(RowDownscale, RefusesToScaleUp)
{
    Collect sink(QSize(20, 20), 0);
    EXPECT_THROW(RowDownscale(QSize(10, 30), QSize(20, 20), sink), EngineError);
}

// --------------------------------------------------------------- render

enum class Source { Jpeg, TurnedJpeg, Heif };

// `photo` is the upright size that must reappear in the plain frame. `source` picks how the input
// file is made, and `suffix` the output format.
struct FeedCase {
    const char* name;
    QSize photo; // upright
    QSize ratio;
    int long_edge;
    QSize written; // the output's size
    Source source = Source::Jpeg;
    const char* suffix = "jpg";
};

std::string feed_name(const ::testing::TestParamInfo<FeedCase>& info)
{
    return qm_test::row_name(info.index, info.param.name);
}

// The photo is filled flat with this colour, so `box_of` can find it again in the rendered frame.
const QColor kPhoto(40, 160, 60);

// The box of pixels near `colour`.
QRect box_of(const QImage& img, QColor colour, int tol = 40)
{
    // The union of one-pixel rects for every matching pixel. It stays empty when nothing matches.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(img.pixel(x, y), colour, tol))
                box |= QRect(x, y, 1, 1);
    return box;
}

// `r` moved by `offset` and scaled by `s`, as the output holds it.
QRectF placed(QRect r, QPoint offset, double sx, double sy)
{
    // Moves before scaling, so the canvas offset is scaled along with the rect, just as padding
    // comes before scaling in the render.
    const QRectF moved = QRectF(r).translated(offset);
    return QRectF(moved.left() * sx, moved.top() * sy, moved.width() * sx, moved.height() * sy);
}

bool within(QRect got, QRectF want, double tol)
{
    // `QRect::right()` is left + width - 1, so 1 is added to compare against the exclusive edge
    // `QRectF` gives.
    return std::abs(got.left() - want.left()) <= tol && std::abs(got.top() - want.top()) <= tol &&
        std::abs(got.right() + 1 - want.right()) <= tol &&
        std::abs(got.bottom() + 1 - want.bottom()) <= tol;
}

Exiv2::ExifData exif_of_file(const QString& path)
{
    // Opens the written file and returns a copy of its EXIF.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    return image->exifData();
}

class FeedRender : public RenderTest, public ::testing::WithParamInterface<FeedCase> {
protected:
    QString source(const FeedCase& c)
    {
        // A 160 x 120 JPEG embedded as the source's thumbnail, so the output's thumbnail can be
        // checked against the output size.
        const QByteArray thumb = qm_fixture::encode_jpeg(qm_fixture::test_pattern(160, 120));
        // Each call returns a tag writer with its own `orientation`. `thumb` is captured by
        // reference, so the writer must run while `source` is still on the stack, as it does
        // inside `make_jpeg_with_exif`.
        auto tags = [&](int orientation) {
            return [&, orientation](Exiv2::ExifData& e) {
                qm_fixture::set_typical_tags(e);
                qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(orientation));
                // The pixel dimensions start at 1, so matching the output later shows they were
                // rewritten, not carried over.
                qm_fixture::set_ulong(e, "Exif.Photo.PixelXDimension", 1);
                qm_fixture::set_ulong(e, "Exif.Photo.PixelYDimension", 1);
                Exiv2::ExifThumb(e).setJpegThumbnail(
                    reinterpret_cast<const Exiv2::byte*>(thumb.constData()), long(thumb.size()));
            };
        };
        QImage img(c.photo, QImage::Format_RGB32);
        img.fill(kPhoto);
        switch (c.source) {
        case Source::Jpeg:
            return qm_fixture::write_file(dir_.path(), QStringLiteral("p.jpg"),
                                          qm_fixture::make_jpeg_with_exif(img, tags(1)));
        // Turned by -90 degrees and tagged with orientation 6, the stored pixels are 600 x 900 for
        // a 900 x 600 photo. The upright size comes back only if the orientation is applied.
        case Source::TurnedJpeg: // stored sideways, stood up by its orientation
            return qm_fixture::write_file(
                dir_.path(), QStringLiteral("p.jpg"),
                qm_fixture::make_jpeg_with_exif(img.transformed(QTransform().rotate(-90)), tags(6)));
        case Source::Heif:
            return qm_fixture::write_file(
                dir_.path(), QStringLiteral("p.heic"),
                qm_fixture::make_heif(img, 1, qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
        }
        // Reached only for a value outside the three enumerators.
        return {};
    }
};

// The frame as it is without feed sizes, then with them: the output has
// the size of the table, the photo and the logo stand where the padded,
// scaled canvas puts them, the padding is white, and the EXIF pixel size
// and thumbnail follow the output.
TEST_P(FeedRender, PadsCentresAndScalesTheFrame)
{
    const FeedCase& c = GetParam();
    const QString src = source(c);
    // Renders without feed sizes to PNG, so the frame's size and the places of the photo and logo
    // are read without compression loss.
    RenderRequest plain = request(src, path(QStringLiteral("plain.png")), 95);
    render_framed(data(), plain);
    const QImage frame = QImage(plain.output).convertToFormat(QImage::Format_RGB32);
    const QRect photo = box_of(frame, kPhoto), logo = box_of(frame, kMakeLogo);
    // The photo must come through at its own size in the plain frame. The positions below are
    // scaled from this.
    ASSERT_EQ(photo.size(), c.photo);
    ASSERT_FALSE(logo.isEmpty());

    RenderRequest feed = request(src, path(QStringLiteral("feed.") + QLatin1String(c.suffix)), 95);
    feed.look.ratio = c.ratio;
    feed.look.long_edge = c.long_edge;
    QSize reported;
    RenderRun run;
    // The renderer reports the final canvas through this pointer, and it must match the decoded
    // output.
    run.canvas_size = &reported;
    render_framed(data(), feed, run);
    const QImage out = QImage(feed.output).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(out.size(), c.written);
    EXPECT_EQ(reported, c.written);

    // The padded canvas, worked out by hand from the frame: the short side
    // widened to the ratio.
    QSize padded = frame.size();
    if (!c.ratio.isEmpty()) {
        const double want_h = double(frame.width()) * c.ratio.height() / c.ratio.width();
        if (want_h >= frame.height())
            padded.setHeight(int(std::lround(want_h)));
        else
            padded.setWidth(
                int(std::lround(double(frame.height()) * c.ratio.width() / c.ratio.height())));
    }
    // Integer halving centres the frame, with an odd extra pixel going to the right or bottom. For
    // "four_five", 927 x 720 pads to 927 x 1159 (927 * 5 / 4 = 1158.75), giving a top offset of
    // 219.
    const QPoint offset((padded.width() - frame.width()) / 2, (padded.height() - frame.height()) / 2);
    const double sx = double(out.width()) / padded.width(),
                 sy = double(out.height()) / padded.height();
    // Edges are given 1.5 pixels when scaled down and half a pixel otherwise.
    const double tol = sx < 1 ? 1.5 : 0.5;
    const QRect got_photo = box_of(out, kPhoto), got_logo = box_of(out, kMakeLogo);
    const QRectF want_photo = placed(photo, offset, sx, sy), want_logo = placed(logo, offset, sx, sy);
    EXPECT_TRUE(within(got_photo, want_photo, tol))
        << "photo at " << got_photo.x() << "," << got_photo.y() << " " << got_photo.width() << "x"
        << got_photo.height() << ", want " << want_photo.x() << "," << want_photo.y() << " "
        << want_photo.width() << "x" << want_photo.height();
    // The logo's box is allowed one pixel more than the photo's.
    EXPECT_TRUE(within(got_logo, want_logo, tol + 1))
        << "logo at " << got_logo.x() << "," << got_logo.y() << ", want " << want_logo.x() << ","
        << want_logo.y();
    // The lines move with the frame (checked unscaled: scaling thins them).
    if (sx == 1.0) {
        const QRect text = ink_box(frame, frame.rect());
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(ink_box(out, out.rect()), text.translated(offset));
    }
    // The padding, on every side it was added, is white.
    const QRectF frame_at = placed(QRect(QPoint(), frame.size()), offset, sx, sy);
    // PNG output must be exactly white. JPEG and HEIF output may be off by up to 6 levels.
    const int lossless = QLatin1String(c.suffix) == QLatin1String("png") ? 0 : 6;
    // Both corners, a point halfway across the left padding at mid-height, and one halfway down
    // the top padding at mid-width.
    const QPoint margins[] = {{0, 0},
                              {out.width() - 1, out.height() - 1},
                              {int(frame_at.left()) / 2, out.height() / 2},
                              {out.width() / 2, int(frame_at.top()) / 2}};
    for (const QPoint at : margins)
        EXPECT_TRUE(near(out.pixel(at), Qt::white, lossless)) << at.x() << ", " << at.y();

    const Exiv2::ExifData exif = exif_of_file(feed.output);
    EXPECT_EQ(tag(exif, "Exif.Photo.PixelXDimension"), std::to_string(c.written.width()));
    EXPECT_EQ(tag(exif, "Exif.Photo.PixelYDimension"), std::to_string(c.written.height()));
    // The thumbnail is checked for JPEG output from a JPEG source only. For 400 x 500 the expected
    // thumbnail is 128 x 160, and the two sides together may be off by one pixel.
    if (c.source != Source::Heif && QLatin1String(c.suffix) == QLatin1String("jpg")) {
        const Exiv2::DataBuf buf = Exiv2::ExifThumbC(exif).copy();
        QByteArray bytes(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        const QSize thumb = QImageReader(&in, "jpeg").size();
        const QSize want = c.written.scaled(160, 160, Qt::KeepAspectRatio);
        EXPECT_LE(std::abs(thumb.width() - want.width()) + std::abs(thumb.height() - want.height()), 1)
            << thumb.width() << " x " << thumb.height();
    }
}

// The 900 x 600 photo's frame is 927 x 720; 500 x 750 and 1500 x 400
// photos give frames 869 and 1545 pixels on their long side.
// One row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, FeedRender,
    ::testing::Values(
        FeedCase{"square", {900, 600}, {1, 1}, 0, {927, 927}},
        FeedCase{"four_five", {900, 600}, {4, 5}, 0, {927, 1159}},
        FeedCase{"nine_sixteen", {900, 600}, {9, 16}, 0, {927, 1648}},
        FeedCase{"sixteen_nine_of_portrait", {500, 750}, {16, 9}, 0, {1545, 869}},
        FeedCase{"three_two_of_panorama", {1500, 400}, {3, 2}, 0, {1545, 1030}},
        FeedCase{"long_edge", {900, 600}, {0, 0}, 450, {450, 350}},
        FeedCase{"four_five_long_edge", {900, 600}, {4, 5}, 500, {400, 500}},
        FeedCase{"long_edge_larger_stays", {900, 600}, {0, 0}, 4000, {927, 720}},
        FeedCase{"turned_four_five_long_edge", {900, 600}, {4, 5}, 500, {400, 500}, Source::TurnedJpeg},
        FeedCase{"heif_square_long_edge", {640, 480}, {1, 1}, 300, {300, 300}, Source::Heif},
        FeedCase{"png_four_five_long_edge", {900, 600}, {4, 5}, 500, {400, 500}, Source::Jpeg, "png"}),
    feed_name);
// clang-format on

class FeedRenderEdges : public RenderTest {};

// Padding rows stream past as white and are never held: a ratio that more
// than doubles the canvas renders under a budget the whole canvas would
// break, and the estimate does not grow with it.
TEST_F(FeedRenderEdges, PaddingIsNotHeldAndTheEstimateSaysSo)
{
    // Sizes in the table worked from these frames: 927 * 5 / 4 = 1158.75 gives 1159, and 450 on
    // 927 x 720 gives 720 * 450 / 927 = 349.5, so 350. At 4:5 with a 500 long edge, 927 * 500 /
    // 1159 is 399.9, so 400.
    const QString src = photo(QStringLiteral("p.jpg"), 2000, 1500);
    RenderRequest plain = request(src, path(QStringLiteral("plain.jpg")));
    RenderRequest tall = request(src, path(QStringLiteral("tall.jpg")));
    tall.look.ratio = QSize(1, 3);
    RenderRun run;
    run.coders = 2;
    // A 1:3 ratio on a 2000 x 1500 photo more than doubles the canvas, yet the estimate equals the
    // plain one, so padding adds nothing to it.
    EXPECT_EQ(estimate_render_bytes(tall, run), estimate_render_bytes(plain, run));
    RenderRequest small = tall;
    small.look.long_edge = 1000;
    // A long edge shrinks what is held, so the estimate drops below the plain one.
    EXPECT_LT(estimate_render_bytes(small, run), estimate_render_bytes(plain, run));
    // The 24 MB budget is set only after the estimates and before the render it must limit.
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": 24})");
    render_framed(data(), tall, run);
    const QSize written = QImageReader(tall.output).size();
    // The written file keeps the 1:3 shape.
    EXPECT_EQ(written.height(), written.width() * 3);
    // At 4 bytes a pixel, the whole canvas would exceed 24 MiB (25165824 bytes). Rendering under
    // the budget therefore means the padding was never held all at once.
    EXPECT_GT(int64_t(written.width()) * written.height() * 4, int64_t(24) << 20);
}

// The command line refuses bad sizes with one line before anything is
// written; a batch says it did not run.
TEST(FeedCli, BadSizesAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir out;
    const QString src = qm_fixture::write_jpeg_with_exif(out.path(), QStringLiteral("p.jpg"), 300,
                                                         200, qm_fixture::set_typical_tags);
    // The command-line tool is looked up in the working directory.
    const QString cli = QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli"));
    struct Case {
        QStringList option;
        const char* says;
    };
    // Each case covers one way an option goes wrong: a wrong separator, a zero part, three parts,
    // a part above 1000, a long edge below 16, and a value that is not a number.
    const Case cases[] = {
        {{"--ratio", "4x5"}, "--ratio takes W:H"}, {{"--ratio", "0:5"}, "1 to 1000"},
        {{"--ratio", "4:5:6"}, "--ratio"},         {{"--ratio", "1001:1"}, "1 to 1000"},
        {{"--long-edge", "15"}, "16 to 65500"},    {{"--long-edge", "big"}, "--long-edge"}};
    for (const Case& c : cases) {
        for (const bool batch : {false, true}) {
            // A batch takes an output folder. A single render takes an output file, added after
            // the source.
            QStringList args = batch ? QStringList{"batch", "--out", out.path()}
                                     : QStringList{"render"};
            args << c.option << src;
            if (!batch)
                args << QDir(out.path()).filePath(QStringLiteral("o.jpg"));
            QProcess p;
            p.start(cli, args);
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            // A refused render exits with 1, a refused batch with 2.
            EXPECT_EQ(p.exitCode(), batch ? 2 : 1) << qPrintable(args.join(u' '));
            // The refusal is exactly one line of standard error.
            EXPECT_EQ(err.count(u'\n'), 1) << qPrintable(err);
            EXPECT_TRUE(err.contains(QLatin1String(c.says))) << qPrintable(err);
            // Only the source stays in the folder, hidden files included, so nothing was written
            // before the refusal.
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.jpg"});
        }
    }
}

} // namespace
