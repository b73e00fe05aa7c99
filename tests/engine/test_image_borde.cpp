/*
 * Renders test photos through the default and split border styles and checks the output by pixel
 * colours, ink boxes and the EXIF and JPEG segments it writes. Expected positions come from
 * compute_layout on the same style geometry, so most checks follow the layout rather than fixed
 * coordinates; canvas sizes are the exception and are asserted outright. The RenderTest fixture
 * supplies the data folder, font, settings and render(), which returns the output's path. The
 * failure suite calls image_borde directly after each case's setup has changed the source, record,
 * style or target, then checks that the target, the source and the target's folder are as they
 * were.
 */
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "style_fixture.h"
#include "engine/layout/text_font.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Function;
using namespace render_fixture;

namespace {

class ImageBorde : public RenderTest {};

// Lays out a w x h photo with the given style's geometry and the fixture's logo size, giving the
// positions the render should have used.
BorderLayout layout_for(int w, int h, const FrameStyle* style = kDefault)
{
    LayoutParams p;
    p.width = w;
    p.height = h;
    p.geometry = style->geometry;
    return compute_layout(p, kLogoSize);
}

QPoint centre(const BorderLayout& l)
{
    // Centre of the scaled logo, where its own colour shows rather than the transparent surround.
    return l.logo_at + QPoint(l.logo_scaled.width() / 2, l.logo_scaled.height() / 2);
}

// Ink right of the logo, inside the bottom strip.
QRect right_ink(const QImage& out, const BorderLayout& l)
{
    // The strip starts 2 pixels below the photo; the 2000 assumes a 2000-pixel-high photo, as
    // every caller uses. The box starts 2 pixels right of the logo so the logo's edge is not
    // counted as ink.
    const int strip = l.photo_at.y() + 2000 + 2;
    return ink_box(out, QRect(l.logo_at.x() + l.logo_scaled.width() + 2, strip, out.width(), out.height()));
}

} // namespace

TEST_F(ImageBorde, DefaultStylePlacesPhotoLogoAndLines)
{
    const QString src = photo(QStringLiteral("a.jpg"), 3000, 2000);
    const QImage out(render(src, record()));
    const BorderLayout l = layout_for(3000, 2000);
    // 3000 x 2000 becomes 3090 x 2400: 45-pixel side borders (1.5% of the width) and the rest of
    // the added height top and bottom.
    ASSERT_EQ(out.size(), QSize(3090, 2400));
    EXPECT_TRUE(near(out.pixel(l.photo_at + QPoint(1500, 1000)), QColor(40, 160, 60)));
    EXPECT_TRUE(near(out.pixel(l.photo_at + QPoint(2, 2)), QColor(40, 160, 60)));
    // 3 pixels outside the photo's corner, inside the border, the canvas must be white.
    EXPECT_TRUE(near(out.pixel(l.photo_at - QPoint(3, 3)), Qt::white, 8));
    EXPECT_TRUE(near(out.pixel(3080, 1000), Qt::white, 8));
    EXPECT_TRUE(near(out.pixel(centre(l)), kMakeLogo));
    // The logo's transparent surround leaves the strip white.
    EXPECT_TRUE(near(out.pixel(l.logo_at - QPoint(4, 4)), Qt::white, 8));

    // Line 1's ascent line meets the logo's top, line 2's lowest pixels its
    // bottom; both are centred on the region right of the logo.
    const QRect ink = right_ink(out, l);
    ASSERT_FALSE(ink.isNull());
    // The ink's top may sit up to half a font size below the logo's top, since the first line's
    // ascent reaches higher than most glyphs.
    EXPECT_GE(ink.top(), int(l.logo_top()));
    EXPECT_LE(ink.top(), int(l.logo_top()) + l.f / 2);
    EXPECT_NEAR(ink.bottom(), l.logo_bottom() - 1, 2.0);
    // The ink's horizontal centre must lie within 3 pixels of the layout's text centre xc.
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, l.xc, 3.0);
}

