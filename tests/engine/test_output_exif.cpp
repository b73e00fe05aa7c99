// A framed photo's metadata agrees with itself and with its pixels: the
// pixel size entries give the frame's size, no XMP orientation turns the
// picture again, no maker-note pointer leads outside the block, and a
// HEIF's block gets what a JPEG's must hold.
#include "heif_fixture.h"
#include "render_fixture.h"
#include "tiff_directories.h"

#include "engine/codec/jpeg_codec.h"

#include <QColorSpace>
#include <QImageReader>

using namespace Function;
using namespace render_fixture;

namespace {

QByteArray app_segment(int marker, const QByteArray& body)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    s.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    return s + body;
}

// The raw value bytes of `key`, as hex, or "<missing>".
std::string raw_hex(const Exiv2::ExifData& d, const char* key)
{
    const auto it = d.findKey(Exiv2::ExifKey(key));
    if (it == d.end())
        return "<missing>";
    std::vector<Exiv2::byte> b(it->size());
    if (!b.empty())
        it->copy(b.data(), Exiv2::littleEndian);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())).toHex().toStdString();
}

std::string ascii_of(const std::string& hex)
{
    return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

// A little TIFF writer for blocks Exiv2 would not write as cameras did.
struct TiffWriter {
    bool le = true;
    QByteArray b;
    void u16(uint16_t v)
    {
        b.append(char(le ? v & 0xFF : v >> 8)).append(char(le ? v >> 8 : v & 0xFF));
    }
    void u32(uint32_t v)
    {
        le ? (u16(uint16_t(v & 0xFFFF)), u16(uint16_t(v >> 16)))
           : (u16(uint16_t(v >> 16)), u16(uint16_t(v & 0xFFFF)));
    }
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(uint16_t(value));
            u16(0);
        } else {
            u32(value);
        }
    }
};

// A Minolta-like block: a maker note that is a bare directory whose
// preview pointer (offset, length) counts from the block's start, and 64
// bytes of "preview" at its end, at offset 104.
QByteArray minolta_block(bool le, uint32_t preview_at, uint32_t preview_length)
{
    TiffWriter w{le, {}};
    w.b = le ? QByteArray("II") : QByteArray("MM");
    w.u16(42);
    w.u32(8);
    const QByteArray make("Minolta Co., Ltd.\0", 18);
    w.u16(2); // primary directory at 8
    w.entry(0x010F, 2, uint32_t(make.size()), 38);
    w.entry(0x8769, 4, 1, 56);
    w.u32(0);
    w.b += make; // at 38
    w.u16(1); // Exif directory at 56
    w.entry(0x927C, 7, 30, 74);
    w.u32(0);
    w.u16(2); // the maker note at 74
    w.entry(0x0088, 4, 1, preview_at);
    w.entry(0x0089, 4, 1, preview_length);
    w.u32(0);
    w.b += QByteArray(64, 'P'); // at 104
    return w.b;
}

class OutputExif : public RenderTest {
protected:
    // `tiff` as the EXIF block of a small JPEG, `more` segments after it.
    QString jpeg_with_block(const QString& name, const QByteArray& tiff, const QByteArray& more = {})
    {
        QByteArray jpeg = qm_fixture::make_plain_jpeg(240, 160);
        jpeg.insert(2, app_segment(0xE1, QByteArray("Exif\0\0", 6) + tiff) + more);
        return qm_fixture::write_file(dir_.path(), name, jpeg);
    }
};

} // namespace

