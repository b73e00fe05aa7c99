// What the photographer put in the file reaches the rendered photo: the EXIF
// block patched rather than rebuilt (maker notes intact), XMP and IPTC
// segments carried as they are, MPF left out, GPS left out on request.
#include "render_fixture.h"
#include "tiff_directories.h"

#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/metadata/exif_block.h"
#include "engine/record/exif_record.h"

#include <QFile>
#include <QImageReader>

#include <set>

using namespace Function;
using namespace render_fixture;

namespace {

// marker is the byte after 0xFF; body is the payload without the two-byte length field.
struct Segment {
    int marker;
    QByteArray body;
};

// The marker segments before the first scan.
QList<Segment> segments_of(const QByteArray& jpeg)
{
    // A segment's length counts its own two bytes but not the marker, hence len - 2 for the body
    // and 2 + len for the step. Example: a 29-byte body has length 31, and the next marker is 33
    // bytes on.
    QList<Segment> out;
    // Starts at 2 to step over the start-of-image marker, which has no length field.
    qsizetype i = 2;
    // The walk ends at a byte that is not 0xFF or at a header cut short by the end of the data.
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int marker = uchar(jpeg[i + 1]);
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // The start-of-scan length covers only its header, and the entropy-coded data after it is
        // not segments.
        if (marker == 0xDA)
            break;
        out << Segment{marker, jpeg.mid(i + 4, len - 2)};
        i += 2 + len;
    }
    return out;
}

// Builds a marker segment whose big-endian length is the body size plus two. Example: a 29-byte
// body gets length bytes 0x00 0x1F. Bodies must stay under 65534 bytes to fit the field.
QByteArray segment(int marker, const QByteArray& body)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    s.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    return s + body;
}

// Gives the TIFF data after the six-byte signature of the first APP1 that starts with it, or empty
// when the file has none.
QByteArray exif_tiff(const QByteArray& jpeg)
{
    for (const Segment& s : segments_of(jpeg))
        if (s.marker == 0xE1 && s.body.startsWith(QByteArray("Exif\0\0", 6)))
            return s.body.mid(6);
    return {};
}

Exiv2::ExifData decode(const QByteArray& tiff)
{
    Exiv2::ExifData d;
    Exiv2::ExifParser::decode(d, reinterpret_cast<const Exiv2::byte*>(tiff.constData()), uint32_t(tiff.size()));
    return d;
}

// Copies the value in little-endian whatever the block's own order, so equal values in blocks of
// different byte order give equal bytes.
QByteArray raw(const Exiv2::Exifdatum& e)
{
    QByteArray b(qsizetype(e.size()), '\0');
    if (!b.isEmpty())
        e.copy(reinterpret_cast<Exiv2::byte*>(b.data()), Exiv2::littleEndian);
    return b;
}

// A thumbnail counts as present if either its JPEG offset entry or its strip offsets entry exists.
bool has_thumbnail(const Exiv2::ExifData& d)
{
    for (const char* key : {"Exif.Thumbnail.JPEGInterchangeFormat", "Exif.Thumbnail.StripOffsets"})
        if (d.findKey(Exiv2::ExifKey(key)) != d.end())
            return true;
    return false;
}

// Every entry as key, type, count and bytes, leaving out the ones a render
// may change. A thumbnail's directory is made anew from the framed photo.
std::multiset<std::string> entries(const Exiv2::ExifData& d, bool keep_gps = true,
                                   bool keep_thumbnail = true)
{
    // The render rewrites these four: the artist gets its mark, the orientation turns upright and
    // the pixel sizes follow the output.
    static const std::set<std::string> changed{"Exif.Image.Artist", "Exif.Image.Orientation",
                                               "Exif.Photo.PixelXDimension",
                                               "Exif.Photo.PixelYDimension"};
    std::multiset<std::string> out;
    // With keep_gps false, the GPS group and the primary directory's pointer to it both drop out;
    // with keep_thumbnail false, the whole Thumbnail group does.
    for (const Exiv2::Exifdatum& e : d) {
        if (changed.count(e.key()) ||
            (!keep_gps && (e.groupName() == "GPSInfo" || e.key() == "Exif.Image.GPSTag")) ||
            (!keep_thumbnail && e.groupName() == "Thumbnail"))
            continue;
        // The GPS pointer's value is an offset: it moves with the entries.
        const bool pointer = e.key() == "Exif.Image.GPSTag" || e.key() == "Exif.Image.ExifTag";
        // A multiset keeps repeats, so an entry that one block holds twice must be held twice by
        // the other. Pointer entries are compared by key, type and count only.
        out.insert(e.key() + " " + std::to_string(e.typeId()) + " " + std::to_string(e.count()) + " "
                   + (pointer ? std::string() : raw(e).toHex().toStdString()));
    }
    return out;
}