TEST_F(ImageBorde, ReadsItsDataFromTheDataFolderNotTheWorkingFolder)
{
    // The working folder is the build folder, whose real table knows
    // "Canon"; this data folder's table does not, so its blue fallback logo
    // shows, and its own "TestMake" logo is red.
    ASSERT_NE(QDir::current().canonicalPath(), QDir(dir_.path()).canonicalPath());
    // The working folder has its own settings.json, so a render that read from it instead of the
    // data folder would show a different logo.
    ASSERT_TRUE(QFile::exists(QStringLiteral("settings.json")));
    const QString src = photo(QStringLiteral("a.jpg"), 3000, 2000);
    const BorderLayout l = layout_for(3000, 2000);
    // A make the data folder's table lacks gets the fallback logo; the record's default make gets
    // the fixture's make logo.
    EXPECT_TRUE(near(QImage(render(src, record(QStringLiteral("Canon")))).pixel(centre(l)), kFallbackLogo));
    EXPECT_TRUE(near(QImage(render(src, record())).pixel(centre(l)), kMakeLogo));
}

TEST_F(ImageBorde, MiddleMovesLinesAwayFromTheLogoCentre)
{
    const QString src = photo(QStringLiteral("a.jpg"), 3000, 2000);
    const BorderLayout l = layout_for(3000, 2000);
    // Baseline at middle 0, compared below with renders that change only middle.
    const QRect at0 = right_ink(QImage(render(src, record())), l);
    Options o;
    o.middle = 30;
    const QRect at30 = right_ink(QImage(render(src, record(), o)), l);
    // A positive middle moves the first line up and the second down by that many pixels.
    EXPECT_NEAR(at30.top(), at0.top() - 30, 1);
    EXPECT_NEAR(at30.bottom(), at0.bottom() + 30, 1);
    o.middle = -5;
    const QRect at_m5 = right_ink(QImage(render(src, record(), o)), l);
    // A negative middle moves the lines inward by the same amount.
    EXPECT_NEAR(at_m5.top(), at0.top() + 5, 1);
    EXPECT_NEAR(at_m5.bottom(), at0.bottom() - 5, 1);
    // Far enough in to overprint: the lines stop short of each other, still
    // centred where they were.
    o.middle = -200;
    const QRect at_m200 = right_ink(QImage(render(src, record(), o)), l);
    // At -200 the lines would overlap; the top and bottom move in by equal amounts, so the block
    // stays centred, and its height keeps at least 1.5 font sizes.
    EXPECT_NEAR(at_m200.top() - at0.top(), at0.bottom() - at_m200.bottom(), 1);
    EXPECT_GT(at_m200.top(), at_m5.top());
    EXPECT_GE(at_m200.height(), 3 * l.f / 2);
}

TEST_F(ImageBorde, FallbackLogoAndFixedLinesForUnknownMakes)
{
    const QString src = photo(QStringLiteral("a.jpg"), 3000, 2000);
    const BorderLayout l = layout_for(3000, 2000);
    // The font is loaded at the layout's size f so measured widths match what the render drew.
    const TextFont font = TextFont::load(font_, l.f);
    const double fixed_width = font.measure(
        QStringLiteral("Wish to be companion to form important moments in your life.")).width;
    // Unknown make, "None", and a known make whose logo file is missing.
    for (const char* make : {"Unknown", "None", "Broken"}) {
        const QImage out(render(src, record(QString::fromUtf8(make))));
        EXPECT_TRUE(near(out.pixel(centre(l)), kFallbackLogo)) << make;
        const QRect ink = right_ink(out, l);
        // An unknown, empty-valued or logo-less make draws the fixed sentence; its ink width must
        // match the measured text within a third of the font size.
        EXPECT_NEAR(ink.width(), fixed_width, l.f / 3.0) << make;
    }
    const QImage known(render(src, record()));
    const double record_width =
        font.measure(QStringLiteral("光圈:f2.8  快门:1/200S  ISO:100  焦距:35  时间:2023-01-05")).width;
    // A known make draws the record's line instead, checked the same way.
    EXPECT_NEAR(right_ink(known, l).width(), record_width, l.f / 3.0);
}