TEST_F(OutputExif, PixelSizeEntriesGiveTheFramesSize)
{
    struct Case {
        const char* name;
        int orientation; // 0: no entry
        bool dims; // the source has pixel size entries
    };
    for (const Case& c : {Case{"untouched", 1, true}, Case{"no orientation", 0, true},
                          Case{"turned", 6, true}, Case{"without entries", 1, false}}) {
        SCOPED_TRACE(c.name);
        const QString src = photo(
            QStringLiteral("p.jpg"), 300, 200, QColor(40, 160, 60), [&](Exiv2::ExifData& e) {
                qm_fixture::set_typical_tags(e);
                if (c.orientation)
                    qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(c.orientation));
                if (c.dims) {
                    // A SHORT that must become a LONG for a frame this wide.
                    qm_fixture::set_ushort(e, "Exif.Photo.PixelXDimension", 300);
                    qm_fixture::set_ulong(e, "Exif.Photo.PixelYDimension", 200);
                }
            });
        const QString out = render(src, record());
        const QSize canvas = QImageReader(out).size();
        ASSERT_TRUE(canvas.isValid());
        const Exiv2::ExifData e = exif_of(out);
        EXPECT_EQ(tag(e, "Exif.Photo.PixelXDimension"),
                  c.dims ? std::to_string(canvas.width()) : "<missing>");
        EXPECT_EQ(tag(e, "Exif.Photo.PixelYDimension"),
                  c.dims ? std::to_string(canvas.height()) : "<missing>");
        EXPECT_EQ(tag(e, "Exif.Image.Orientation"), c.orientation ? "1" : "<missing>");
        EXPECT_EQ(tag(e, "Exif.Image.Make"), "Canon");
    }
}

// An XMP orientation that says otherwise than the EXIF block is made 1 on
// every output, as the pixels are written upright.
TEST_F(OutputExif, XmpOrientationAgreesWithTheBlock)
{
    const QByteArray sig("http://ns.adobe.com/xap/1.0/\0", 29);
    const auto packet = [](const char* value) {
        return QByteArray(
                   "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                   "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                   "rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='") +
            value + "'/></rdf:RDF></x:xmpmeta>";
    };
    struct Case {
        const char* name;
        int exif_orientation; // 0: no entry
        const char* xmp;
    };
    for (const Case& c : {Case{"EXIF 1, XMP 6", 1, "6"}, Case{"no EXIF entry, XMP 8", 0, "8"},
                          Case{"EXIF 6, XMP 6", 6, "6"}, Case{"both 1", 1, "1"}}) {
        SCOPED_TRACE(c.name);
        QByteArray jpeg = qm_fixture::make_jpeg_with_exif(240, 160, [&](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            if (c.exif_orientation)
                qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(c.exif_orientation));
        });
        jpeg.insert(2, app_segment(0xE1, sig + packet(c.xmp)));
        const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("x.jpg"), jpeg);
        const QByteArray out = qm_fixture::read_file(render(src, record()));
        EXPECT_TRUE(out.contains(sig + packet("1")));
        EXPECT_FALSE(out.contains(sig + packet(c.xmp)) && QByteArray(c.xmp) != "1");
    }
}

TEST_F(OutputExif, MakerNotePreviewOutsideTheBlockIsCleared)
{
    struct Case {
        const char* name;
        uint32_t at, length;
        bool kept;
    };
    for (const bool le : {true, false}) {
        for (const Case& c :
             {Case{"inside", 104, 64, true}, Case{"one byte past the end", 104, 65, false},
              Case{"far past the end", 5000, 100, false},
              Case{"offset and length wrapping", 0xFFFFFFF0u, 0x20, false}}) {
            SCOPED_TRACE(std::string(c.name) + (le ? ", little endian" : ", big endian"));
            const QByteArray block = minolta_block(le, c.at, c.length);
            const QString out = render(jpeg_with_block(QStringLiteral("m.jpg"), block), record());
            const QByteArray tiff = JpegReader(out).exif();
            ASSERT_FALSE(tiff.isEmpty());
            EXPECT_EQ(qm_fixture::broken_directories(tiff), "");
            // The note stays where it was; only its pointer's values change.
            TiffWriter want{le, {}};
            want.entry(0x0088, 4, 1, c.kept ? c.at : 0);
            want.entry(0x0089, 4, 1, c.kept ? c.length : 0);
            EXPECT_EQ(tiff.mid(76, 24).toHex(), want.b.toHex());
            EXPECT_EQ(tiff.mid(104, 64), QByteArray(64, 'P'));
            const Exiv2::ExifData e = exif_of(out);
            EXPECT_EQ(tag(e, "Exif.Image.Make"), "Minolta Co., Ltd.");
        }
    }
}

