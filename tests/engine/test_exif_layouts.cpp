// EXIF blocks laid out as cameras and damaged files have them, in both byte
// orders, through a render: every shooting fact survives, the thumbnail is
// renewed where the source had one, and the output's directories are all
// whole, with no link that leads outside the block or round in a loop.
#include "render_fixture.h"
#include "row_name.h"
#include "tiff_directories.h"

#include "engine/metadata/tiff_patch.h"

#include <QImage>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Function;
using namespace render_fixture;

namespace {

const QString kThumbnailFirst = QStringLiteral(
    QM_SOURCE_DIR "/tests/regressions/exif-thumbnail-before-exif-directory.jpg");

// ------------------------------------------------------------ TIFF bytes

class Tiff {
public:
    explicit Tiff(bool little_endian) : le_(little_endian)
    {
        b_ = le_ ? QByteArray("II*\0", 4) : QByteArray("MM\0*", 4);
        b_ += u32(8);
    }
    QByteArray& bytes() { return b_; }

    QByteArray u16(uint32_t v) const
    {
        QByteArray o(2, '\0');
        o[le_ ? 0 : 1] = char(v & 0xff);
        o[le_ ? 1 : 0] = char(v >> 8 & 0xff);
        return o;
    }
    QByteArray u32(uint32_t v) const
    {
        QByteArray o(4, '\0');
        for (int i = 0; i < 4; ++i)
            o[le_ ? i : 3 - i] = char(v >> (8 * i) & 0xff);
        return o;
    }
    void put32(qint64 at, uint32_t v) { b_.replace(at, 4, u32(v)); }

    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        QByteArray value;
    };
    Entry ascii(uint16_t tag, const char* text) const
    {
        const QByteArray v = QByteArray(text) + '\0';
        return {tag, 2, uint32_t(v.size()), v};
    }
    Entry short1(uint16_t tag, uint16_t v) const { return {tag, 3, 1, u16(v) + u16(0)}; }
    Entry long1(uint16_t tag, uint32_t v) const { return {tag, 4, 1, u32(v)}; }
    Entry rational(uint16_t tag, int32_t n, int32_t d, bool is_signed = false) const
    {
        return {tag, uint16_t(is_signed ? 10 : 5), 1, u32(uint32_t(n)) + u32(uint32_t(d))};
    }

    // A directory appended on a word boundary, its long values behind it.
    struct Dir {
        qint64 at = 0, link = 0;
        std::map<uint16_t, qint64> entry; // tag -> offset of its entry
    };
    Dir dir(const std::vector<Entry>& es)
    {
        if (b_.size() % 2)
            b_.append('\0');
        Dir d;
        d.at = b_.size();
        b_ += u16(uint16_t(es.size())) + QByteArray(12 * qsizetype(es.size()), '\0') + u32(0);
        for (size_t i = 0; i < es.size(); ++i) {
            const qint64 e = d.at + 2 + 12 * qint64(i);
            d.entry[es[i].tag] = e;
            QByteArray value = es[i].value;
            if (value.size() > 4) {
                if (b_.size() % 2)
                    b_.append('\0');
                const qint64 at = b_.size();
                b_ += value;
                value = u32(uint32_t(at));
            }
            b_.replace(e, 12,
                       u16(es[i].tag) + u16(es[i].type) + u32(es[i].count) +
                           value.leftJustified(4, '\0'));
        }
        d.link = d.at + 2 + 12 * qint64(es.size());
        return d;
    }

private:
    bool le_;
    QByteArray b_;
};

// ------------------------------------------------------------ layouts

enum class Layout {
    Ordinary, // IFD0, Exif, Interop, IFD1, the thumbnail ending the block
    ThumbnailFirst, // IFD1 and the thumbnail before the Exif directory, its length to the end
    Ifd0Loop, // IFD0 links to itself; no thumbnail
    Ifd1LinkPastEnd, // IFD1, holding no image, links to a directory past the end
    Ifd1LinkPastEndWithThumbnail,
    InteropPastEnd, // the Exif directory's Interop pointer leads past the end
};

// The facts each output must keep, as Exiv2 tells them.
const std::vector<std::pair<const char*, const char*>> kFacts = {
    {"Exif.Photo.ExposureTime", "1/200"},  {"Exif.Photo.FNumber", "28/10"},
    {"Exif.Photo.ISOSpeedRatings", "400"}, {"Exif.Photo.DateTimeOriginal", "2023:01:05 14:03:27"},
    {"Exif.Photo.FocalLength", "50/1"},    {"Exif.Photo.ExposureBiasValue", "-2/3"},
    {"Exif.Photo.LensModel", "Lens 50mm"}, {"Exif.Image.Make", "TestMake"},
};