bool has_key(const Exiv2::ExifData& d, const char* key)
{
    return d.findKey(Exiv2::ExifKey(key)) != d.end();
}

std::string value(const Exiv2::ExifData& d, const char* key)
{
    const auto it = d.findKey(Exiv2::ExifKey(key));
    return it == d.end() ? std::string("<none>") : it->toString();
}

// The maker note's place in a TIFF block (offset, length), found by walking
// the primary directory to the Exif directory; (0, 0) when there is none.
std::pair<qint64, qint64> maker_note(const QByteArray& t)
{
    // Eight bytes are the least that hold the byte-order mark and the offset of the first
    // directory.
    if (t.size() < 8)
        return {0, 0};
    // Any block that does not start with "II" is read as big-endian.
    const bool le = t.startsWith("II");
    const auto u16 = [&](qint64 at) {
        const uchar a = uchar(t[at]), b = uchar(t[at + 1]);
        return le ? (a | b << 8) : (a << 8 | b);
    };
    // Joins two 16-bit halves in the block's order; in little-endian the lower half comes first.
    const auto u32 = [&](qint64 at) { return le ? qint64(u16(at)) | qint64(u16(at + 2)) << 16 : qint64(u16(at)) << 16 | u16(at + 2); };
    // A directory is a 16-bit count followed by 12-byte entries. The result is the offset of the
    // entry with the tag, or -1. The bound check keeps a count larger than the data from reading
    // past the end.
    const auto find = [&](qint64 ifd, int tag) -> qint64 {
        if (ifd + 2 > t.size())
            return -1;
        const int n = u16(ifd);
        for (int i = 0; i < n && ifd + 2 + 12 * (i + 1) <= t.size(); ++i)
            if (u16(ifd + 2 + 12 * i) == tag)
                return ifd + 2 + 12 * i;
        return -1;
    };
    // 0x8769 is the standard tag of the pointer to the Exif directory; its value sits 8 bytes into
    // the entry.
    const qint64 exif_ptr = find(u32(4), 0x8769);
    if (exif_ptr < 0)
        return {0, 0};
    // In the entry of the standard maker note tag 0x927C, the count sits at +4 and the offset at
    // +8. A value of four bytes or less lies inside the entry itself and has no offset, so it
    // counts as none.
    const qint64 note = find(u32(exif_ptr + 8), 0x927C);
    if (note < 0 || u32(note + 4) <= 4)
        return {0, 0};
    return {u32(note + 8), u32(note + 4)};
}

// Counts differing positions over the shorter length and adds the size difference. Example: "abc"
// against "abxd" gives 1 + 1 = 2.
int differing_bytes(const QByteArray& a, const QByteArray& b)
{
    int n = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i];
    return n + int(std::abs(a.size() - b.size()));
}

// Builds a whole TIFF block from the edit's tags in the given byte order; these blocks are the
// patch tests' sources.
QByteArray encode_block(const qm_fixture::ExifEdit& edit, Exiv2::ByteOrder order = Exiv2::littleEndian)
{
    Exiv2::ExifData d;
    edit(d);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, d);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// The trailing slash lets a file name be appended directly.
const QString kSamples = QStringLiteral(QM_SAMPLES_DIR "/jpeg/");

