/*
 * Checks ExifBlock, which takes a source's EXIF TIFF bytes and the source's file name; each test
 * builds a block, applies mark_artist and/or renew_thumbnail, then calls serialize and reads the
 * result back through Exiv2 or through thumbnail_slot. block_at_the_limit builds blocks just under
 * kMaxExifTiffBytes, so that the artist mark forces the block to make room. The cases cover the
 * thumbnail being dropped before any text, how much room a renewed thumbnail gets, an error naming
 * the file when nothing can be dropped, unreadable input reduced to the mark alone, and
 * out-of-range orientations.
 */
#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/metadata/exif_block.h"

#include "exif_fixture.h"

#include <gtest/gtest.h>

using namespace Function;

namespace {

// Encodes little-endian, so the returned size is the TIFF body that the tests compare against
// kMaxExifTiffBytes.
QByteArray encode(const Exiv2::ExifData& d)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, d);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

Exiv2::ExifData decode(const QByteArray& tiff)
{
    Exiv2::ExifData d;
    Exiv2::ExifParser::decode(d, reinterpret_cast<const Exiv2::byte*>(tiff.constData()), uint32_t(tiff.size()));
    return d;
}

bool has(const Exiv2::ExifData& d, const char* key)
{
    return d.findKey(Exiv2::ExifKey(key)) != d.end();
}

// A block whose size lands just under what one APP1 segment holds, so that
// the artist mark (12 more bytes) pushes it over. `thumbnail` bytes of
// embedded thumbnail, the rest filled by two text entries.
QByteArray block_at_the_limit(int thumbnail)
{
    auto build = [&](int filler) {
        Exiv2::ExifData d;
        qm_fixture::set_typical_tags(d);
        qm_fixture::set_ascii(d, "Exif.Image.ImageDescription", std::string(size_t(filler), 'd'));
        qm_fixture::set_ascii(d, "Exif.Image.Copyright", std::string(20000, 'c'));
        if (thumbnail > 0) {
            std::string jpeg("\xff\xd8");
            jpeg += std::string(size_t(thumbnail), 't');
            Exiv2::ExifThumb(d).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.data()), long(jpeg.size()));
        }
        return encode(d);
    };
    // The target is 4 bytes under the limit. For example, if build(10000) comes out 300 bytes
    // short, filler becomes 10300; the loop retries at most four times in case the size does not
    // move one-for-one, so callers check the bounds themselves.
    const int target = kMaxExifTiffBytes - 4;
    int filler = 10000;
    QByteArray b = build(filler);
    for (int i = 0; i < 4 && b.size() != target; ++i) {
        filler += target - int(b.size());
        b = build(filler);
    }
    return b;
}

} // namespace

TEST(ExifBlock, OversizedBlockLosesItsThumbnailFirst)
{
    const QByteArray source = block_at_the_limit(12000);
    ASSERT_LE(source.size(), kMaxExifTiffBytes);
    // This assertion and the one above it require the source to sit within 12 bytes of the limit,
    // so the mark cannot fit without dropping something.
    ASSERT_GT(source.size(), kMaxExifTiffBytes - 12);
    ASSERT_TRUE(has(decode(source), "Exif.Thumbnail.JPEGInterchangeFormat"));

    ExifBlock block(source, QStringLiteral("a.jpg"));
    // The expected Artist below is the fixture's value and the mark, joined by " ; ".
    ASSERT_TRUE(block.mark_artist());
    const QByteArray out = block.serialize();
    EXPECT_LE(out.size(), kMaxExifTiffBytes);
    const Exiv2::ExifData d = decode(out);
    // The thumbnail is gone while the long description stays, so the thumbnail is dropped before
    // any text.
    EXPECT_FALSE(has(d, "Exif.Thumbnail.JPEGInterchangeFormat"));
    EXPECT_TRUE(has(d, "Exif.Image.ImageDescription"));
    EXPECT_EQ(d.findKey(Exiv2::ExifKey("Exif.Image.Artist"))->toString(), "Someone ; Quillmark");
}

