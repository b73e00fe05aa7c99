#include "engine/metadata/tiff_patch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Function {

namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagArtist = 0x013B;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagGpsIfd = 0x8825;
constexpr uint16_t kTagPixelX = 0xA002;
constexpr uint16_t kTagPixelY = 0xA003;
constexpr uint16_t kTagThumbOffset = 0x0201;
constexpr uint16_t kTagThumbLength = 0x0202;

constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// More entries than any real directory holds means a damaged one.
constexpr int kMaxEntries = 1000;

int type_size(uint16_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                   // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: return 8;         // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
    }
}

class Tiff {
public:
    explicit Tiff(QByteArray bytes) : b_(std::move(bytes)) {}

    bool read_header()
    {
        if (b_.size() < 8)
            return false;
        if (b_.startsWith("II"))
            le_ = true;
        else if (b_.startsWith("MM"))
            le_ = false;
        else
            return false;
        return u16(2) == 42;
    }

    QByteArray& bytes() { return b_; }
    qint64 size() const { return b_.size(); }

    uint16_t u16(qint64 at) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(b_.constData()) + at;
        return le_ ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
    }
    uint32_t u32(qint64 at) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(b_.constData()) + at;
        return le_ ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                   : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    void put16(qint64 at, uint16_t v)
    {
        char* p = b_.data() + at;
        p[le_ ? 0 : 1] = char(v & 0xff);
        p[le_ ? 1 : 0] = char(v >> 8);
    }
    void put32(qint64 at, uint32_t v)
    {
        char* p = b_.data() + at;
        for (int i = 0; i < 4; ++i)
            p[le_ ? i : 3 - i] = char((v >> (8 * i)) & 0xff);
    }

    bool in_bounds(qint64 at, qint64 len) const { return at >= 0 && len >= 0 && at <= size() && len <= size() - at; }

    // A directory: its entry count at `at`, the entries after it, then the
    // offset of the next directory.
    struct Ifd {
        qint64 at = 0;
        int count = 0;
        qint64 entry(int i) const { return at + 2 + 12 * qint64(i); }
        qint64 next_link() const { return entry(count); }
    };

    std::optional<Ifd> ifd_at(qint64 at) const
    {
        if (!in_bounds(at, 2))
            return std::nullopt;
        Ifd d{at, u16(at)};
        if (d.count > kMaxEntries || !in_bounds(at, 2 + 12 * qint64(d.count) + 4))
            return std::nullopt;
        return d;
    }

    std::optional<qint64> find(const Ifd& d, uint16_t tag) const
    {
        for (int i = 0; i < d.count; ++i)
            if (u16(d.entry(i)) == tag)
                return d.entry(i);
        return std::nullopt;
    }

    // Byte size of an entry's value; -1 for an unknown type.
    qint64 value_size(qint64 e) const
    {
        const int ts = type_size(u16(e + 2));
        return ts == 0 ? -1 : qint64(u32(e + 4)) * ts;
    }
    qint64 value_at(qint64 e) const { return value_size(e) <= 4 ? e + 8 : qint64(u32(e + 8)); }

    // Appends `data` on a word boundary, as TIFF wants; returns its offset.
    qint64 append(const QByteArray& data)
    {
        if (b_.size() % 2)
            b_.append('\0');
        const qint64 at = b_.size();
        b_.append(data);
        return at;
    }

    void zero(qint64 at, qint64 len)
    {
        if (in_bounds(at, len))
            std::memset(b_.data() + at, 0, size_t(len));
    }

private:
    QByteArray b_;
    bool le_ = true;
};