class Metadata : public RenderTest {
protected:
    // Every call passes the same fixed settings, and only strip_gps varies. The result is the full
    // path of the output under the test folder.
    QString render_to(const QString& src, const QString& out, bool strip_gps = false)
    {
        const QString target = path(out);
        image_borde(data(), src, record(), 50, font_, 99, QStringLiteral("#000000"), 99, 0, target, 99, 99,
                    QStringLiteral("默认"), 0, std::nullopt, nullptr, strip_gps);
        return target;
    }
};

} // namespace

// ------------------------------------------------------------ the patches

struct OrderCase {
    const char* name;
    Exiv2::ByteOrder order;
};

// Each patch test runs once for each byte order listed below.
class ExifPatch : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ExifPatch, ArtistIsPatchedWhereItIsOrAppended)
{
    const Exiv2::ByteOrder order = GetParam().order;
    // Room for the marked text: written in the old value's place.
    const QByteArray padded = encode_block([](Exiv2::ExifData& d) {
        qm_fixture::set_typical_tags(d);
        // Forty null bytes after "Ann" make the stored value long enough to take the marked text
        // without growing.
        qm_fixture::set_ascii(d, "Exif.Image.Artist", std::string("Ann") + std::string(40, '\0'));
    }, order);
    ExifBlock fits(padded, QStringLiteral("a.jpg"));
    // mark_artist reports whether it set a new artist value.
    ASSERT_TRUE(fits.mark_artist());
    const QByteArray in_place = fits.serialize();
    EXPECT_TRUE(fits.patched());
    // An unchanged size shows the value went into the old value's bytes.
    EXPECT_EQ(in_place.size(), padded.size());
    EXPECT_EQ(value(decode(in_place), "Exif.Image.Artist"), "Ann ; Quillmark");
    // entries() leaves Artist out, so every other entry is compared byte for byte.
    EXPECT_EQ(entries(decode(in_place)), entries(decode(padded)));

    // No room: the new value goes to the end, only the entry's count and
    // offset change before it.
    const QByteArray tight = encode_block(qm_fixture::set_typical_tags, order);
    ExifBlock longer(tight, QStringLiteral("b.jpg"));
    ASSERT_TRUE(longer.mark_artist());
    const QByteArray appended = longer.serialize();
    EXPECT_TRUE(longer.patched());
    EXPECT_GT(appended.size(), tight.size());
    // Up to 8 bytes may differ: the entry's 4-byte count and its 4-byte offset. Everything else up
    // to the old end stays.
    EXPECT_LE(differing_bytes(appended.left(tight.size()), tight), 8);
    // The typical tags' artist stays at the front, with " ; " and the mark after it.
    EXPECT_EQ(value(decode(appended), "Exif.Image.Artist"), "Someone ; Quillmark");
    EXPECT_EQ(entries(decode(appended)), entries(decode(tight)));

    // No Artist entry: a copy of the primary directory at the end holds it,
    // and only the header's pointer changes before it.
    const QByteArray none = encode_block([](Exiv2::ExifData& d) {
        qm_fixture::set_typical_tags(d);
        qm_fixture::remove_tag(d, "Exif.Image.Artist");
        qm_fixture::set_ushort(d, "Exif.Image.ResolutionUnit", 2); // an entry after Artist's place
    }, order);
    ExifBlock added(none, QStringLiteral("c.jpg"));
    ASSERT_TRUE(added.mark_artist());
    const QByteArray copied = added.serialize();
    EXPECT_TRUE(added.patched());
    // Up to 4 bytes may differ: the header's offset of the primary directory, which now points at
    // the copy.
    EXPECT_LE(differing_bytes(copied.left(none.size()), none), 4);
    const Exiv2::ExifData back = decode(copied);
    // With no artist before, the value starts with the separator.
    EXPECT_EQ(value(back, "Exif.Image.Artist"), " ; Quillmark");
    EXPECT_EQ(entries(back), entries(decode(none)));
}