TEST_F(ImageBorde, SplitLayoutDrawsBothBlocks)
{
    const QString src = photo(QStringLiteral("a.jpg"), 3000, 2000);
    const BorderLayout l = layout_for(3000, 2000, kSplit);
    Options o;
    o.style = QStringLiteral("Mi徕卡");
    const QImage out(render(src, record(), o));
    // The split style adds less height than the default: 2320 rather than 2400 for the same photo.
    ASSERT_EQ(out.size(), QSize(3090, 2320));
    EXPECT_TRUE(near(out.pixel(centre(l)), kMakeLogo));
    const int strip = l.photo_at.y() + 2002;
    // Ink left of the logo is the split layout's left block, which must start at left_x, within a
    // quarter font size.
    const QRect left = ink_box(out, QRect(0, strip, l.logo_at.x() - 1, out.height()));
    ASSERT_FALSE(left.isNull());
    EXPECT_GE(left.left(), l.left_x);
    EXPECT_LE(left.left(), l.left_x + l.f / 4);
    EXPECT_FALSE(right_ink(out, l).isNull());
    // The lens line is grey: light ink below the model line, nothing dark.
    const QRect lens_band(l.left_x, int(l.logo_bottom()) - l.f3, 1000, l.f3);
    int grey = 0, dark = 0;
    for (int y = lens_band.top(); y <= lens_band.bottom(); ++y)
        for (int x = lens_band.left(); x <= lens_band.right(); ++x) {
            const int g = qGray(out.pixel(x, y));
            // Below 215 counts as ink, below 120 as dark; the lens line must have ink but no dark
            // pixel.
            grey += g < 215;
            dark += g < 120;
        }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(dark, 0);
}

TEST_F(ImageBorde, SplitFallbackKeepsRecordLinesUnlessModelIsEmpty)
{
    const QString src = photo(QStringLiteral("a.jpg"), 3000, 2000);
    const BorderLayout l = layout_for(3000, 2000, kSplit);
    Options o;
    o.style = QStringLiteral("Mi徕卡");
    const QImage with_model(render(src, record(QStringLiteral("Unknown")), o));
    EXPECT_TRUE(near(with_model.pixel(centre(l)), kFallbackLogo));
    EXPECT_FALSE(right_ink(with_model, l).isNull());

    // An empty record with only a date set: no make, model or exposure facts.
    PhotoRecord typed = PhotoRecord::empty();
    typed.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
    const QImage only_lens(render(src, typed, o));
    const int strip = l.photo_at.y() + 2002;
    // Nothing dark anywhere in the strip: only the grey " Always With you.".
    EXPECT_TRUE(ink_box(only_lens, QRect(0, strip, only_lens.width(), only_lens.height())).isNull());
    int grey = 0;
    for (int y = strip; y < only_lens.height(); ++y)
        for (int x = 0; x < l.logo_at.x(); ++x)
            grey += qGray(only_lens.pixel(x, y)) < 215;
    EXPECT_GT(grey, 20);
}

namespace {

using qm_fixture::quadrant_photo;

} // namespace