QByteArray thumbnail_jpeg() { return qm_fixture::encode_jpeg(qm_fixture::test_pattern(160, 120)); }

QByteArray block(Layout layout, bool le)
{
    Tiff t(le);
    const Tiff::Dir ifd0 = t.dir({t.ascii(0x010F, "TestMake"), t.ascii(0x0110, "Model X"),
                                  t.short1(0x0112, 1), t.rational(0x011A, 72, 1),
                                  t.rational(0x011B, 72, 1), t.short1(0x0128, 2), t.long1(0x8769, 0)});
    const auto exif_dir = [&] {
        const Tiff::Dir exif = t.dir({t.rational(0x829A, 1, 200), t.rational(0x829D, 28, 10),
                                      t.short1(0x8827, 400), t.ascii(0x9003, "2023:01:05 14:03:27"),
                                      t.rational(0x9204, -2, 3, true), t.rational(0x920A, 50, 1),
                                      t.long1(0xA005, 0), t.ascii(0xA434, "Lens 50mm")});
        t.put32(ifd0.entry.at(0x8769) + 8, uint32_t(exif.at));
        const Tiff::Dir interop = t.dir({t.ascii(0x0001, "R98")});
        t.put32(exif.entry.at(0xA005) + 8, uint32_t(interop.at));
        return exif;
    };
    // IFD1 with the thumbnail's image behind it, or none.
    const auto ifd1 = [&](bool image) {
        std::vector<Tiff::Entry> es{t.short1(0x0103, 6), t.rational(0x011A, 72, 1),
                                    t.rational(0x011B, 72, 1), t.short1(0x0128, 2)};
        if (image)
            es.insert(es.end(), {t.long1(0x0201, 0), t.long1(0x0202, 0)});
        const Tiff::Dir d = t.dir(es);
        t.put32(ifd0.link, uint32_t(d.at));
        if (image) {
            const qint64 at = t.bytes().size();
            t.bytes() += thumbnail_jpeg();
            t.put32(d.entry.at(0x0201) + 8, uint32_t(at));
            t.put32(d.entry.at(0x0202) + 8, uint32_t(t.bytes().size() - at));
        }
        return d;
    };
    switch (layout) {
    case Layout::Ordinary:
        exif_dir();
        ifd1(true);
        break;
    case Layout::ThumbnailFirst: {
        const Tiff::Dir d = ifd1(true);
        exif_dir();
        // The length runs over the Exif directory to the block's end.
        const qint64 thumb_at = t.bytes().indexOf(QByteArray("\xff\xd8", 2), d.link);
        t.put32(d.entry.at(0x0202) + 8, uint32_t(t.bytes().size() - thumb_at));
        break;
    }
    case Layout::Ifd0Loop:
        exif_dir();
        t.put32(ifd0.link, uint32_t(ifd0.at));
        break;
    case Layout::Ifd1LinkPastEnd:
    case Layout::Ifd1LinkPastEndWithThumbnail: {
        exif_dir();
        const Tiff::Dir d = ifd1(layout == Layout::Ifd1LinkPastEndWithThumbnail);
        t.put32(d.link, uint32_t(t.bytes().size() + 400));
        break;
    }
    case Layout::InteropPastEnd: {
        const Tiff::Dir exif = exif_dir();
        ifd1(true);
        t.put32(exif.entry.at(0xA005) + 8, uint32_t(t.bytes().size() + 40));
        break;
    }
    }
    return t.bytes();
}

// ------------------------------------------------------------ reading back

