// The EXIF thumbnail of a rendered photo stands as the photo does: turned
// by the photo's own turn (its EXIF orientation, the user's quarter turns).
#include "render_fixture.h"

#include "row_name.h"

#include <QBuffer>
#include <QImageReader>

using namespace Function;
using namespace render_fixture;

namespace {

struct ThumbCase {
    const char* name;
    int orientation;
    int rotate; // the user's quarter turns
    // Colours of the turned thumbnail's corners: top-left, top-right,
    // bottom-left, bottom-right, as letters of the pattern's quadrants
    // (r, g, b, y for the source's top-left, top-right, bottom-left,
    // bottom-right).
    const char* corners;
};

QColor quadrant(char c)
{
    switch (c) {
    case 'r':
        return QColor(220, 30, 30);
    case 'g':
        return QColor(30, 200, 30);
    case 'b':
        return QColor(30, 30, 220);
    default:
        return QColor(230, 220, 30);
    }
}

QImage output_thumbnail(const QString& jpeg)
{
    const Exiv2::ExifData exif = exif_of(jpeg);
    const Exiv2::DataBuf buf = Exiv2::ExifThumbC(exif).copy();
    return QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_)), "JPEG");
}

void PrintTo(const ThumbCase& c, std::ostream* os) { *os << c.name; }

class ExifThumbnail : public RenderTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ExifThumbnail, TurnsAsThePhotoTurned)
{
    const ThumbCase c = GetParam();
    const QByteArray thumb = qm_fixture::encode_jpeg(qm_fixture::test_pattern(160, 120));
    const QString src = photo(
        QStringLiteral("t.jpg"), 640, 480, QColor(40, 160, 60), [&](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(c.orientation));
            Exiv2::ExifThumb(e).setJpegThumbnail(
                reinterpret_cast<const Exiv2::byte*>(thumb.constData()), long(thumb.size()));
        });
    RenderOptions o;
    o.rotate = c.rotate;
    const QImage t = output_thumbnail(render(src, record(), o));
    ASSERT_FALSE(t.isNull());
    const bool sideways = (c.orientation >= 5) != (c.rotate % 2 == 1);
    EXPECT_EQ(t.size(), sideways ? QSize(120, 160) : QSize(160, 120));
    const QPoint at[] = {
        {10, 10}, {t.width() - 10, 10}, {10, t.height() - 10}, {t.width() - 10, t.height() - 10}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(t.pixel(at[i]), quadrant(c.corners[i]))) << "corner " << i;
    EXPECT_EQ(tag(exif_of(path(QStringLiteral("out.jpg"))), "Exif.Image.Orientation"), "1");
}

INSTANTIATE_TEST_SUITE_P(Turns, ExifThumbnail,
                         ::testing::Values(ThumbCase{"upright", 1, 0, "rgby"},
                                           ThumbCase{"upside_down", 3, 0, "ybgr"},
                                           ThumbCase{"right_side_up", 6, 0, "bryg"},
                                           ThumbCase{"left_side_up", 8, 0, "gyrb"},
                                           ThumbCase{"user_turn", 1, 1, "bryg"},
                                           ThumbCase{"mirrored", 2, 0, "gryb"}),
                         qm_test::NameBy<&ThumbCase::name>());

} // namespace