TEST_F(ImageBorde, RotationTurnsClockwiseAndSwapsTheFactors)
{
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("q.jpg"),
                                               qm_fixture::make_jpeg_with_exif(quadrant_photo(900, 600), qm_fixture::set_typical_tags));
    struct Case {
        int rotate;
        QSize canvas;
        QPoint red, green; // relative to the photo's corner
    };
    // Canvas, red point and green point for each turn. Turned clockwise once, the red point (100,
    // 100) of the 900 x 600 photo lands at (600 - 1 - 100, 100) = (499, 100), checked as (500,
    // 100). Rotate 4 is a full turn and matches 0.
    const Case cases[] = {
        {0, QSize(927, 720), QPoint(100, 100), QPoint(800, 500)},
        {1, QSize(618, 1044), QPoint(500, 100), QPoint(100, 100)},
        {2, QSize(927, 720), QPoint(800, 500), QPoint(100, 100)},
        {3, QSize(618, 1044), QPoint(100, 800), QPoint(500, 100)},
        {4, QSize(927, 720), QPoint(100, 100), QPoint(800, 500)},
    };
    for (const Case& c : cases) {
        Options o;
        o.rotate = c.rotate;
        const QImage out(render(src, record(), o));
        ASSERT_EQ(out.size(), c.canvas) << c.rotate;
        // The turned photo's width sets the border: its offset is 1.5% of the width across and
        // 2.4% down, e.g. (13, 21) for 900 and (9, 14) for 600.
        const int w = c.rotate % 2 ? 600 : 900;
        const QPoint at(int(w * 0.015), int(w * 0.024));
        EXPECT_TRUE(near(out.pixel(at + c.red), QColor(220, 0, 0))) << c.rotate;
        EXPECT_TRUE(near(out.pixel(at + c.green), QColor(40, 160, 60))) << c.rotate;
    }
}

TEST_F(ImageBorde, ExifOrientationIsAppliedAndWrittenAsUpright)
{
    // Builds an EXIF setter for one orientation, with pixel dimensions of the stored 900 x 600
    // image.
    const auto tagged = [](int orientation) {
        return [orientation](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(orientation));
            qm_fixture::set_ulong(e, "Exif.Photo.PixelXDimension", 900);
            qm_fixture::set_ulong(e, "Exif.Photo.PixelYDimension", 600);
        };
    };
    // Orientation 6: stored sideways, shown turned a quarter clockwise.
    const QString six = qm_fixture::write_file(dir_.path(), QStringLiteral("six.jpg"),
                                               qm_fixture::make_jpeg_with_exif(quadrant_photo(900, 600), tagged(6)));
    const QString out = render(six, record());
    const QImage img(out);
    ASSERT_EQ(img.size(), QSize(618, 1044));
    EXPECT_TRUE(near(img.pixel(QPoint(9, 14) + QPoint(500, 100)), QColor(220, 0, 0)));
    const Exiv2::ExifData e = exif_of(out);
    // Once applied to the pixels, the orientation is written back as 1, and the pixel dimensions
    // are the output canvas's 618 x 1044.
    EXPECT_EQ(tag(e, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(tag(e, "Exif.Photo.PixelXDimension"), "618");
    EXPECT_EQ(tag(e, "Exif.Photo.PixelYDimension"), "1044");

    // Orientation and the user's turn add up: 6 then one more is 180 degrees.
    Options o;
    // Orientation 6 is a quarter turn; one more from the user gives a half turn, matching the
    // rotate-2 case: red at (800, 500).
    o.rotate = 1;
    const QImage turned(render(six, record(), o));
    ASSERT_EQ(turned.size(), QSize(927, 720));
    EXPECT_TRUE(near(turned.pixel(QPoint(13, 21) + QPoint(800, 500)), QColor(220, 0, 0)));

    // Orientation 1 stays; the pixel size is the frame's, as for a turned photo.
    const QString one = qm_fixture::write_file(dir_.path(), QStringLiteral("one.jpg"),
                                               qm_fixture::make_jpeg_with_exif(quadrant_photo(900, 600), tagged(1)));
    const QString one_out = render(one, record());
    const Exiv2::ExifData e1 = exif_of(one_out);
    // Even upright, the written pixel width is the output's, not the source's 900.
    EXPECT_EQ(tag(e1, "Exif.Photo.PixelXDimension"), std::to_string(QImage(one_out).width()));
    EXPECT_EQ(tag(e1, "Exif.Image.Orientation"), "1");
}

TEST_F(ImageBorde, ArtistIsMarkedAndTheRestOfTheBlockKept)
{
    const QString src = photo(QStringLiteral("a.jpg"), 600, 400);
    const QString out = render(src, record());
    Exiv2::ExifData e = exif_of(out);
    // The mark is appended to the source's Artist after " ; "; the other tags are copied
    // unchanged.
    EXPECT_EQ(tag(e, "Exif.Image.Artist"), "Someone ; Quillmark");
    EXPECT_EQ(tag(e, "Exif.Image.Make"), "Canon");
    EXPECT_EQ(tag(e, "Exif.Photo.ExposureTime"), "1/200");
    // Rendering a rendered photo marks it again.
    const QString again = render(out, record(), Options(), QStringLiteral("again.jpg"));
    // A second render appends the mark again; an existing mark is not recognised and skipped.
    EXPECT_EQ(tag(exif_of(again), "Exif.Image.Artist"), "Someone ; Quillmark ; Quillmark");
}

TEST_F(ImageBorde, ArtistMarkFollowsTheSourceArtist)
{
    const struct {
        const char* name;
        // A null artist means the tag is removed from the source, not set to an empty string.
        const char* artist; // nullptr: no Artist tag
        const char* marked;
    } rows[] = {
        {"absent", nullptr, " ; Quillmark"},
        {"utf8", "张三", "张三 ; Quillmark"},
        // Not valid UTF-8: written back as it was, unmarked.
        {"latin1", "Jos\xe9", "Jos\xe9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString src = photo(QString::fromLatin1(row.name) + QStringLiteral(".jpg"), 600, 400,
                                  QColor(40, 160, 60), [&row](Exiv2::ExifData& d) {
                                      qm_fixture::set_typical_tags(d);
                                      if (row.artist)
                                          qm_fixture::set_ascii(d, "Exif.Image.Artist", row.artist);
                                      else
                                          qm_fixture::remove_tag(d, "Exif.Image.Artist");
                                  });
        // With no Artist the mark follows an empty name; an Artist that is not valid UTF-8 is
        // written back unchanged and left unmarked.
        EXPECT_EQ(tag(exif_of(render(src, record())), "Exif.Image.Artist"), row.marked);
    }
}

// The mark and the entries every primary directory should have (their
// values are checked with the metadata).
TEST_F(ImageBorde, SourceWithoutExifGetsABlockWithTheMarkAndTheResolution)
{
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("plain.jpg"),
                                               qm_fixture::make_plain_jpeg(600, 400));
    const Exiv2::ExifData e = exif_of(render(src, record()));
    // A source without EXIF still gets a block: exactly five entries, the Artist among them.
    ASSERT_EQ(e.count(), 5);
    EXPECT_EQ(tag(e, "Exif.Image.Artist"), " ; Quillmark");
}