TEST_P(ExifPatch, OrientationAndPixelSizeChangeInPlace)
{
    const QByteArray source = encode_block([](Exiv2::ExifData& d) {
        qm_fixture::set_typical_tags(d);
        qm_fixture::set_ushort(d, "Exif.Image.Orientation", 6);
        qm_fixture::set_ushort(d, "Exif.Photo.PixelXDimension", 900);
        qm_fixture::set_ushort(d, "Exif.Photo.PixelYDimension", 600);
    }, GetParam().order);
    ExifBlock block(source, QStringLiteral("o.jpg"));
    // The source's orientation 6 is read before anything changes.
    EXPECT_EQ(block.orientation(), 6);
    // Wider than a SHORT holds: the entry becomes a LONG, still in place.
    block.set_upright(QSize(70000, 1044));
    const QByteArray out = block.serialize();
    EXPECT_TRUE(block.patched());
    // An unchanged size shows the LONG still fits in the entry's 4-byte value field.
    EXPECT_EQ(out.size(), source.size());
    const Exiv2::ExifData d = decode(out);
    EXPECT_EQ(value(d, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(value(d, "Exif.Photo.PixelXDimension"), "70000");
    EXPECT_EQ(value(d, "Exif.Photo.PixelYDimension"), "1044");
    EXPECT_EQ(entries(d), entries(decode(source)));
}

// The fourth argument names each case by its name field, so results read
// ByteOrders/ExifPatch.X/LittleEndian and so on.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifPatch,
                         ::testing::Values(OrderCase{"LittleEndian", Exiv2::littleEndian},
                                           OrderCase{"BigEndian", Exiv2::bigEndian}),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST(ExifPatchFallback, BlockThatCannotBePatchedIsEncodedAnew)
{
    // The orientation is a RATIONAL: no SHORT or LONG can be written in its
    // place, so Exiv2 writes the block anew from what it could read. (An
    // Exif pointer past the block's end no longer does: it is taken out.)
    const QByteArray source = encode_block([](Exiv2::ExifData& d) {
        qm_fixture::set_typical_tags(d);
        qm_fixture::set_urational(d, "Exif.Image.Orientation", 8, 1);
    });
    ExifBlock block(source, QStringLiteral("f.jpg"));
    // The RATIONAL 8/1 still reads as orientation 8.
    ASSERT_EQ(block.orientation(), 8);
    block.mark_artist();
    block.set_upright(QSize(10, 20));
    const Exiv2::ExifData d = decode(block.serialize());
    // patched() false is what shows the block was encoded anew rather than patched.
    EXPECT_FALSE(block.patched());
    EXPECT_EQ(value(d, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(value(d, "Exif.Image.Artist"), "Someone ; Quillmark");
    // Entries the render does not touch, such as the make, outlast the new encoding.
    EXPECT_EQ(value(d, "Exif.Image.Make"), "Canon");
}

// ------------------------------------------------------- the real samples

TEST_F(Metadata, EverySampleKeepsItsBlockAndMakerNoteButTheChangedEntries)
{
    // Every file in the samples folder is tried. Those the reader refuses or that have no EXIF are
    // skipped and do not count.
    const QStringList names = QDir(kSamples).entryList(QDir::Files);
    int checked = 0, with_notes = 0;
    for (const QString& name : names) {
        const QString src = kSamples + name;
        QByteArray source_tiff;
        try {
            source_tiff = JpegReader(src).exif();
        } catch (const EngineError&) {
            continue;
        }
        // With no source block there is nothing to compare.
        if (source_tiff.isEmpty())
            continue;
        QString out;
        try {
            out = render_to(src, name + QStringLiteral(".out.jpg"));
        } catch (const EngineError& e) {
            // Damaged pixels (cut short, fuzzed, DNL): not a metadata matter.
            EXPECT_TRUE(name.startsWith(QStringLiteral("fuzzed_")) || name == QStringLiteral("Sony_E5823.jpg"))
                << name.toStdString() << ": " << e.what();
            continue;
        }
        const QByteArray tiff = exif_tiff(qm_fixture::read_file(out));
        const Exiv2::ExifData a = decode(source_tiff), b = decode(tiff);
        // A source with a thumbnail gets a new one, so its Thumbnail group is left out on both
        // sides. GPS is compared in every case, since render_to keeps it by default.
        const bool thumbnail = has_thumbnail(a);
        // Every directory the source had whole stays whole.
        if (qm_fixture::broken_directories(source_tiff).empty()) {
            // An empty string means no broken directories.
            EXPECT_EQ(qm_fixture::broken_directories(tiff), "") << name.toStdString();
        }
        EXPECT_EQ(entries(b, true, !thumbnail), entries(a, true, !thumbnail)) << name.toStdString();
        // The thumbnail made anew is the framed photo's, 160 pixels long
        // (or as small as a smaller photo).
        EXPECT_EQ(value(b, "Exif.Thumbnail.Compression"),
                  thumbnail ? "6" : value(a, "Exif.Thumbnail.Compression"))
            << name.toStdString();
        if (thumbnail) {
            // The thumbnail's bytes are taken from the output's block and decoded as JPEG below.
            const Exiv2::DataBuf buf = Exiv2::ExifThumbC(b).copy();
            const QImage small = QImage::fromData(
                QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_)), "JPEG");
            const QSize canvas = QImageReader(out).size();
            // The long side is 160, or the canvas's long side if that is smaller. Example: a 3090
            // by 2500 canvas gives 160, and a 100 by 80 canvas gives 100.
            EXPECT_EQ(std::max(small.width(), small.height()),
                      std::min(160, std::max(canvas.width(), canvas.height())))
                << name.toStdString();
        }
        // The same offset is checked in both blocks, so the note must not move, and its bytes must
        // match exactly.
        const auto [at, len] = maker_note(source_tiff);
        if (len > 0) {
            ++with_notes;
            EXPECT_EQ(maker_note(tiff), std::make_pair(at, len)) << name.toStdString();
            EXPECT_EQ(tiff.mid(at, len), source_tiff.mid(at, len)) << name.toStdString();
        }
        ++checked;
    }
    // The floors catch a samples folder that has lost most of its files, or a change that skips
    // them all.
    EXPECT_GE(checked, 30);
    EXPECT_GE(with_notes, 20);
}

// ------------------------------------------------- segments beyond EXIF

TEST_F(Metadata, XmpAndIptcAreKeptByteForByteAndMpfIsLeftOut)
{
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)
                           + "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                             "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                             "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>dusk</rdf:li></rdf:Bag></dc:subject>"
                             "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    // After the signature come the 32-byte GUID field and the full-length and offset fields of the
    // extended XMP layout, then the part's text.
    const QByteArray extension = QByteArray("http://ns.adobe.com/xmp/extension/\0", 35)
                                 + QByteArray(32, 'A') + QByteArray("\0\0\0\x1a\0\0\0\0", 8)
                                 + QByteArray("<x:xmpmeta>ext</x:xmpmeta>");
    const QByteArray caption("A boat at dusk");
    // One caption dataset, with a one-byte length ahead of the text; the Exiv2 check below reads
    // it back as the caption.
    QByteArray iptc = QByteArray("\x1c\x02\x78\x00", 4);
    iptc.append(char(caption.size())).append(caption);
    // An image resource block holding the IPTC data, with its four-byte size ahead of it.
    QByteArray irb = QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22);
    irb.append(char(0)).append(char(0)).append(char(0)).append(char(iptc.size())).append(iptc);
    // Resource data is padded to an even length.
    if (irb.size() % 2)
        irb.append('\0');
    // An APP2 segment with the MPF signature, which the output must leave out.
    const QByteArray mpf = QByteArray("MPF\0II*\0\x08\0\0\0", 12) + QByteArray(40, '\x01');

    QByteArray jpeg = qm_fixture::make_jpeg_with_exif(600, 400, qm_fixture::set_typical_tags);
    // Inserting at offset 2 places the four segments right after the start-of-image marker.
    jpeg.insert(2, segment(0xE1, xmp) + segment(0xE1, extension) + segment(0xED, irb) + segment(0xE2, mpf));
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("tagged.jpg"), jpeg);

    const QList<Segment> out = segments_of(qm_fixture::read_file(render_to(src, QStringLiteral("o.jpg"))));
    // Only non-EXIF APP1 and APP13 bodies are gathered, in file order, so both the content and the
    // order of the carried segments are checked.
    QList<QByteArray> app1, app13;
    for (const Segment& s : out) {
        if (s.marker == 0xE1 && !s.body.startsWith(QByteArray("Exif\0\0", 6)))
            app1 << s.body;
        if (s.marker == 0xED)
            app13 << s.body;
        EXPECT_FALSE(s.marker == 0xE2 && s.body.startsWith(QByteArray("MPF\0", 4)));
    }
    // The main packet and its extension come through as they were and in their order.
    EXPECT_EQ(app1, (QList<QByteArray>{xmp, extension}));
    EXPECT_EQ(app13, QList<QByteArray>{irb});

    // A metadata reader finds the keywords and the caption in the output.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path(QStringLiteral("o.jpg"))).toStdString());
    image->readMetadata();
    EXPECT_EQ(image->iptcData()["Iptc.Application2.Caption"].toString(), caption.toStdString());
    EXPECT_NE(image->xmpData().findKey(Exiv2::XmpKey("Xmp.dc.subject")), image->xmpData().end());
    // The EXIF block is still patched next to the carried segments.
    EXPECT_EQ(value(image->exifData(), "Exif.Image.Artist"), "Someone ; Quillmark");
}

