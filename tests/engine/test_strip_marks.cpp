// Every mark of the strip (logo, text lines) inside the strip: never over
// the photo, never past the canvas, whatever the photo's shape and the
// sliders. Wide photos and large text grow the strip; elsewhere the marks
// stay where the rules put them.
#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "style_fixture.h"
#include "engine/layout/strip_marks.h"
#include "engine/layout/text_font.h"
#include "engine/settings/render_defaults.h"

#include "render_fixture.h"
#include "row_name.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

using namespace Function;

namespace {

const QString kFont = QStringLiteral("Source/Font/MiSans-Regular.ttf");

// Each slider defaults to its render_default value, so a row names only the ones it changes, in
// field order: {"every_slider_down", 49, 69, 49, -200, 69} sets fontsize 49, bottom_blank 69,
// logo_size 49, middle -200 and horizontal_blank 69.
struct Sliders {
    const char* name;
    int fontsize = render_default::fontsize;
    int bottom_blank = render_default::bottom_blank;
    int logo_size = render_default::logo_size;
    int middle = render_default::middle;
    int horizontal_blank = render_default::horizontal_blank;
};

// One test row: the photo's size, the slider values and a pointer to an element of frame_styles().
struct ShapeCase {
    int width, height;
    Sliders sliders;
    const FrameStyle* style;
};

// The row's name joins the style id, the size and the slider row's name, such as
// id_4000x1500_defaults, and row_name also gets the row's index.
std::string shape_name(const ::testing::TestParamInfo<ShapeCase>& info)
{
    const ShapeCase& c = info.param;
    return qm_test::row_name(info.index,
                             std::string(c.style->id) + "_" + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + "_" + c.sliders.name);
}

// A real wordmark, and lines as long as real records give.
// Enlarged on the larger shapes: drawn from its SVG there.
StripLogo canon_logo()
{
    QString why;
    return StripLogo::shipped(QStringLiteral("Source/Logo/Canon.png"), &why);
}

StripLines record_lines()
{
    StripLines l;
    l.first = QStringLiteral("Canon EOS 5D Mark III   EF24-105mm f/4L IS USM");
    l.second = QStringLiteral("光圈:f4.0  快门:1/200S  ISO:100  焦距:35  时间:2023-01-05");
    l.info = QStringLiteral("f/4.0  1/200  ISO100  35mm");
    l.time = QStringLiteral("2023-01-05  14:03:27  Jörg Øyvind");
    l.model = QStringLiteral("Canon EOS 5D Mark III");
    l.lens = QStringLiteral("EF24-105mm f/4L IS USM");
    // The lines list holds model and lens joined by two spaces, then info, time and the lens
    // again. The CJK second line and the accented time line place glyphs beyond ASCII.
    l.lines = QStringList{l.model + QStringLiteral("  ") + l.lens, l.info, l.time, l.lens};
    return l;
}

struct Placed {
    BorderLayout layout;
    StripMarks strip;
};

// The order matters. The layout comes first, from the sliders and the logo's size. The fonts are
// loaded at the layout's size l.f, and the style may then change them. The marks are placed from
// that layout. The logo is added last to the same mark list, so bounds() covers it too.
Placed place(const ShapeCase& c)
{
    LayoutParams p;
    p.width = c.width;
    p.height = c.height;
    p.bottom_blank = c.sliders.bottom_blank;
    p.horizontal_blank = c.sliders.horizontal_blank;
    p.logo_size = c.sliders.logo_size;
    p.fontsize = c.sliders.fontsize;
    p.geometry = c.style->geometry;
    const StripLogo logo = canon_logo();
    Placed out{c.style->layout(p, logo.size()), {}};
    BorderLayout& l = out.layout;
    // The last two faces start empty, and the style's fonts() fills in the ones it uses.
    StripFonts fonts{Qt::black, TextFont::load(kFont, l.f), std::nullopt, std::nullopt};
    fonts = c.style->fonts(fonts, kFont, l);
    out.strip = place_strip_marks(l, *c.style, c.height, record_lines(), fonts, c.sliders.middle);
    add_strip_logo(out.strip.marks, logo, l);
    return out;
}

// gtest calls this to print a failing row as style name, size and slider name.
void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.style->name << " " << c.width << " x " << c.height << ", " << c.sliders.name;
}

class StripMarksShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(StripMarksShapes, EveryMarkIsInkedInsideTheStrip)
{
    const ShapeCase c = GetParam();
    ASSERT_TRUE(QDir::current().exists(kFont)) << "run from the build folder";
    const Placed placed = place(c);
    const QRect canvas(QPoint(0, 0), placed.layout.canvas);
    // The photo keeps its own size on the canvas, so its rectangle is photo_at plus width x
    // height.
    const QRect photo(placed.layout.photo_at, QSize(c.width, c.height));