// Blanks the GPS directory with its values, then takes its pointer out of
// the primary directory by moving the later entries up one place.
void strip_gps(Tiff& t, Tiff::Ifd& ifd0)
{
    const std::optional<qint64> ptr = t.find(ifd0, kTagGpsIfd);
    if (!ptr)
        return;
    if (const auto gps = t.ifd_at(t.u32(*ptr + 8))) {
        for (int i = 0; i < gps->count; ++i) {
            const qint64 e = gps->entry(i);
            const qint64 n = t.value_size(e);
            if (n > 4)
                t.zero(t.value_at(e), n);
        }
        t.zero(gps->at, 2 + 12 * qint64(gps->count) + 4);
    }
    char* base = t.bytes().data();
    const qint64 tail = ifd0.next_link() + 4 - (*ptr + 12); // later entries and the link
    std::memmove(base + *ptr, base + *ptr + 12, size_t(tail));
    --ifd0.count;
    t.put16(ifd0.at, uint16_t(ifd0.count));
    std::memset(base + ifd0.next_link() + 4, 0, 12);
}

bool make_room(Tiff& t, const Tiff::Ifd& ifd0, TiffEdits::Room room)
{
    const auto ifd1 = t.ifd_at(t.u32(ifd0.next_link()));
    if (!ifd1)
        return false;
    const auto off = t.find(*ifd1, kTagThumbOffset);
    const auto len = t.find(*ifd1, kTagThumbLength);
    if (!off || !len)
        return false;
    const qint64 at = t.u32(*off + 8);
    const qint64 end = at + t.u32(*len + 8);
    if (at <= ifd1->next_link() || at < ifd0.next_link() + 4 || end > t.size())
        return false;
    // Only zero padding may follow the thumbnail: nothing that is read.
    const QByteArray& b = t.bytes();
    for (qint64 i = end; i < t.size(); ++i)
        if (b[i] != '\0')
            return false;
    if (room == TiffEdits::Room::TrimPadding) {
        t.bytes().truncate(end);
    } else {
        t.put32(ifd0.next_link(), 0);
        t.bytes().truncate(at);
    }
    return true;
}

bool replace_thumbnail(Tiff& t, const Tiff::Ifd& ifd0, const QByteArray& jpeg)
{
    const auto ifd1 = t.ifd_at(t.u32(ifd0.next_link()));
    if (!ifd1)
        return true;
    const auto off = t.find(*ifd1, kTagThumbOffset);
    const auto len = t.find(*ifd1, kTagThumbLength);
    if (!off || !len)
        return true;
    for (const qint64 e : {*off, *len})
        if (t.u16(e + 2) != kTypeLong || t.u32(e + 4) != 1)
            return false;
    const qint64 at = t.u32(*off + 8);
    const qint64 end = at + t.u32(*len + 8);
    // Where the old image ends the block (zero padding aside) and nothing
    // lies behind it, the new one takes its place.
    bool last = at > ifd1->next_link() && at >= ifd0.next_link() + 4 && end <= t.size();
    for (qint64 i = end; last && i < t.size(); ++i)
        last = t.bytes()[i] == '\0';
    if (last)
        t.bytes().truncate(at);
    t.put32(*off + 8, uint32_t(t.append(jpeg)));
    t.put32(*len + 8, uint32_t(jpeg.size()));
    return true;
}

bool set_upright(Tiff& t, const Tiff::Ifd& ifd0, QSize pixels)
{
    if (const auto e = t.find(ifd0, kTagOrientation)) {
        const uint16_t type = t.u16(*e + 2);
        if (t.u32(*e + 4) < 1 || (type != kTypeShort && type != kTypeLong))
            return false;
        const qint64 at = t.value_at(*e);
        if (!t.in_bounds(at, type == kTypeShort ? 2 : 4))
            return false;
        type == kTypeShort ? t.put16(at, 1) : t.put32(at, 1);
    }
    const auto exif_ptr = t.find(ifd0, kTagExifIfd);
    if (!exif_ptr)
        return true;
    const auto exif = t.ifd_at(t.u32(*exif_ptr + 8));
    if (!exif)
        return false;
    // One LONG always fits in the entry itself, whatever was there before.
    for (const auto& [tag, value] : {std::pair{kTagPixelX, pixels.width()}, std::pair{kTagPixelY, pixels.height()}}) {
        if (const auto e = t.find(*exif, tag)) {
            t.put16(*e + 2, kTypeLong);
            t.put32(*e + 4, 1);
            t.put32(*e + 8, uint32_t(value));
        }
    }
    return true;
}