// What is wrong with the links of a TIFF block: the chain from the primary
// directory, and the Exif, GPS and Interop pointers and their own links.
// Each link must be zero or lead to a whole directory inside the block that
// no other link leads to.
std::vector<std::string> link_faults(const QByteArray& t)
{
    const qm_fixture::TiffNumbers n{t};
    const auto u16 = [&](qint64 at) { return n.u16(at); };
    const auto u32 = [&](qint64 at) { return n.u32(at); };
    std::vector<std::string> out;
    std::set<qint64> seen;
    // Follows a link from `from`; false when it leads nowhere.
    const auto sound = [&](const std::string& what, qint64 at) {
        if (at < 8 || at + 2 > t.size() || at + 2 + 12 * qint64(u16(at)) + 4 > t.size())
            out.push_back(what + " leads outside the block");
        else if (!seen.insert(at).second)
            out.push_back(what + " leads back to a directory read before");
        else
            return true;
        return false;
    };
    std::vector<std::pair<std::string, qint64>> todo;
    if (sound("the header's link", u32(4)))
        todo.emplace_back("IFD0", u32(4));
    while (!todo.empty() && out.size() < 10) {
        const auto [name, at] = todo.front();
        todo.erase(todo.begin());
        const qint64 count = u16(at);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 e = at + 2 + 12 * i;
            const uint32_t tag = u16(e);
            const char* sub = tag == 0x8769 ? "Exif"
                : tag == 0x8825             ? "GPS"
                : tag == 0xA005             ? "Interop"
                                            : nullptr;
            if (sub && sound(name + "'s " + sub + " pointer", u32(e + 8)))
                todo.emplace_back(sub, u32(e + 8));
        }
        const qint64 next = u32(at + 2 + 12 * count);
        const std::string next_name = name.rfind("IFD", 0) == 0
            ? "IFD" + std::to_string(std::stoi(name.substr(3)) + 1)
            : name + "+1";
        if (next != 0 && sound(name + "'s link to " + next_name, next))
            todo.emplace_back(next_name, next);
    }
    return out;
}

// What Exiv2 says while it reads `tiff`.
std::vector<std::string> exiv2_warnings(const QByteArray& tiff)
{
    static std::vector<std::string>* sink = nullptr;
    std::vector<std::string> said;
    sink = &said;
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
    Exiv2::LogMsg::setHandler([](int, const char* s) { sink->push_back(s); });
    Exiv2::ExifData d;
    Exiv2::ExifParser::decode(d, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              uint32_t(tiff.size()));
    Exiv2::LogMsg::setHandler(Exiv2::LogMsg::defaultHandler);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    sink = nullptr;
    return said;
}

Exiv2::ExifData decoded(const QByteArray& tiff)
{
    Exiv2::ExifData d;
    Exiv2::ExifParser::decode(d, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              uint32_t(tiff.size()));
    return d;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "; ";
    return out;
}

QByteArray with_block(const QByteArray& jpeg, const QByteArray& tiff)
{
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray seg("\xff\xe1", 2);
    seg.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff));
    return jpeg.left(2) + seg + body + jpeg.mid(2);
}

// The output is sound and keeps what the source had: its facts, a renewed
// thumbnail where it had one.
void expect_sound_output(const QString& out, bool thumbnail)
{
    const QByteArray tiff = JpegReader(out).exif();
    ASSERT_FALSE(tiff.isEmpty());
    EXPECT_EQ(joined(link_faults(tiff)), "");
    EXPECT_EQ(joined(exiv2_warnings(tiff)), "");
    const Exiv2::ExifData d = decoded(tiff);
    for (const auto& [key, value] : kFacts)
        EXPECT_EQ(tag(d, key), value) << key;
    EXPECT_EQ(tag(d, "Exif.Image.Artist"), " ; Quillmark");
    if (!thumbnail) {
        EXPECT_EQ(tag(d, "Exif.Thumbnail.JPEGInterchangeFormat"), "<missing>");
        return;
    }
    const Exiv2::DataBuf buf = Exiv2::ExifThumbC(d).copy();
    const QImage small = QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_)), "JPEG");
    const QImage whole(out);
    ASSERT_FALSE(small.isNull());
    const QSize expected = whole.size().scaled(160, 160, Qt::KeepAspectRatio);
    EXPECT_EQ(std::max(small.width(), small.height()), 160);
    EXPECT_LE(
        std::abs(small.width() - expected.width()) + std::abs(small.height() - expected.height()), 1)
        << small.width() << " x " << small.height();
}