// A photo turned upright by its EXIF orientation: the XMP packet's
// orientation follows the EXIF block's, and nothing else of it changes.
TEST_F(Metadata, XmpOrientationOfATurnedPhotoBecomesUpright)
{
    const QByteArray sig("http://ns.adobe.com/xap/1.0/\0", 29);
    // head stops inside the Description start tag, so each case can finish it with an attribute or
    // with an element.
    const QByteArray head =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:tiff='http://ns.adobe.com/tiff/1.0/'";
    // The tail's text mentions orientation 6 as plain content, which must stay as it is.
    const QByteArray tail =
        "<dc:subject>tiff:Orientation 6</dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    // The extension also holds an orientation element, and it must come out unchanged; only the
    // main packet is rewritten.
    const QByteArray extension = QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) +
        QByteArray(32, 'B') + QByteArray("\0\0\0\x1d\0\0\0\0", 8) +
        QByteArray("<tiff:Orientation>6</tiff:Orientation>");
    struct Case {
        QByteArray in, out;
    };
    // The cases cover a double-quoted attribute, a single-quoted one with blanks around "=", the
    // element form, and a longer attribute name that only starts the same way and must be left
    // alone.
    for (const Case& c :
         {Case{head + " tiff:Orientation=\"6\">" + tail, head + " tiff:Orientation=\"1\">" + tail},
          Case{head + " tiff:Orientation = '8' >" + tail, head + " tiff:Orientation = '1' >" + tail},
          Case{head + "><tiff:Orientation>3</tiff:Orientation>" + tail,
               head + "><tiff:Orientation>1</tiff:Orientation>" + tail},
          Case{head + " tiff:OrientationNote='6'>" + tail,
               head + " tiff:OrientationNote='6'>" + tail}}) {
        QByteArray jpeg = qm_fixture::make_jpeg_with_exif(300, 200, [](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", 6);
        });
        jpeg.insert(2, segment(0xE1, sig + c.in) + segment(0xE1, extension));
        const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("turned.jpg"), jpeg);
        QList<QByteArray> app1;
        for (const Segment& s :
             segments_of(qm_fixture::read_file(render_to(src, QStringLiteral("o.jpg")))))
            if (s.marker == 0xE1 && !s.body.startsWith(QByteArray("Exif\0\0", 6)))
                app1 << s.body;
        EXPECT_EQ(app1, (QList<QByteArray>{sig + c.out, extension})) << c.in.toStdString();
    }
}