bool set_artist(Tiff& t, const Tiff::Ifd& ifd0, const QByteArray& text)
{
    QByteArray value = text;
    value.append('\0');
    if (const auto e = t.find(ifd0, kTagArtist)) {
        const qint64 old_size = t.value_size(*e);
        const qint64 old_at = old_size > 4 ? qint64(t.u32(*e + 8)) : -1;
        qint64 at;
        if (value.size() <= 4) {
            at = *e + 8;
            t.zero(at, 4);
        } else if (old_at >= 0 && value.size() <= old_size && t.in_bounds(old_at, old_size)) {
            at = old_at;
            t.zero(at, old_size);
        } else {
            at = t.append(value);
        }
        std::memcpy(t.bytes().data() + at, value.constData(), size_t(value.size()));
        t.put16(*e + 2, kTypeAscii);
        t.put32(*e + 4, uint32_t(value.size()));
        if (value.size() > 4)
            t.put32(*e + 8, uint32_t(at));
        return true;
    }

    // A copy of the primary directory with the new entry in tag order; the
    // old directory stays where it is, unreferenced.
    QByteArray copy;
    copy.resize(2 + 12 * qsizetype(ifd0.count + 1) + 4);
    const qint64 at = t.append(copy);
    Tiff::Ifd d{at, ifd0.count + 1};
    int j = 0;
    bool placed = false;
    qint64 artist_entry = 0;
    for (int i = 0; i < ifd0.count; ++i) {
        if (!placed && t.u16(ifd0.entry(i)) > kTagArtist) {
            artist_entry = d.entry(j++);
            placed = true;
        }
        std::memcpy(t.bytes().data() + d.entry(j++), t.bytes().constData() + ifd0.entry(i), 12);
    }
    if (!placed)
        artist_entry = d.entry(j);
    t.put16(d.at, uint16_t(d.count));
    t.put32(d.next_link(), t.u32(ifd0.next_link()));
    t.put16(artist_entry, kTagArtist);
    t.put16(artist_entry + 2, kTypeAscii);
    t.put32(artist_entry + 4, uint32_t(value.size()));
    if (value.size() <= 4) {
        t.zero(artist_entry + 8, 4);
        std::memcpy(t.bytes().data() + artist_entry + 8, value.constData(), size_t(value.size()));
    } else {
        t.put32(artist_entry + 8, uint32_t(t.append(value)));
    }
    t.put32(4, uint32_t(d.at));
    return true;
}

} // namespace

std::optional<QByteArray> patch_tiff(const QByteArray& tiff, const TiffEdits& edits)
{
    Tiff t(tiff);
    if (!t.read_header())
        return std::nullopt;
    std::optional<Tiff::Ifd> ifd0 = t.ifd_at(t.u32(4));
    if (!ifd0)
        return std::nullopt;
    // Every entry the edits touch must have a known type.
    for (const uint16_t tag : {kTagOrientation, kTagArtist, kTagGpsIfd})
        if (const auto e = t.find(*ifd0, tag); e && t.value_size(*e) < 0)
            return std::nullopt;

    if (edits.room != TiffEdits::Room::Keep && !make_room(t, *ifd0, edits.room))
        return std::nullopt;
    if (edits.strip_gps)
        strip_gps(t, *ifd0);
    if (edits.thumbnail && edits.room != TiffEdits::Room::DropThumbnail &&
        !replace_thumbnail(t, *ifd0, *edits.thumbnail))
        return std::nullopt;
    if (edits.upright && !set_upright(t, *ifd0, *edits.upright))
        return std::nullopt;
    if (edits.artist && !set_artist(t, *ifd0, *edits.artist))
        return std::nullopt;
    return t.bytes();
}

} // namespace Function