// A HEIF's EXIF block (a phone's, or none) becomes one a JPEG may carry:
// the entries every JPEG's block must hold, and an Exif version no older
// than its tags.
TEST_F(OutputExif, HeifBlockGetsWhatAJpegsMustHold)
{
    struct Case {
        const char* name;
        std::optional<qm_fixture::ExifEdit> edit; // none: a HEIF without EXIF
        bool icc;
        const char* version;
    };
    const auto typical_with = [](std::function<void(Exiv2::ExifData&)> more) {
        return qm_fixture::ExifEdit([more](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e); // its LensModel came with Exif 2.3
            more(e);
        });
    };
    const Case cases[] = {
        {"no version, a lens model", typical_with([](Exiv2::ExifData&) {}), false, "0230"},
        {"0220 under a lens model", typical_with([](Exiv2::ExifData& e) {
             qm_fixture::set_bytes(e, "Exif.Photo.ExifVersion", "0220");
         }),
         false, "0230"},
        {"time offsets", typical_with([](Exiv2::ExifData& e) {
             qm_fixture::set_bytes(e, "Exif.Photo.ExifVersion", "0221");
             qm_fixture::set_ascii(e, "Exif.Photo.OffsetTimeOriginal", "+08:00");
         }),
         false, "0231"},
        {"a newer version is kept", typical_with([](Exiv2::ExifData& e) {
             qm_fixture::set_bytes(e, "Exif.Photo.ExifVersion", "0232");
         }),
         true, "0232"},
        {"no Exif directory", qm_fixture::ExifEdit([](Exiv2::ExifData& e) {
             qm_fixture::set_ascii(e, "Exif.Image.Make", "Apple");
         }),
         false, "0220"},
        {"no EXIF", std::nullopt, false, "0220"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray icc = c.icc ? QColorSpace(QColorSpace::DisplayP3).iccProfile()
                                     : QByteArray();
        const QString src = qm_fixture::write_file(
            dir_.path(), QStringLiteral("phone.heic"),
            qm_fixture::make_heif(qm_fixture::quadrant_photo(96, 64), 1,
                                  c.edit ? qm_fixture::tiff_block(*c.edit) : QByteArray(), icc));
        const QString out = render(src, record());
        const QSize canvas = QImageReader(out).size();
        const QByteArray tiff = JpegReader(out).exif();
        EXPECT_EQ(qm_fixture::broken_directories(tiff), "");
        const Exiv2::ExifData e = exif_of(out);
        EXPECT_EQ(ascii_of(raw_hex(e, "Exif.Photo.ExifVersion")), c.version);
        EXPECT_EQ(raw_hex(e, "Exif.Photo.ComponentsConfiguration"), "01020300");
        EXPECT_EQ(ascii_of(raw_hex(e, "Exif.Photo.FlashpixVersion")), "0100");
        EXPECT_EQ(tag(e, "Exif.Photo.ColorSpace"), c.icc ? "65535" : "1");
        EXPECT_EQ(tag(e, "Exif.Photo.PixelXDimension"), std::to_string(canvas.width()));
        EXPECT_EQ(tag(e, "Exif.Photo.PixelYDimension"), std::to_string(canvas.height()));
        EXPECT_EQ(tag(e, "Exif.Image.YCbCrPositioning"), "1");
        EXPECT_NE(tag(e, "Exif.Image.Artist").find("Quillmark"), std::string::npos);
        if (c.edit) {
            EXPECT_NE(tag(e, "Exif.Image.Make"), "<missing>");
        }
    }
}