namespace {

struct Segments {
    // Three bytes per component from the SOF0 segment: id, sampling factors, quantisation table.
    QList<QByteArray> sof_components; // per component: id, sampling, table
    int density_unit = -1, x_density = -1, y_density = -1;
    int first_luma_quant = -1;
};

Segments scan(const QByteArray& jpeg)
{
    Segments s;
    int i = 2;
    // Walks segments from after the start marker, each next one at i + 2 + its big-endian length,
    // and stops at the scan (0xDA), since entropy-coded data follows.
    while (i + 4 <= jpeg.size()) {
        const uchar marker = uchar(jpeg[i + 1]);
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        const QByteArray body = jpeg.mid(i + 4, len - 2);
        // In the JFIF body the density unit is at 7 and the x and y densities at 8..9 and 10..11,
        // big-endian.
        if (marker == 0xE0 && body.startsWith(QByteArray("JFIF\0", 5))) {
            s.density_unit = uchar(body[7]);
            s.x_density = (uchar(body[8]) << 8) | uchar(body[9]);
            s.y_density = (uchar(body[10]) << 8) | uchar(body[11]);
        } else if (marker == 0xDB && s.first_luma_quant < 0) {
            // Only the first DQT counts; body[1] is the first entry of its first table, the DC
            // value of an 8-bit table.
            s.first_luma_quant = uchar(body[1]);
        } else if (marker == 0xC0) {
            // body[5] is the component count, after precision (1 byte), height (2) and width (2).
            for (int c = 0; c < uchar(body[5]); ++c)
                s.sof_components << body.mid(6 + 3 * c, 3);
        } else if (marker == 0xDA) {
            break;
        }
        i += 2 + len;
    }
    return s;
}

} // namespace

