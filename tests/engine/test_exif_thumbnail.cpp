// The EXIF thumbnail of a rendered photo is made from the framed output: a
// JPEG of 160 pixels on the long side, upright as the output is, in a
// directory as cameras write it, whatever the source's thumbnail was (a
// JPEG, or strips of pixels); a source without one keeps none. Every
// directory of the block stays whole.
#include "render_fixture.h"

#include "engine/codec/jpeg_row_writer.h"
#include "engine/codec/jpeg_stripes.h"
#include "engine/codec/small_jpeg.h"
#include "engine/metadata/tiff_patch.h"
#include "engine/render/image_borde.h"
#include "engine/stream/framed_thumbnail.h"

#include "heif_fixture.h"
#include "tiff_directories.h"
#include "row_name.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <map>

using namespace Function;
using namespace render_fixture;

namespace {

// ------------------------------------------------------------ TIFF bytes

uint16_t u16(const QByteArray& b, qint64 at)
{
    return uint16_t(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

uint32_t u32(const QByteArray& b, qint64 at)
{
    return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

void put16(QByteArray& b, qint64 at, uint16_t v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

void put32(QByteArray& b, qint64 at, uint32_t v)
{
    put16(b, at, uint16_t(v & 0xffff));
    put16(b, at + 2, uint16_t(v >> 16));
}

QByteArray le16(uint16_t v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}

QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    QByteArray value;
};

// A little-endian directory appended on a word boundary, its long values
// behind it; the offsets of its entries by tag and of its link.
struct Dir {
    qint64 at = 0;
    std::map<uint16_t, qint64> entry;
    qint64 link = 0;
};

Dir put_dir(QByteArray& b, std::vector<Entry> es)
{
    std::sort(es.begin(), es.end(), [](const Entry& x, const Entry& y) { return x.tag < y.tag; });
    if (b.size() % 2)
        b.append('\0');
    Dir d;
    d.at = b.size();
    b.append(QByteArray(2 + 12 * qsizetype(es.size()) + 4, '\0'));
    put16(b, d.at, uint16_t(es.size()));
    for (size_t i = 0; i < es.size(); ++i) {
        const qint64 e = d.at + 2 + 12 * qint64(i);
        d.entry[es[i].tag] = e;
        put16(b, e, es[i].tag);
        put16(b, e + 2, es[i].type);
        put32(b, e + 4, es[i].count);
        if (es[i].value.size() <= 4) {
            b.replace(e + 8, es[i].value.size(), es[i].value);
        } else {
            if (b.size() % 2)
                b.append('\0');
            put32(b, e + 8, uint32_t(b.size()));
            b.append(es[i].value);
        }
    }
    d.link = d.at + 2 + 12 * qint64(es.size());
    return d;
}

Entry ascii(uint16_t tag, const char* text)
{
    const QByteArray v = QByteArray(text) + '\0';
    return {tag, 2, uint32_t(v.size()), v};
}
Entry short1(uint16_t tag, uint16_t v) { return {tag, 3, 1, le16(v)}; }
Entry long1(uint16_t tag, uint32_t v) { return {tag, 4, 1, le32(v)}; }
Entry rational(uint16_t tag, uint32_t n, uint32_t d) { return {tag, 5, 1, le32(n) + le32(d)}; }

constexpr int kStripWidth = 96, kStripHeight = 72;

// A block as two real cameras write it: the primary directory (with or
// without an Artist entry), the Exif directory, then IFD1 holding an
// uncompressed RGB thumbnail of 96 x 72 in one strip, which ends the block.
QByteArray strip_thumbnail_block(bool artist)
{
    QByteArray b("II*\0\x08\0\0\0", 8);
    std::vector<Entry> e0{ascii(0x010F, "TestMake"), ascii(0x0110, "Model X"),
                          rational(0x011A, 72, 1),   rational(0x011B, 72, 1),
                          short1(0x0128, 2),         long1(0x8769, 0)};
    if (artist)
        e0.push_back(ascii(0x013B, "Someone"));
    const Dir ifd0 = put_dir(b, e0);
    const Dir exif = put_dir(
        b, {rational(0x829A, 1, 200), short1(0x8827, 200), ascii(0x9003, "2023:01:05 14:03:27")});
    put32(b, ifd0.entry.at(0x8769) + 8, uint32_t(exif.at));
    const uint32_t bytes = kStripWidth * kStripHeight * 3;
    const Dir ifd1 = put_dir(b,
                             {short1(0x0100, kStripWidth),
                              short1(0x0101, kStripHeight),
                              {0x0102, 3, 3, le16(8) + le16(8) + le16(8)},
                              short1(0x0103, 1),
                              short1(0x0106, 2),
                              long1(0x0111, 0),
                              short1(0x0115, 3),
                              short1(0x0116, kStripHeight),
                              long1(0x0117, bytes),
                              rational(0x011A, 72, 1),
                              rational(0x011B, 72, 1),
                              short1(0x0128, 2)});
    put32(b, ifd0.link, uint32_t(ifd1.at));
    put32(b, ifd1.entry.at(0x0111) + 8, uint32_t(b.size()));
    for (uint32_t i = 0; i < bytes; ++i)
        b.append(char(i % 3 == 0 ? 200 : 40));
    return b;
}

// `jpeg` with `tiff` as its EXIF block, put in as it is.
QByteArray with_block(const QByteArray& jpeg, const QByteArray& tiff)
{
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray seg("\xff\xe1", 2);
    seg.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff));
    return jpeg.left(2) + seg + body + jpeg.mid(2);
}

QByteArray output_block(const QString& jpeg) { return JpegReader(jpeg).exif(); }

QImage output_thumbnail(const Exiv2::ExifData& exif)
{
    const Exiv2::DataBuf buf = Exiv2::ExifThumbC(exif).copy();
    QByteArray bytes(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, "jpeg");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Mean difference per colour between the thumbnail and the output reduced
// to its size.
double difference_to(const QImage& thumb, const QString& output)
{
    const QImage small = QImage(output)
                             .scaled(thumb.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) {
            const QRgb a = thumb.pixel(x, y), b = small.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * thumb.width() * thumb.height());
}

// The thumbnail of `output` is a 160-pixel JPEG of it, in IFD1 as cameras
// write it, and no directory is broken.
void expect_framed_thumbnail(const QString& output)
{
    const QByteArray tiff = output_block(output);
    EXPECT_EQ(qm_fixture::broken_directories(tiff), "");
    const Exiv2::ExifData exif = exif_of(output);
    EXPECT_EQ(tag(exif, "Exif.Thumbnail.Compression"), "6");
    EXPECT_EQ(tag(exif, "Exif.Thumbnail.XResolution"), "72/1");
    EXPECT_EQ(tag(exif, "Exif.Thumbnail.YResolution"), "72/1");
    EXPECT_EQ(tag(exif, "Exif.Thumbnail.ResolutionUnit"), "2");
    for (const char* gone : {"Exif.Thumbnail.StripOffsets", "Exif.Thumbnail.StripByteCounts",
                             "Exif.Thumbnail.ImageWidth", "Exif.Thumbnail.BitsPerSample"})
        EXPECT_EQ(tag(exif, gone), "<missing>") << gone;
    const QImage t = output_thumbnail(exif);
    ASSERT_FALSE(t.isNull());
    const QSize canvas = QImageReader(output).size();
    EXPECT_EQ(std::max(t.width(), t.height()), 160);
    const QSize expected = canvas.scaled(160, 160, Qt::KeepAspectRatio);
    EXPECT_LE(std::abs(t.width() - expected.width()) + std::abs(t.height() - expected.height()), 1)
        << t.width() << " x " << t.height();
    EXPECT_LT(difference_to(t, output), 6.0);
}

// ------------------------------------------------------------ renders

struct ThumbCase {
    const char* name;
    int orientation;
    int rotate; // the user's quarter turns
    // Colours of the photo's corners in the thumbnail: top-left, top-right,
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

// The box of the thumbnail's strongly coloured pixels: the photo's.
QRect photo_box(const QImage& t)
{
    QRect box;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const QRgb p = t.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) >
                120)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

void PrintTo(const ThumbCase& c, std::ostream* os) { *os << c.name; }

class ExifThumbnail : public RenderTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ExifThumbnail, ShowsTheFramedPhotoAsTheOutputStands)
{
    const ThumbCase c = GetParam();
    const QByteArray old_thumb = qm_fixture::encode_jpeg(qm_fixture::test_pattern(160, 120));
    const QString src = qm_fixture::write_file(
        dir_.path(), QStringLiteral("t.jpg"),
        qm_fixture::make_jpeg_with_exif(640, 480, [&](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(c.orientation));
            Exiv2::ExifThumb(e).setJpegThumbnail(
                reinterpret_cast<const Exiv2::byte*>(old_thumb.constData()), long(old_thumb.size()));
        }));
    RenderOptions o;
    o.rotate = c.rotate;
    const QString out = render(src, record(), o);
    expect_framed_thumbnail(out);
    const QImage t = output_thumbnail(exif_of(out));
    ASSERT_FALSE(t.isNull());
    const QRect box = photo_box(t);
    const bool sideways = (c.orientation >= 5) != (c.rotate % 2 == 1);
    EXPECT_EQ(box.width() > box.height(), !sideways) << box.width() << " x " << box.height();
    const QPoint at[] = {box.topLeft() + QPoint(3, 3), box.topRight() + QPoint(-3, 3),
                         box.bottomLeft() + QPoint(3, -3), box.bottomRight() + QPoint(-3, -3)};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(t.pixel(at[i]), quadrant(c.corners[i]), 60)) << "corner " << i;
    EXPECT_EQ(tag(exif_of(out), "Exif.Image.Orientation"), "1");
}