// A renewed thumbnail takes the old one's place and what the segment has
// left, down to a least room; below that the block keeps no thumbnail.
TEST(ExifBlock, RenewedThumbnailTakesTheRoomTheSegmentLeaves)
{
    struct Case {
        QByteArray source;
        // Bounds in bytes on the slot's room; zero in both means no thumbnail is kept.
        int least_room, most_room; // 0: none kept
    };
    Exiv2::ExifData small;
    qm_fixture::set_typical_tags(small);
    const std::string jpeg = "\xff\xd8" + std::string(5000, 't');
    Exiv2::ExifThumb(small).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.data()),
                                             long(jpeg.size()));
    // A small block gets the full 12 KiB; a block at the limit gets between 3 KiB and just under
    // 12 KiB; a block whose old thumbnail was only 2000 bytes has too little left and keeps none.
    for (const Case& c : {Case{encode(small), 12 * 1024, 12 * 1024},
                          Case{block_at_the_limit(12000), 3 * 1024, 12 * 1024 - 1},
                          Case{block_at_the_limit(2000), 0, 0}}) {
        ExifBlock block(c.source, QStringLiteral("a.jpg"));
        block.mark_artist();
        // renew_thumbnail returns true even in the case where no thumbnail survives serialization.
        ASSERT_TRUE(block.renew_thumbnail());
        const QByteArray out = block.serialize();
        EXPECT_LE(out.size(), kMaxExifTiffBytes);
        const Exiv2::ExifData d = decode(out);
        EXPECT_EQ(d.findKey(Exiv2::ExifKey("Exif.Image.Artist"))->toString(), "Someone ; Quillmark");
        const std::optional<ThumbnailSlot> slot = block.thumbnail_slot();
        EXPECT_EQ(has(d, "Exif.Thumbnail.JPEGInterchangeFormat"), c.most_room > 0);
        if (c.most_room == 0) {
            EXPECT_FALSE(slot);
            continue;
        }
        ASSERT_TRUE(slot);
        EXPECT_GE(slot->room, c.least_room);
        EXPECT_LE(slot->room, c.most_room);
        // The slot ends the serialized block, and the IFD1 offset tag points at its start.
        EXPECT_EQ(slot->data_at + slot->room, out.size());
        EXPECT_EQ(d.findKey(Exiv2::ExifKey("Exif.Thumbnail.JPEGInterchangeFormat"))->toLong(),
                  long(slot->data_at));
    }
}

TEST(ExifBlock, BlockWithoutThumbnailKeepsNone)
{
    Exiv2::ExifData d;
    qm_fixture::set_typical_tags(d);
    ExifBlock block(encode(d), QStringLiteral("a.jpg"));
    // With no thumbnail in the source there is nothing to renew.
    EXPECT_FALSE(block.renew_thumbnail());
    const QByteArray out = block.serialize();
    EXPECT_FALSE(block.thumbnail_slot());
    EXPECT_FALSE(has(decode(out), "Exif.Thumbnail.JPEGInterchangeFormat"));
}

TEST(ExifBlock, BlockTooLargeEvenWithoutThumbnailFails)
{
    // With no thumbnail there is nothing to drop, so the mark cannot fit and serialize must throw.
    const QByteArray source = block_at_the_limit(0);
    ASSERT_GT(source.size(), kMaxExifTiffBytes - 12);
    ExifBlock block(source, QStringLiteral("big.jpg"));
    block.mark_artist();
    try {
        block.serialize();
        FAIL() << "no error";
    } catch (const EngineError& e) {
        // The error names the source file passed to the constructor.
        EXPECT_TRUE(e.message().contains(QStringLiteral("big.jpg")));
    }
}

TEST(ExifBlock, UnreadableOrMissingBlockBecomesTheMarkAlone)
{
    // An empty block, a TIFF header followed by junk, and 300 bytes of 0xff each decode to
    // nothing.
    for (const QByteArray& raw : {QByteArray(), QByteArray("II*\0garbage", 11), QByteArray(300, '\xff')}) {
        ExifBlock block(raw, QStringLiteral("x.jpg"));
        EXPECT_EQ(block.orientation(), 1);
        ASSERT_TRUE(block.mark_artist());
        const Exiv2::ExifData d = decode(block.serialize());
        ASSERT_EQ(d.count(), 1);
        EXPECT_EQ(d.begin()->key(), "Exif.Image.Artist");
        // With no previous Artist, the mark's separator still leads.
        EXPECT_EQ(d.begin()->toString(), " ; Quillmark");
    }
}

TEST(ExifBlock, OrientationOutOfRangeCountsAsUpright)
{
    // Values 1 to 8 pass through unchanged; 0 and 9 fall outside that range and read as 1.
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {6, 6}, {8, 8}, {0, 1}, {9, 1}}) {
        Exiv2::ExifData d;
        qm_fixture::set_ushort(d, "Exif.Image.Orientation", uint16_t(stored));
        EXPECT_EQ(ExifBlock(encode(d), QStringLiteral("o.jpg")).orientation(), read) << stored;
    }
}