    // The marks drawn alone, on white, over every pixel they may touch.
    const QRect area = placed.strip.marks.bounds();
    // Empty bounds means no mark was placed, and the pixel checks below would then pass on
    // nothing.
    ASSERT_FALSE(area.isEmpty());
    QImage img(area.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    // The marks are drawn offset by area.topLeft(), so image pixel (x, y) is canvas point
    // area.topLeft() + (x, y).
    placed.strip.marks.draw(img, area.topLeft());

    int over_photo = 0, off_canvas = 0;
    QRect ink;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Any pixel that is not pure white counts as ink, antialiased edges included.
            if (row[x] == qRgb(255, 255, 255))
                continue;
            const QPoint at = area.topLeft() + QPoint(x, y);
            // Uniting one-pixel rectangles grows the bounding box of all ink, which the failure
            // messages and the edge checks use.
            ink |= QRect(at, QSize(1, 1));
            over_photo += photo.contains(at);
            off_canvas += !canvas.contains(at);
        }
    }
    EXPECT_EQ(over_photo, 0) << "ink " << ink.y() << ".." << ink.bottom() << ", photo ends at row "
                             << photo.bottom();
    EXPECT_EQ(off_canvas, 0) << "ink x " << ink.x() << ".." << ink.right() << ", y " << ink.y()
                             << ".." << ink.bottom() << " on a canvas of " << canvas.width()
                             << " x " << canvas.height();
    // Neither cut nor glued to an edge: a blank row on each side.
    EXPECT_GT(ink.top(), photo.bottom() + 1);
    // bottom() is the last pixel row, so a strict less-than leaves at least the canvas's last row
    // blank.
    EXPECT_LT(ink.bottom(), canvas.bottom());
}

std::vector<ShapeCase> shape_cases()
{
    // The shapes run from 1:8 tall to 8:1 wide. The wide ones and the large-text rows are where
    // the strip must grow.
    const std::vector<QSize> shapes{{4000, 32000}, {4000, 16000}, {4000, 8000}, {4000, 6000},
                                    {4000, 4000},  {6000, 4000},  {4000, 2000}, {4000, 1550},
                                    {4000, 1500},  {4000, 1333},  {4000, 1200}, {4000, 800},
                                    {4000, 700},   {6000, 1000},  {4000, 500}};
    const std::vector<Sliders> sliders{
        {"defaults"},
        {"large_text_small_strip", 149, 69},
        {"every_slider_up", 149, 69, 149, 200, 119},
        {"every_slider_down", 49, 69, 49, -200, 69},
        {"small_text_large_strip", 49, 149, 149, -200, 119},
    };
    std::vector<ShapeCase> out;
    // Every style is crossed with all 5 slider rows and all 15 shapes, giving 75 rows per style.
    for (const FrameStyle& style : frame_styles())
        for (const Sliders& s : sliders)
            for (const QSize shape : shapes)
                out.push_back({shape.width(), shape.height(), s, &style});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, StripMarksShapes, ::testing::ValuesIn(shape_cases()), shape_name);

} // namespace

namespace {

class PanoramaRender : public render_fixture::RenderTest {};

// A phone panorama, rendered whole: the photo keeps every pixel, the strip
// below it holds the logo and the text, and the canvas's edges stay white.
TEST_F(PanoramaRender, TheStripGrowsToHoldTheMarks)
{
    using namespace render_fixture;
    const QColor green(40, 160, 60);
    // The 2400 x 300 photo is 8:1, one flat colour, so any mark over it shows as an off-colour
    // pixel.
    const QString src = photo(QStringLiteral("pano.jpg"), 2400, 300, green);
    for (const char* style : {"默认", "Mi徕卡"}) {
        RenderOptions o;
        o.style = QString::fromUtf8(style);
        const QImage out(render(src, record(), o));
        ASSERT_FALSE(out.isNull()) << style;
        LayoutParams p;
        p.width = 2400;
        p.height = 300;
        p.geometry = find_style(o.style).geometry;
        // The layout is computed with default sliders. The render keeps its width but must come
        // out taller, because the strip grows to hold the marks.
        const BorderLayout rules = compute_layout(p, kLogoSize);
        EXPECT_EQ(out.width(), rules.canvas.width()) << style;
        EXPECT_GT(out.height(), rules.canvas.height()) << style;

        const QRect photo_rect(rules.photo_at, QSize(2400, 300));
        int off_colour = 0;
        // Every third pixel in each direction is checked, with a tolerance of 24 for the
        // encoding's colour shift.
        for (int y = photo_rect.top(); y <= photo_rect.bottom(); y += 3)
            for (int x = photo_rect.left(); x <= photo_rect.right(); x += 3)
                off_colour += !near(out.pixel(x, y), green, 24);
        EXPECT_EQ(off_colour, 0) << style << ": marks over the photo";

        // The strip is every row below the photo, across the full width.
        const QRect strip(0, photo_rect.bottom() + 1, out.width(),
                          out.height() - photo_rect.bottom() - 1);
        const QRect text = ink_box(out, strip);
        ASSERT_FALSE(text.isEmpty()) << style;
        EXPECT_GT(text.top(), photo_rect.bottom() + 1) << style;
        // The last row must stay blank, as the first strip row below the photo must.
        EXPECT_LT(text.bottom(), out.height() - 1) << style;
        bool logo = false;
        // The search stops at the first pixel near kMakeLogo. Finding one shows the logo was drawn
        // in the strip.
        for (int y = strip.top(); y <= strip.bottom() && !logo; ++y)
            for (int x = 0; x < out.width() && !logo; ++x)
                logo = near(out.pixel(x, y), kMakeLogo);
        EXPECT_TRUE(logo) << style;
    }
}

} // namespace
