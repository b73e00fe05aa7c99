// The page's preview composed at its shown scale against the thumbnail of
// the full-size render of the same values.

#include "canvas_copy.h"
#include "heif_fixture.h"
#include "pixel_diff.h"
#include "render_fixture.h"
#include "row_name.h"

#include "engine/base/engine_error.h"
#include "engine/render/scaled_preview.h"
#include "engine/stream/canvas_stream.h"
#include "engine/stream/thumbnail.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstring>

using namespace Function;
using render_fixture::RenderTest;

namespace {

// Where a picture's saturated pixels (the photo's quadrants) lie, and its
// dark grey ones below them (the marks: grey logo, black text).
struct Boxes {
    QRect photo, marks;
};

Boxes boxes(const QImage& picture)
{
    auto spread = [&](int x, int y) {
        const QRgb px = picture.pixel(x, y);
        return std::pair(std::max({qRed(px), qGreen(px), qBlue(px)}),
                         std::min({qRed(px), qGreen(px), qBlue(px)}));
    };
    Boxes b;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const auto [hi, lo] = spread(x, y); hi - lo > 60)
                b.photo |= QRect(x, y, 1, 1);
    for (int y = b.photo.bottom() + 1; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const auto [hi, lo] = spread(x, y); hi - lo <= 60 && hi < 160)
                b.marks |= QRect(x, y, 1, 1);
    return b;
}

// Each edge of `got` within one pixel of `want`'s.
bool within_a_pixel(QRect got, QRect want)
{
    return !got.isEmpty() && std::abs(got.left() - want.left()) <= 1 &&
        std::abs(got.right() - want.right()) <= 1 && std::abs(got.top() - want.top()) <= 1 &&
        std::abs(got.bottom() - want.bottom()) <= 1;
}