struct LayoutCase {
    const char* name;
    Layout layout;
    bool little_endian;
    bool thumbnail; // the source has one, the output a renewed one
    bool broken; // the source has a link that leads nowhere
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ExifLayout : public RenderTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ExifLayout, OutputKeepsEveryFactAndNoBrokenLink)
{
    const LayoutCase& c = GetParam();
    const QByteArray src_block = block(c.layout, c.little_endian);
    EXPECT_EQ(link_faults(src_block).empty(), !c.broken) << joined(link_faults(src_block));
    for (const auto& [key, value] : kFacts)
        ASSERT_EQ(tag(decoded(src_block), key), value) << "the source lacks " << key;
    const QString src = qm_fixture::write_file(
        dir_.path(), QStringLiteral("src.jpg"),
        with_block(qm_fixture::make_plain_jpeg(640, 480), src_block));
    expect_sound_output(render(src, record()), c.thumbnail);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ExifLayout,
    ::testing::Values(LayoutCase{"ordinary_le", Layout::Ordinary, true, true, false},
                      LayoutCase{"ordinary_be", Layout::Ordinary, false, true, false},
                      LayoutCase{"thumbnail_first_le", Layout::ThumbnailFirst, true, true, false},
                      LayoutCase{"thumbnail_first_be", Layout::ThumbnailFirst, false, true, false},
                      LayoutCase{"ifd0_loop_le", Layout::Ifd0Loop, true, false, true},
                      LayoutCase{"ifd0_loop_be", Layout::Ifd0Loop, false, false, true},
                      LayoutCase{"ifd1_link_past_end_le", Layout::Ifd1LinkPastEnd, true, false, true},
                      LayoutCase{"ifd1_link_past_end_be", Layout::Ifd1LinkPastEnd, false, false, true},
                      LayoutCase{"ifd1_link_past_end_with_thumbnail_le",
                                 Layout::Ifd1LinkPastEndWithThumbnail, true, true, true},
                      LayoutCase{"ifd1_link_past_end_with_thumbnail_be",
                                 Layout::Ifd1LinkPastEndWithThumbnail, false, true, true},
                      LayoutCase{"interop_past_end_le", Layout::InteropPastEnd, true, true, true},
                      LayoutCase{"interop_past_end_be", Layout::InteropPastEnd, false, true, true}),
    qm_test::NameBy<&LayoutCase::name>());

// The camera photo the layout was found in: its facts, read before and
// after, are the same.
class ExifLayoutSample : public RenderTest {};

TEST_F(ExifLayoutSample, CameraPhotoWithItsThumbnailFirstKeepsItsFacts)
{
    const Exiv2::ExifData before = exif_of(kThumbnailFirst);
    ASSERT_NE(tag(before, "Exif.Photo.ExposureTime"), "<missing>");
    const QString out = render(kThumbnailFirst, record());
    const QByteArray tiff = JpegReader(out).exif();
    EXPECT_EQ(joined(link_faults(tiff)), "");
    EXPECT_EQ(joined(exiv2_warnings(tiff)), "");
    const Exiv2::ExifData after = decoded(tiff);
    int facts = 0;
    for (const Exiv2::Exifdatum& e : before) {
        if (e.groupName() != "Photo" || e.key() == "Exif.Photo.PixelXDimension" ||
            e.key() == "Exif.Photo.PixelYDimension")
            continue;
        EXPECT_EQ(tag(after, e.key().c_str()), e.toString()) << e.key();
        ++facts;
    }
    EXPECT_GE(facts, 7);
    EXPECT_NE(tag(after, "Exif.Thumbnail.JPEGInterchangeFormat"), "<missing>");
}

// Making room in a block too large for its segment gives up the padding or
// the thumbnail, never a byte that a directory still reads.
struct RoomCase {
    const char* name;
    TiffEdits::Room room;
    bool renew;
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class ThumbnailOverDirectories : public ::testing::TestWithParam<RoomCase> {};

TEST_P(ThumbnailOverDirectories, NoByteAnotherDirectoryReadsIsCut)
{
    for (const bool le : {true, false}) {
        SCOPED_TRACE(le ? "little-endian" : "big-endian");
        const QByteArray src = block(Layout::ThumbnailFirst, le);
        TiffEdits edits;
        edits.room = GetParam().room;
        if (GetParam().renew)
            edits.thumbnail_room = 4000;
        const std::optional<QByteArray> out = patch_tiff(src, edits);
        ASSERT_TRUE(out);
        ASSERT_GE(out->size(), src.size());
        EXPECT_EQ(joined(link_faults(*out)), "");
        const Exiv2::ExifData d = decoded(*out);
        for (const auto& [key, value] : kFacts)
            EXPECT_EQ(tag(d, key), value) << key;
        // The old thumbnail's link is cleared: it no longer says its image
        // holds the Exif directory.
        if (GetParam().room == TiffEdits::Room::DropThumbnail || GetParam().renew) {
            EXPECT_NE(tag(d, "Exif.Thumbnail.JPEGInterchangeFormatLength"),
                      std::to_string(src.size() - src.indexOf(QByteArray("\xff\xd8", 2))));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ThumbnailOverDirectories,
    ::testing::Values(RoomCase{"renewed", TiffEdits::Room::Keep, true},
                      RoomCase{"padding_trimmed", TiffEdits::Room::TrimPadding, false},
                      RoomCase{"thumbnail_dropped", TiffEdits::Room::DropThumbnail, false}),
    qm_test::NameBy<&RoomCase::name>());

} // namespace