// A source without EXIF gets a block of its own: with the entries a
// validator asks of every primary directory, at the output's density.
TEST_F(Metadata, NewBlockCarriesTheResolutionOfTheOutput)
{
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("bare.jpg"),
                                               qm_fixture::make_plain_jpeg(300, 200));
    // With no density asked for, the block gets 300/1; an asked-for 10 by 10 gets 10/1.
    for (const auto& [dpi, want] : {std::pair{std::optional<QPointF>(), "300/1"},
                                    std::pair{std::optional<QPointF>(QPointF(10.0, 10.0)), "10/1"}}) {
        RenderOptions o;
        o.dpi = dpi;
        const Exiv2::ExifData e = exif_of(render(src, record(), o));
        EXPECT_EQ(tag(e, "Exif.Image.XResolution"), want);
        EXPECT_EQ(tag(e, "Exif.Image.YResolution"), want);
        EXPECT_EQ(tag(e, "Exif.Image.ResolutionUnit"), "2");
        EXPECT_EQ(tag(e, "Exif.Image.YCbCrPositioning"), "1");
        // A bare source has no artist, so the value starts with the separator.
        EXPECT_EQ(tag(e, "Exif.Image.Artist"), " ; Quillmark");
    }
    // A camera's block keeps its own resolution.
    const QString camera = photo(QStringLiteral("camera.jpg"), 300, 200, QColor(40, 160, 60),
                                 [](Exiv2::ExifData& e) {
                                     qm_fixture::set_typical_tags(e);
                                     // 72/1 differs from the 300/1 default, so keeping it shows
                                     // the camera's value was not overwritten.
                                     qm_fixture::set_urational(e, "Exif.Image.XResolution", 72, 1);
                                 });
    EXPECT_EQ(tag(exif_of(render(camera, record())), "Exif.Image.XResolution"), "72/1");
}