TEST_F(ImageBorde, JpegSettingsOfTheOutput)
{
    const QString src = photo(QStringLiteral("a.jpg"), 600, 400);
    struct Case {
        int quality;
        std::optional<QPointF> dpi;
        int density, luma_dc_quant;
    };
    // libjpeg's luminance table starts at 16: quality 50 keeps it, 80 scales
    // it by 0.4, 95 by 0.1.
    for (const Case c : {Case{50, QPointF(10, 10), 10, 16}, Case{80, std::nullopt, 300, 6},
                         Case{95, QPointF(72, 72), 72, 2}}) {
        Options o;
        o.quality = c.quality;
        o.dpi = c.dpi;
        const Segments s = scan(qm_fixture::read_file(render(src, record(), o)));
        EXPECT_EQ(s.density_unit, 1) << c.quality;
        EXPECT_EQ(s.x_density, c.density) << c.quality;
        EXPECT_EQ(s.y_density, c.density) << c.quality;
        EXPECT_EQ(s.first_luma_quant, c.luma_dc_quant) << c.quality;
        ASSERT_EQ(s.sof_components.size(), 3);
        for (const QByteArray& comp : s.sof_components)
            EXPECT_EQ(uchar(comp[1]), 0x11) << "4:4:4 sampling";
    }
}

TEST_F(ImageBorde, ColourProfileIsCarriedUnchanged)
{
    QImage img(600, 400, QImage::Format_RGB32);
    img.fill(QColor(200, 100, 50));
    // A Display P3 colour space makes encode_jpeg embed an ICC profile, which the render must copy
    // byte for byte.
    img.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray with_icc = qm_fixture::with_exif(qm_fixture::encode_jpeg(img), qm_fixture::set_typical_tags);
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("p3.jpg"), with_icc);
    const QByteArray icc = JpegReader(src).icc();
    ASSERT_FALSE(icc.isEmpty()) << "fixture has no profile";
    EXPECT_EQ(JpegReader(render(src, record())).icc(), icc);
    // No profile in, none out.
    EXPECT_TRUE(JpegReader(render(photo(QStringLiteral("b.jpg"), 600, 400), record())).icc().isEmpty());
}

TEST_F(ImageBorde, TinyPhotoLeavesTheLogoOut)
{
    const QString src = photo(QStringLiteral("tiny.jpg"), 50, 100);
    const QImage out(render(src, record()));
    // A 50 x 100 photo gets a 51 x 115 canvas, too small a strip for the logo, and the render
    // still succeeds.
    EXPECT_EQ(out.size(), QSize(51, 115));
}

// ------------------------------------------------------------- failures

struct FailureCase {
    const char* name;
    // Changes the test's inputs before the call: source path, record, style name and target path,
    // all by reference.
    std::function<void(RenderTest&, QString& src, PhotoRecord& r, QString& style, QString& out)> setup;
};

// The using-declarations make path and write_settings public here, so the setup lambdas, which are
// not members, can call them through a downcast from RenderTest&.
class ImageBordeFailure : public RenderTest, public ::testing::WithParamInterface<FailureCase> {
public:
    using RenderTest::path;
    using RenderTest::write_settings;
};