QString describe(QRect got, QRect want)
{
    auto text = [](QRect r) {
        return QStringLiteral("(%1, %2)-(%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    return QStringLiteral("preview %1, full render %2").arg(text(got), text(want));
}

using qm_fixture::CanvasCopy;

struct Shape {
    const char* name;
    QSize stored;
    const char* style;
    int rotate = 0;
    int orientation = 1; // EXIF
    qreal ratio = 1.0;
    int bottom_blank = render_default::bottom_blank;
    QSize feed{0, 0}; // the canvas padded to this ratio
};

std::string shape_name(const ::testing::TestParamInfo<Shape>& info)
{
    return qm_test::row_name(info.index, info.param.name);
}

// The bound: same size, photo and marks within a pixel of where the full
// render's thumbnail has them, and a mean difference of at most this many
// levels per channel.
constexpr double kMeanLevels = 4.0;

class ScaledPreview : public RenderTest, public ::testing::WithParamInterface<Shape> {
public:
    static void TearDownTestSuite()
    {
        std::printf("worst mean difference: %.2f levels\n", worst_mean);
    }

protected:
    static inline double worst_mean = 0;

    void SetUp() override
    {
        RenderTest::SetUp();
        // A grey logo, told apart from the photo's colours.
        ASSERT_TRUE(render_fixture::logo_image(render_fixture::kLogoSize, QColor(90, 90, 90))
                        .save(path(QStringLiteral("Source/Logo/Test.png"))));
    }

    // The preview of `src` against the thumbnails of its full-size render:
    // the page's (an even grid of samples from each pixel's box) and the
    // mean of every pixel, which the geometry is measured on: the samples
    // may miss a thin stroke's end.
    void compare(const QString& src, const Shape& c)
    {
        RenderRequest q = request(src, path(QStringLiteral("full.jpg")), 95);
        q.look.fontcolor = QStringLiteral("#000000");
        q.look.bottom_blank = c.bottom_blank;
        q.look.style = QString::fromUtf8(c.style);
        q.look.rotation = c.rotate;
        q.look.ratio = c.feed;
        auto full = [&](RenderRun& run) { render_framed(data(), q, run); };
        RenderRun sized;
        QSize canvas;
        sized.canvas_size = &canvas;
        full(sized);
        CanvasCopy copy;
        copy.image = QImage(canvas, QImage::Format_RGB32);
        RenderRun run;
        run.thumbnail_png = path(QStringLiteral("full.png"));
        run.thumbnail_ratio = c.ratio;
        run.canvas_rows = &copy;
        full(run);
        const QImage want =
            QImage(path(QStringLiteral("full.png"))).convertToFormat(QImage::Format_RGB32);
        const QImage mean_of_all = copy.image.scaled(want.size(), Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);

        const ReducedPhoto reduced = decode_reduced(data(), src, c.ratio);
        EXPECT_LT(reduced.pixels.width(), reduced.full.width()) << "decoded at a reduced scale";
        FrameLook look;
        look.font = font_;
        look.fontcolor = QStringLiteral("#000000");
        look.bottom_blank = c.bottom_blank;
        look.style = QString::fromUtf8(c.style);
        look.ratio = c.feed;
        const ScaledFrame frame = render_scaled(data(), src, record(), look,
                                                lay_reduced(reduced, c.rotate), c.ratio);
        if (qEnvironmentVariableIsSet("QM_KEEP_RENDERS"))
            frame.picture.save(path(QStringLiteral("scaled.png")));

        ASSERT_EQ(frame.picture.size(), want.size());
        EXPECT_EQ(frame.canvas, QImage(path(QStringLiteral("full.jpg"))).size());
        const Boxes got = boxes(frame.picture), ref = boxes(mean_of_all);
        EXPECT_TRUE(within_a_pixel(got.photo, ref.photo))
            << qPrintable(describe(got.photo, ref.photo));
        EXPECT_TRUE(within_a_pixel(got.marks, ref.marks))
            << qPrintable(describe(got.marks, ref.marks));
        for (const QImage& thumbnail : {want, mean_of_all}) {
            const double mean = qm_fixture::mean_diff(frame.picture, thumbnail);
            EXPECT_LE(mean, kMeanLevels);
            worst_mean = std::max(worst_mean, mean);
        }
    }
};

TEST_P(ScaledPreview, MatchesTheThumbnailOfTheFullSizeRender)
{
    const Shape& c = GetParam();
    const QString src = qm_fixture::write_file(
        dir_.path(), QStringLiteral("p.jpg"),
        qm_fixture::with_exif(
            qm_fixture::encode_jpeg(qm_fixture::test_pattern(c.stored.width(), c.stored.height()), 95),
            [&](Exiv2::ExifData& exif) {
                qm_fixture::set_typical_tags(exif);
                qm_fixture::set_ushort(exif, "Exif.Image.Orientation", std::uint16_t(c.orientation));
            }));
    compare(src, c);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScaledPreview,
    ::testing::Values(
        Shape{"landscape", {3000, 2000}, "默认"}, Shape{"landscape_split", {3000, 2000}, "Mi徕卡"},
        Shape{"portrait", {1600, 2400}, "默认"}, Shape{"portrait_split", {1600, 2400}, "Mi徕卡"},
        Shape{"panorama", {6000, 1000}, "默认"}, Shape{"panorama_split", {6000, 1000}, "Mi徕卡"},
        Shape{"turned_once", {3000, 2000}, "默认", 1},
        Shape{"stored_sideways_turned_back", {2000, 3000}, "Mi徕卡", 3, 6},
        Shape{"screen_at_1_25", {3000, 2000}, "Mi徕卡", 0, 1, 1.25},
        Shape{"tall_strip", {3000, 2000}, "默认", 0, 1, 1.0, 300},
        Shape{"feed_four_five", {3000, 2000}, "默认", 0, 1, 1.0, render_default::bottom_blank, {4, 5}},
        // At twice the pixels: the wide padding leaves the lines too thin to
        // measure at the page's own scale.
        Shape{"feed_sixteen_nine_portrait_split",
              {1600, 2400},
              "Mi徕卡",
              0,
              1,
              2.0,
              render_default::bottom_blank,
              {16, 9}}),
    shape_name);

class ScaledPreviewEdges : public RenderTest {};

// What the full-size render refuses before it reads a pixel, the preview
// refuses too, with the same message.
TEST_F(ScaledPreviewEdges, RefusesWhatTheRenderRefusesWithItsMessage)
{
    const QString src = photo(QStringLiteral("p.jpg"), 600, 400);
    const ReducedPhoto reduced = decode_reduced(data(), src, 1.0);
    const LaidPhoto laid = lay_reduced(reduced, 0);
    PhotoRecord undated = record();
    undated.set(key::datetime, QStringLiteral("yesterday"));
    struct Case {
        const char* what;
        PhotoRecord record;
        QString colour;
        QString style;
        int bottom_blank;
    };
    const Case cases[] = {
        {"colour", record(), QStringLiteral("not a colour"), QStringLiteral("默认"), 100},
        {"style", record(), QStringLiteral("#000000"), QStringLiteral("none"), 100},
        {"time", undated, QStringLiteral("#000000"), QStringLiteral("默认"), 100},
        {"no canvas", record(), QStringLiteral("#000000"), QStringLiteral("默认"), -2000},
    };
    for (const Case& c : cases) {
        QString full_error, scaled_error;
        try {
            image_borde(data(), src, c.record, 90, font_, 100, c.colour, 100, 0,
                        path(QStringLiteral("o.jpg")), c.bottom_blank, 100, c.style, 0);
        } catch (const EngineError& e) {
            full_error = e.message();
        }
        try {
            FrameLook look;
            look.font = font_;
            look.fontsize = look.logo_size = look.horizontal_blank = 100;
            look.middle = 0;
            look.fontcolor = c.colour;
            look.bottom_blank = c.bottom_blank;
            look.style = c.style;
            render_scaled(data(), src, c.record, look, laid, 1.0);
        } catch (const EngineError& e) {
            scaled_error = e.message();
        }
        EXPECT_FALSE(full_error.isEmpty()) << c.what;
        EXPECT_EQ(scaled_error, full_error) << c.what;
    }
}

// A HEIF is shrunk once at the pick, and its preview composed as a JPEG's.
TEST_F(ScaledPreview, HeifMatchesTheThumbnailOfTheFullSizeRender)
{
    const QString src = qm_fixture::write_file(
        dir_.path(), QStringLiteral("p.heic"),
        qm_fixture::make_heif(qm_fixture::test_pattern(1600, 1200), 1,
                              qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    compare(src, Shape{"heif", {1600, 1200}, "Mi徕卡"});
    compare(src, Shape{"heif_turned", {1600, 1200}, "默认", 1});
}

// The smallest decoder scale that covers the thumbnail, or what is asked.
TEST_F(ScaledPreviewEdges, ReducedDecodeCoversTheThumbnail)
{
    const QString src = photo(QStringLiteral("p.jpg"), 3000, 2000);
    const ReducedPhoto reduced = decode_reduced(data(), src, 1.0);
    EXPECT_EQ(reduced.full, QSize(3000, 2000));
    EXPECT_EQ(reduced.pixels.size(), QSize(375, 250)); // an eighth covers 360 x 240
    const ReducedPhoto larger = decode_reduced(data(), src, 1.0, QSize(700, 100));
    EXPECT_EQ(larger.pixels.size(), QSize(750, 500));
    EXPECT_EQ(reduced_thumbnail(reduced, 1.0).size(), thumbnail_pixels(QSize(3000, 2000), 1.0));
}

} // namespace
