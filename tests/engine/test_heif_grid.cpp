// HEIF photos coded as a grid of tiles, as phones write them: read whole,
// at their own size, with their facts, and framed as a one-image photo is.

#include "heif_tiled_photo.h"
#include "pixel_diff.h"

#include "engine/codec/heif_reader.h"
#include "engine/record/exif_record.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace Function;

namespace {

// A picture whose every tile differs, so a misplaced tile shows.
QImage quadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    for (int y = 0; y < h; y += 16)
        for (int x = 0; x < w; x += 16)
            p.fillRect(x, y, 16, 16, QColor((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return img;
}

} // namespace

TEST(HeifGrid, TilesMakeTheWholePhotoWithItsFacts)
{
    // 3 x 2 tiles of 64, the last column and row only partly shown.
    const QImage source = quadrants(150, 100);
    const QByteArray tiff = qm_fixture::tiff_block(qm_fixture::set_typical_tags);
    const QByteArray file = qm_fixture::make_tiled_heif(source, 64, tiff, 90);

    HeifReader reader(file, QStringLiteral("grid.heic"));
    EXPECT_EQ(reader.size(), source.size());
    EXPECT_FALSE(reader.exif().isEmpty());
    const QImage decoded = reader.decode();
    ASSERT_EQ(decoded.size(), source.size());
    EXPECT_LT(qm_fixture::mean_diff(source, decoded), 6.0);

    const PhotoRecord record = get_exif(file, QStringLiteral("grid.heic"));
    EXPECT_EQ(record.value(key::model), QStringLiteral("Canon EOS 5D Mark III"));
}