TEST_P(ImageBordeFailure, ThrowsAndLeavesTheTargetAlone)
{
    QString src = photo(QStringLiteral("a.jpg"), 600, 400);
    PhotoRecord r = record();
    QString style = QStringLiteral("默认");
    QString out = path(QStringLiteral("out.jpg"));
    // Contents are read after setup, so a case that writes an earlier target is checked against
    // that file.
    GetParam().setup(*this, src, r, style, out);
    const bool existed = QFile::exists(out);
    const QByteArray before = existed ? qm_fixture::read_file(out) : QByteArray();
    // A missing source reads as empty and skips the source check below.
    const QByteArray source_before = QFile::exists(src) ? qm_fixture::read_file(src) : QByteArray();
    EXPECT_THROW(
        image_borde(data(), src, r, 80, font_, 99, QStringLiteral("#000000"), 99, 0, out, 99, 99, style, 0),
        EngineError);
    EXPECT_EQ(QFile::exists(out), existed);
    if (existed) {
        EXPECT_EQ(qm_fixture::read_file(out), before);
    }
    if (!source_before.isEmpty()) {
        EXPECT_EQ(qm_fixture::read_file(src), source_before);
    }
    // No temporary file is left beside the target.
    const QStringList left = QDir(QFileInfo(out).absolutePath()).entryList(QDir::Files);
    for (const QString& f : left)
        EXPECT_FALSE(f.contains(QStringLiteral("out.jpg."))) << f.toStdString();
}