TEST_F(Metadata, IptcEntryOver4kRendersAndKeepsItsIptcData)
{
    const QString src = QStringLiteral(QM_SOURCE_DIR "/tests/regressions/iptc-entry-over-4k.jpg");
    const Exiv2::ExifData before = decode(JpegReader(src).exif());
    const auto iptc = before.findKey(Exiv2::ExifKey("Exif.Image.IPTCNAA"));
    ASSERT_NE(iptc, before.end());
    // The test needs an IPTC entry over 4096 bytes in the EXIF block.
    ASSERT_GT(iptc->size(), 4096);
    const Exiv2::ExifData after = decode(exif_tiff(qm_fixture::read_file(render_to(src, QStringLiteral("o.jpg")))));
    const auto kept = after.findKey(Exiv2::ExifKey("Exif.Image.IPTCNAA"));
    ASSERT_NE(kept, after.end());
    // Raw bytes are compared, not just sizes, so a cut or rewritten entry fails.
    EXPECT_EQ(raw(*kept), raw(*iptc));
}

// ----------------------------------------------------------------- GPS

TEST_F(Metadata, GpsIsLeftOutOnRequestAndEverythingElseStays)
{
    // A sample with GPS and no artist.
    const QString src = kSamples + QStringLiteral("Apple_iPhone_4.jpg");
    const QByteArray source_tiff = JpegReader(src).exif();
    const Exiv2::ExifData source = decode(source_tiff);
    const auto lat = source.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"));
    ASSERT_NE(lat, source.end());
    QByteArray lat_bytes(qsizetype(lat->size()), '\0');
    // The bytes are copied in the block's own order, so they can be searched for in the raw TIFF
    // data.
    lat->copy(reinterpret_cast<Exiv2::byte*>(lat_bytes.data()),
              source_tiff.startsWith("MM") ? Exiv2::bigEndian : Exiv2::littleEndian);
    // If the raw block did not hold these bytes, the later check that they are gone would prove
    // nothing.
    ASSERT_TRUE(source_tiff.contains(lat_bytes));
    ASSERT_FALSE(has_key(source, "Exif.Image.Artist"));

    // Off by default.
    const QString kept = render_to(src, QStringLiteral("kept.jpg"));
    // Without the request, the GPS entries survive.
    EXPECT_TRUE(has_key(decode(exif_tiff(qm_fixture::read_file(kept))), "Exif.GPSInfo.GPSLatitude"));

    // The same photo with the position in its XMP packet as well.
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)
                           + "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                             "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                             " xmlns:exif='http://ns.adobe.com/exif/1.0/' exif:GPSLatitude='52,31.25N'"
                             " exif:GPSLongitude='13,24.5E'><dc:subject><rdf:Bag><rdf:li>harbour</rdf:li>"
                             "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    QByteArray with_xmp = qm_fixture::read_file(src);
    with_xmp.insert(2, segment(0xE1, xmp));
    const QString src_xmp = qm_fixture::write_file(dir_.path(), QStringLiteral("xmp.jpg"), with_xmp);

    // Asked for by the caller, or by the settings file.
    const QString by_call = render_to(src_xmp, QStringLiteral("call.jpg"), true);
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "strip_gps": true})");
    const QString by_setting = render_to(src_xmp, QStringLiteral("setting.jpg"));
    for (const QString& out : {by_call, by_setting}) {
        const QByteArray bytes = qm_fixture::read_file(out);
        // Searching the whole file covers the XMP packet as well as the EXIF block.
        EXPECT_FALSE(bytes.contains("GPSLatitude")) << "the XMP still holds the position";
        EXPECT_TRUE(bytes.contains("harbour")) << "the rest of the XMP is gone";
        const QByteArray tiff = exif_tiff(bytes);
        const Exiv2::ExifData d = decode(tiff);
        for (const Exiv2::Exifdatum& e : d)
            EXPECT_NE(e.groupName(), "GPSInfo") << e.key();
        EXPECT_FALSE(has_key(d, "Exif.Image.GPSTag"));
        // The coordinate bytes must be gone from the block, not just unreachable from its
        // directories.
        EXPECT_FALSE(tiff.contains(lat_bytes)) << "the coordinates are still in the block";
        // With GPS left out on both sides, every other entry matches the source.
        EXPECT_EQ(entries(d, false), entries(source, false));
        EXPECT_EQ(value(d, "Exif.Image.Artist"), " ; Quillmark"); // the sample has no artist
    }
}

