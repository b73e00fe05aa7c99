#include "engine/base/engine_error.h"
#include "engine/codec/stored_png.h"
#include "engine/stream/row_thumbnail.h"
#include "engine/stream/thumbnail.h"

#include "exif_fixture.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Function;

TEST(Thumbnail, SizeKeepsAspectAndNeverEnlarges)
{
    struct Case {
        QSize image, box, out;
    };
    const Case cases[] = {
        {QSize(6000, 4000), QSize(400, 266), QSize(399, 266)},
        {QSize(900, 600), QSize(60, 40), QSize(60, 40)},
        {QSize(600, 900), QSize(85, 128), QSize(85, 128)},
        {QSize(100, 100), QSize(200, 200), QSize(100, 100)},
        {QSize(5000, 10), QSize(333, 0), QSize(333, 1)},
        {QSize(3, 2), QSize(0, 0), QSize(1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbnail_size(c.image, c.box), c.out) << c.image.width() << "x" << c.image.height();
}

namespace {

bool reddish(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 80;
}

// The thumbnail of `src`, made from the file; the one made from its bytes
// in memory must be the same image.
QImage thumbnail_of(const QString& src, const QTemporaryDir& dir)
{
    const QString png = dir.filePath(QStringLiteral("t.png"));
    make_thumbnail(src, png);
    const QImage from_file(png);
    const QString from_bytes_png = dir.filePath(QStringLiteral("b.png"));
    make_thumbnail(qm_fixture::read_file(src), src, from_bytes_png);
    EXPECT_EQ(QImage(from_bytes_png), from_file);
    return from_file;
}

} // namespace

TEST(Thumbnail, ShownSizeFollowsTheRuleAboveTheFloor)
{
    struct Case {
        QSize photo, shown;
    };
    const Case cases[] = {
        // Large enough for the rule: landscape a fifteenth, portrait under
        // 2000 wide a seventh, wider portrait a twentieth.
        {QSize(6000, 4000), QSize(399, 266)},
        {QSize(5400, 3600), QSize(360, 240)},
        {QSize(600, 2600), QSize(85, 368)},
        {QSize(7200, 10000), QSize(360, 500)},
        // The rule would give less than 360 on the long side.
        {QSize(400, 300), QSize(360, 270)},
        {QSize(858, 570), QSize(360, 239)},
        {QSize(600, 900), QSize(240, 360)},
        {QSize(2100, 3000), QSize(252, 360)},
        {QSize(4000, 3000), QSize(360, 270)},
        {QSize(5000, 10), QSize(360, 1)},
        // Smaller than the floor: the photo's own size.
        {QSize(300, 200), QSize(300, 200)},
        {QSize(360, 360), QSize(360, 360)},
        {QSize(1, 1), QSize(1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbnail_shown_size(c.photo), c.shown) << c.photo.width() << "x" << c.photo.height();
}

TEST(Thumbnail, FileHoldsTheShownSizeTimesThePixelRatio)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        qreal ratio;
        QSize shown, pixels;
    };
    const Case cases[] = {
        {900, 600, 1.0, QSize(360, 240), QSize(360, 240)},
        {900, 600, 1.25, QSize(360, 240), QSize(450, 300)},
        {600, 900, 1.5, QSize(240, 360), QSize(360, 540)},
        // Never more pixels than the photo has.
        {400, 300, 1.5, QSize(360, 270), QSize(400, 300)},
        {300, 200, 1.25, QSize(300, 200), QSize(300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.ratio);
        const QString src = qm_fixture::write_file(dir.path(), QStringLiteral("s.jpg"),
                                                   qm_fixture::encode_jpeg(qm_fixture::quadrant_photo(c.w, c.h)));
        const QString png = dir.filePath(QStringLiteral("t.png"));
        EXPECT_EQ(make_thumbnail(src, png, c.ratio), c.shown);
        const QImage t(png);
        EXPECT_EQ(t.size(), c.pixels);
        const QString from_bytes = dir.filePath(QStringLiteral("b.png"));
        EXPECT_EQ(make_thumbnail(qm_fixture::read_file(src), src, from_bytes, c.ratio), c.shown);
        EXPECT_EQ(QImage(from_bytes), t);
        EXPECT_TRUE(reddish(t.pixel(2, 2)));
        EXPECT_FALSE(reddish(t.pixel(t.width() - 3, t.height() - 3)));
    }
}

TEST(Thumbnail, ShowsThePhotoUpright)
{
    QTemporaryDir dir;
    const QString src = qm_fixture::write_file(
        dir.path(), QStringLiteral("six.jpg"),
        qm_fixture::make_jpeg_with_exif(qm_fixture::quadrant_photo(900, 600), [](Exiv2::ExifData& e) {
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", 6);
        }));
    const QImage t = thumbnail_of(src, dir);
    ASSERT_EQ(t.size(), QSize(240, 360));
    // A quarter turn clockwise puts the red corner at the top right.
    EXPECT_TRUE(reddish(t.pixel(t.width() - 5, 5)));
    EXPECT_FALSE(reddish(t.pixel(5, 5)));
}

TEST(Thumbnail, BadSourceFails)
{
    QTemporaryDir dir;
    const QString junk = qm_fixture::write_file(dir.path(), QStringLiteral("j.jpg"), QByteArray(100, 'x'));
    EXPECT_THROW(make_thumbnail(junk, dir.filePath(QStringLiteral("t.png"))), EngineError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.png"))));
    // From memory, the message names the file the bytes came from.
    for (const QByteArray& bytes : {QByteArray(100, 'x'), QByteArray()}) {
        try {
            make_thumbnail(bytes, junk, dir.filePath(QStringLiteral("t.png")));
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().startsWith(junk)) << e.what();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t.png"))));
}

// The scratch PNG holds exactly the thumbnail's pixels, whatever its width
// (rows of any length) and whatever format it came in; what was transparent
// comes out opaque, as Qt shows it on the canvas.
TEST(Thumbnail, StoredPngReadsBackPixelForPixel)
{
    const QSize sizes[] = {QSize(1, 1), QSize(3, 2), QSize(413, 321)};
    for (const QSize size : sizes) {
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
            QImage image(size, format);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    image.setPixel(x, y, qRgba((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255, 255));
            const QImage back = QImage::fromData(stored_png(image), "PNG");
            ASSERT_FALSE(back.isNull());
            EXPECT_FALSE(back.hasAlphaChannel());
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32))
                << size.width() << "x" << size.height() << " format " << int(format);
        }
    }
}

// Rows streamed through the reduction: each thumbnail pixel is the mean of
// its box, for areas of one colour exactly, whatever the shape, even where a
// box holds hundreds of rows of one column.
TEST(Thumbnail, StreamedReductionKeepsAreasOfOneColour)
{
    struct Case {
        const char* name;
        QSize picture, target;
    };
    const Case cases[] = {
        {"photo_sized", QSize(6180, 4800), QSize(412, 320)},
        {"one_column_many_rows", QSize(1, 2000), QSize(1, 5)},
        {"one_row", QSize(3000, 1), QSize(300, 1)},
        {"no_reduction", QSize(40, 30), QSize(40, 30)},
    };
    // Four vertical bands, with the brightest values every lane can hold.
    const QRgb bands[] = {qRgb(255, 255, 255), qRgb(200, 100, 50), qRgb(0, 0, 0), qRgb(17, 230, 255)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = c.picture.width();
        std::vector<QRgb> row(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = bands[int64_t(x) * 4 / w];
        RowThumbnail thumb(c.picture, c.target);
        const auto* line = reinterpret_cast<const uchar*>(row.data());
        for (int y = 0; y < c.picture.height(); ++y)
            thumb.put(&line, 1);
        const QImage got = thumb.image();
        ASSERT_EQ(got.size(), c.target);
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                // A column whose box straddles two bands may mix them.
                const int left = int(int64_t(x) * w / got.width()) * 4 / w;
                const int right = int((int64_t(x + 1) * w - 1) / got.width()) * 4 / w;
                if (left == right) {
                    ASSERT_EQ(QColor(got.pixel(x, y)), QColor(bands[left])) << x << "," << y;
                }
            }
    }
}