INSTANTIATE_TEST_SUITE_P(Turns, ExifThumbnail,
                         ::testing::Values(ThumbCase{"upright", 1, 0, "rgby"},
                                           ThumbCase{"upside_down", 3, 0, "ybgr"},
                                           ThumbCase{"right_side_up", 6, 0, "bryg"},
                                           ThumbCase{"left_side_up", 8, 0, "gyrb"},
                                           ThumbCase{"user_turn", 1, 1, "bryg"},
                                           ThumbCase{"mirrored", 2, 0, "gryb"}),
                         qm_test::NameBy<&ThumbCase::name>());

// The ways a render runs: coded on one thread or in stripes on several,
// as a batch does (one thread, committed later), from a JPEG or a HEIF.
struct PathCase {
    const char* name;
    bool heif;
    bool thumbnail; // the source has one
    int coders;
    bool batch;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ExifThumbnailPaths : public RenderTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ExifThumbnailPaths, ThumbnailIsMadeWhereTheSourceHadOne)
{
    const PathCase c = GetParam();
    const QImage pixels = qm_fixture::test_pattern(1200, 800);
    const QByteArray old_thumb = qm_fixture::encode_jpeg(qm_fixture::test_pattern(160, 120));
    const auto tags = [&](Exiv2::ExifData& e) {
        qm_fixture::set_typical_tags(e);
        if (c.thumbnail)
            Exiv2::ExifThumb(e).setJpegThumbnail(
                reinterpret_cast<const Exiv2::byte*>(old_thumb.constData()), long(old_thumb.size()));
    };
    const QString src = qm_fixture::write_file(
        dir_.path(), c.heif ? QStringLiteral("s.heic") : QStringLiteral("s.jpg"),
        c.heif ? qm_fixture::make_heif(pixels, 1, qm_fixture::tiff_block(tags))
               : qm_fixture::make_jpeg_with_exif(pixels, tags));
    const QString out = path(QStringLiteral("out.jpg"));
    RenderRun run;
    run.coders = c.coders;
    run.one_thread = c.batch;
    std::unique_ptr<RowWriter> uncommitted;
    if (c.batch)
        run.uncommitted = &uncommitted;
    QSize canvas;
    run.canvas_size = &canvas;
    render_framed(data(), request(src, out), run);
    if (c.coders > 1) {
        ASSERT_GT(canvas.height(), StripeEncoder::stripe_rows(canvas.width())) << "one stripe only";
    }
    if (c.batch) {
        ASSERT_TRUE(uncommitted);
        EXPECT_FALSE(QFile::exists(out));
        uncommitted->commit();
    }
    if (c.thumbnail) {
        expect_framed_thumbnail(out);
    } else {
        EXPECT_EQ(qm_fixture::broken_directories(output_block(out)), "");
        EXPECT_EQ(tag(exif_of(out), "Exif.Thumbnail.JPEGInterchangeFormat"), "<missing>");
        EXPECT_EQ(tag(exif_of(out), "Exif.Thumbnail.Compression"), "<missing>");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ExifThumbnailPaths,
                         ::testing::Values(PathCase{"one_coder", false, true, 1, false},
                                           PathCase{"stripes", false, true, 3, false},
                                           PathCase{"batch", false, true, 1, true},
                                           PathCase{"heif", true, true, 0, false},
                                           PathCase{"no_thumbnail", false, false, 3, false},
                                           PathCase{"heif_no_thumbnail", true, false, 0, false}),
                         qm_test::NameBy<&PathCase::name>());

// ------------------------------------------------------------ strips

// A block whose IFD1 holds strips, patched: with the Artist entry missing,
// the primary directory is copied to the end; the directory after it must
// not be left in front of it (it was: IFD1 read 43 bytes short).
struct StripCase {
    const char* name;
    bool artist;
    bool renew;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripThumbnail : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripThumbnail, PatchedBlockKeepsEveryDirectoryWhole)
{
    const StripCase c = GetParam();
    const QByteArray src = strip_thumbnail_block(c.artist);
    ASSERT_EQ(qm_fixture::broken_directories(src), "");
    TiffEdits edits;
    edits.artist = QByteArray("Someone ; Quillmark");
    if (c.renew)
        edits.thumbnail_room = 4000;
    ThumbnailSlot slot;
    const std::optional<QByteArray> out = patch_tiff(src, edits, &slot);
    ASSERT_TRUE(out);
    EXPECT_EQ(qm_fixture::broken_directories(*out), "");

    Exiv2::ExifData d;
    Exiv2::ExifParser::decode(d, reinterpret_cast<const Exiv2::byte*>(out->constData()),
                              uint32_t(out->size()));
    EXPECT_EQ(tag(d, "Exif.Image.Artist"), "Someone ; Quillmark");
    EXPECT_EQ(tag(d, "Exif.Photo.ExposureTime"), "1/200");
    if (!c.renew) {
        // The strips are read where they were.
        EXPECT_EQ(tag(d, "Exif.Thumbnail.StripByteCounts"),
                  std::to_string(kStripWidth * kStripHeight * 3));
        const qint64 strips = std::stoll(tag(d, "Exif.Thumbnail.StripOffsets"));
        EXPECT_EQ(out->mid(strips, 3), src.mid(strips, 3));
        return;
    }
    // The strips gave way to the room, which ends the block behind its
    // directory as cameras write it; its length says empty until filled.
    EXPECT_LT(out->size(), src.size());
    EXPECT_EQ(tag(d, "Exif.Thumbnail.StripOffsets"), "<missing>");
    EXPECT_EQ(tag(d, "Exif.Thumbnail.ImageWidth"), "<missing>");
    EXPECT_EQ(tag(d, "Exif.Thumbnail.Compression"), "6");
    EXPECT_EQ(tag(d, "Exif.Thumbnail.ResolutionUnit"), "2");
    EXPECT_EQ(tag(d, "Exif.Thumbnail.JPEGInterchangeFormat"), std::to_string(slot.data_at));
    EXPECT_EQ(tag(d, "Exif.Thumbnail.JPEGInterchangeFormatLength"), "0");
    EXPECT_EQ(slot.room, 4000);
    EXPECT_EQ(slot.data_at + slot.room, out->size());
    EXPECT_EQ(u32(*out, slot.length_at), 0u);
    EXPECT_EQ(u32(*out, slot.link_at), uint32_t(slot.data_at - 94)); // six entries, two rationals
}

INSTANTIATE_TEST_SUITE_P(Cases, StripThumbnail,
                         ::testing::Values(StripCase{"artist_kept", true, false},
                                           StripCase{"artist_added", false, false},
                                           StripCase{"artist_kept_renewed", true, true},
                                           StripCase{"artist_added_renewed", false, true}),
                         qm_test::NameBy<&StripCase::name>());

class StripThumbnailRender : public RenderTest {};

TEST_F(StripThumbnailRender, BecomesAFramedJpegThumbnail)
{
    for (const bool artist : {true, false}) {
        const QString src = qm_fixture::write_file(
            dir_.path(), QStringLiteral("strips.jpg"),
            with_block(qm_fixture::make_plain_jpeg(640, 480), strip_thumbnail_block(artist)));
        SCOPED_TRACE(artist ? "with an artist" : "without an artist");
        expect_framed_thumbnail(render(src, record()));
    }
}

// A thumbnail that does not fit its room even at the lowest quality is left
// out: the link to its directory is cleared, and the file is whole.
TEST_F(StripThumbnailRender, ThumbnailTooLargeForItsRoomIsLeftOut)
{
    TiffEdits edits;
    edits.thumbnail_room = 64;
    ThumbnailSlot slot;
    const std::optional<QByteArray> block = patch_tiff(strip_thumbnail_block(true), edits, &slot);
    ASSERT_TRUE(block);
    JpegWriteOptions options;
    options.exif = *block;
    const QString out = path(QStringLiteral("small.jpg"));
    const QImage picture = qm_fixture::test_pattern(320, 240);
    JpegRowWriter writer(out, picture.size(), options);
    FramedThumbnail thumb(picture.size(), slot);
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        writer.write_rows(&row, 1);
        thumb.put(&row, 1);
    }
    writer.finish();
    thumb.write_into(writer);
    writer.commit();
    const QByteArray tiff = output_block(out);
    EXPECT_EQ(tiff, [&] {
        QByteArray unlinked = *block;
        put32(unlinked, slot.link_at, 0);
        return unlinked;
    }());
    EXPECT_EQ(tag(exif_of(out), "Exif.Thumbnail.JPEGInterchangeFormat"), "<missing>");
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32).size(), picture.size());
}

// A thumbnail too large for its room at the first quality is coded at a
// lower one; none fits a room smaller than the headers.
TEST(SmallJpeg, QualityIsLoweredUntilItFits)
{
    QImage noisy(160, 120, QImage::Format_RGB32);
    uint32_t seed = 1;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, QRgb(0xff000000u | (seed >> 8)));
        }
    const QByteArray first = encode_small_jpeg(noisy, 85);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(encode_small_jpeg_within(noisy, 85, first.size()), first);
    const QByteArray lowered = encode_small_jpeg_within(noisy, 85, first.size() - 1);
    ASSERT_FALSE(lowered.isEmpty());
    EXPECT_LT(lowered.size(), first.size());
    EXPECT_EQ(QImage::fromData(lowered, "JPEG").size(), noisy.size());
    EXPECT_TRUE(encode_small_jpeg_within(noisy, 85, 100).isEmpty());
}

} // namespace