// ------------------------------------------- values far outside the page

struct WildCase {
    const char* name;
    int fontsize, logo_size, bottom_blank;
};

class WildValues : public RenderTest, public ::testing::WithParamInterface<WildCase> {};

TEST_P(WildValues, AreRefusedBeforeAnyCanvas)
{
    const QString src = photo(QStringLiteral("a.jpg"), 600, 400);
    const QString out = path(QStringLiteral("out.jpg"));
    const WildCase& c = GetParam();
    try {
        // Each case puts one value far out of range and keeps the others as in the earlier tests.
        image_borde(data(), src, record(), 80, font_, c.fontsize, QStringLiteral("#000000"), c.logo_size, 0, out,
                    c.bottom_blank, 99, QStringLiteral("默认"), 0);
        FAIL() << "no error";
    } catch (const EngineError& e) {
        // The message names the source file first.
        EXPECT_TRUE(e.message().startsWith(src)) << e.what();
    }
    // The refusal comes before anything is written.
    EXPECT_FALSE(QFile::exists(out));
}

// Each case is named by its name field in the test results.
INSTANTIATE_TEST_SUITE_P(Cases, WildValues,
                         ::testing::Values(WildCase{"NegativeBottomBlank", 99, 99, -1000},
                                           WildCase{"HugeFontSize", 100000, 99, 99},
                                           WildCase{"NegativeFontSize", -500, 99, 99},
                                           WildCase{"HugeLogoSize", 99, 100000, 99},
                                           WildCase{"NegativeLogoSize", 99, -99, 99}),
                         [](const ::testing::TestParamInfo<WildCase>& i) { return std::string(i.param.name); });