namespace {

void set_date(PhotoRecord& r, const char* d)
{
    r.set(key::datetime, QString::fromUtf8(d));
}

} // namespace

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageBordeFailure,
    ::testing::Values(
        FailureCase{"NoSettings", [](RenderTest& test, QString&, PhotoRecord&, QString&, QString&) {
                        // Without settings.json in the data folder the render has no make table
                        // and must fail.
                        QFile::remove(static_cast<ImageBordeFailure&>(test).path(QStringLiteral("settings.json")));
                    }},
        FailureCase{"SettingsNotJson", [](RenderTest& test, QString&, PhotoRecord&, QString&, QString&) {
                        static_cast<ImageBordeFailure&>(test).write_settings("{\"make_dict\": ");
                    }},
        FailureCase{"NoMakeDict", [](RenderTest& test, QString&, PhotoRecord&, QString&, QString&) {
                        static_cast<ImageBordeFailure&>(test).write_settings("{\"app_name\": \"x\"}");
                    }},
        FailureCase{"EmptyDate", [](RenderTest&, QString&, PhotoRecord& r, QString&, QString&) { set_date(r, ""); }},
        FailureCase{"NoneDate", [](RenderTest&, QString&, PhotoRecord& r, QString&, QString&) { set_date(r, "None"); }},
        FailureCase{"NoSuchDay",
                    [](RenderTest&, QString&, PhotoRecord& r, QString&, QString&) { set_date(r, "2023:02:30 10:00:00"); }},
        FailureCase{"DateTrailingBlank",
                    [](RenderTest&, QString&, PhotoRecord& r, QString&, QString&) { set_date(r, "2023:01:05 10:00:00 "); }},
        FailureCase{"DateFailsEvenWithFallback",
                    [](RenderTest&, QString&, PhotoRecord& r, QString&, QString&) {
                        // Even with the unknown-make fallback, a bad date still fails.
                        r.set(key::make, QStringLiteral("Unknown"));
                        set_date(r, "None");
                    }},
        FailureCase{"NoFallbackLogo",
                    [](RenderTest& test, QString&, PhotoRecord& r, QString&, QString&) {
                        // With the fallback logo file removed, an unknown make has no logo to
                        // draw.
                        QFile::remove(static_cast<ImageBordeFailure&>(test).path(QStringLiteral("Source/Logo/Koadk.png")));
                        r.set(key::make, QStringLiteral("Unknown"));
                    }},
        FailureCase{"BadStyle", [](RenderTest&, QString&, PhotoRecord&, QString& s, QString&) { s = QStringLiteral("Leica"); }},
        FailureCase{"NoExtension", [](RenderTest&, QString&, PhotoRecord&, QString&, QString& o) { o.chop(4); }},
        FailureCase{"MissingFolder",
                    [](RenderTest& test, QString&, PhotoRecord&, QString&, QString& o) {
                        o = static_cast<ImageBordeFailure&>(test).path(QStringLiteral("nowhere/out.jpg"));
                    }},
        FailureCase{"SourceMissing",
                    [](RenderTest&, QString& s, PhotoRecord&, QString&, QString&) { s += QStringLiteral(".gone"); }},
        FailureCase{"SourceNotJpeg",
                    [](RenderTest&, QString& s, PhotoRecord&, QString&, QString&) {
                        s = qm_fixture::write_file(QFileInfo(s).absolutePath(), QStringLiteral("text.jpg"), "not a photo");
                    }},
        FailureCase{"SourceTruncated",
                    [](RenderTest&, QString& s, PhotoRecord&, QString&, QString&) {
                        const QByteArray all = qm_fixture::read_file(s);
                        s = qm_fixture::write_file(QFileInfo(s).absolutePath(), QStringLiteral("half.jpg"), all.left(all.size() / 2));
                    }},
        FailureCase{"ExistingTargetKeptOnFailure",
                    [](RenderTest&, QString&, PhotoRecord& r, QString&, QString& o) {
                        qm_fixture::write_file(QFileInfo(o).absolutePath(), QFileInfo(o).fileName(), "earlier output");
                        set_date(r, "None");
                    }},
        FailureCase{"TargetIsTheSource", [](RenderTest&, QString& s, PhotoRecord&, QString&, QString& o) { o = s; }},
        FailureCase{"TargetIsTheSourceThroughDotDot",
                    [](RenderTest&, QString& s, PhotoRecord&, QString&, QString& o) {
                        const QFileInfo fi(s);
                        QDir(fi.absolutePath()).mkdir(QStringLiteral("sub"));
                        o = fi.absolutePath() + QStringLiteral("/sub/../") + fi.fileName();
                    }},
        FailureCase{"TargetIsALinkToTheSource",
                    [](RenderTest&, QString& s, PhotoRecord&, QString&, QString& o) {
                        o = QFileInfo(s).absolutePath() + QStringLiteral("/link.jpg");
                        QFile::link(s, o);
                    }},
        FailureCase{"TargetIsAHardLinkToTheSource",
                    [](RenderTest&, QString& s, PhotoRecord&, QString&, QString& o) {
                        o = QFileInfo(s).absolutePath() + QStringLiteral("/hard.jpg");
                        // An ASSERT inside the setup lambda stops only that lambda; the test goes
                        // on to call image_borde.
                        ASSERT_EQ(::link(QFile::encodeName(s).constData(), QFile::encodeName(o).constData()), 0);
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });
// clang-format on

// A suffix that names no output format.
INSTANTIATE_TEST_SUITE_P(
    UnknownFormat, ImageBordeFailure,
    ::testing::Values(FailureCase{"GifTarget",
                                  [](RenderTest&, QString&, PhotoRecord&, QString&, QString& o) {
                                      // Replacing ".jpg" with ".gif" gives a suffix with no output
                                      // format.
                                      o.replace(".jpg", ".gif");
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(ImageBorde, FontFailuresAndMessagesNameTheFile)
{
    const QString src = photo(QStringLiteral("a.jpg"), 600, 400);
    try {
        image_borde(data(), src, record(), 80, path(QStringLiteral("none.ttf")), 99, QStringLiteral("#000000"), 99, 0,
                    path(QStringLiteral("o.jpg")), 99, 99, QStringLiteral("默认"), 0);
        FAIL() << "no error";
    } catch (const EngineError& e) {
        // A missing font file is an error whose message names it.
        EXPECT_TRUE(e.message().contains(QStringLiteral("none.ttf"))) << e.what();
    }
    // The fixed font is needed by the split layout only.
    QFile::remove(path(QStringLiteral("Source/Font/MiSans-Regular.ttf")));
    EXPECT_NO_THROW(render(src, record()));
    Options o;
    o.style = QStringLiteral("Mi徕卡");
    EXPECT_THROW(render(src, record(), o, QStringLiteral("split.jpg")), EngineError);
    // The failed split render leaves no output behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("split.jpg"))));

    // The first 300 bytes of a JPEG: too short to decode, and the error must name the file.
    const QString bad = qm_fixture::write_file(dir_.path(), QStringLiteral("bad.jpg"),
                                               qm_fixture::read_file(src).left(300));
    try {
        render(bad, record());
        FAIL() << "no error";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("bad.jpg"))) << e.what();
    }
}
