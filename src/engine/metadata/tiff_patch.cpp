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
constexpr uint16_t kTagInteropIfd = 0xA005;
constexpr uint16_t kTagPixelX = 0xA002;
constexpr uint16_t kTagPixelY = 0xA003;
constexpr uint16_t kTagThumbOffset = 0x0201;
constexpr uint16_t kTagThumbLength = 0x0202;
constexpr uint16_t kTagCompression = 0x0103;
constexpr uint16_t kTagStripOffsets = 0x0111;
constexpr uint16_t kTagStripByteCounts = 0x0117;
constexpr uint16_t kTagXResolution = 0x011A;
constexpr uint16_t kTagYResolution = 0x011B;
constexpr uint16_t kTagResolutionUnit = 0x0128;
constexpr uint16_t kTagMakerNote = 0x927C;

constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeRational = 5;
constexpr uint16_t kTypeUndefined = 7;

// More entries than any real directory holds means a damaged one.
constexpr int kMaxEntries = 1000;
// The header's eight bytes come first; no directory lies in them.
constexpr qint64 kHeaderBytes = 8;
// Far more directories than any camera chains after the primary one.
constexpr int kMaxChained = 16;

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
    const QByteArray& bytes() const { return b_; }
    bool little_endian() const { return le_; }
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

// An entry for a copy of a directory, its value in the block's byte order.
struct Added {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray value;
};

Added added(const Tiff& t, const TiffEntry& e)
{
    if (e.type == kTypeUndefined)
        return {e.tag, e.type, uint32_t(e.bytes.size()), e.bytes};
    QByteArray v(e.type == kTypeShort ? 2 : 4, '\0');
    for (qsizetype i = 0; i < v.size(); ++i)
        v[t.little_endian() ? i : v.size() - 1 - i] = char((e.number >> (8 * i)) & 0xff);
    return {e.tag, e.type, 1, v};
}

// Writes a value of at most four bytes into the entry itself, whatever was
// there before.
void put_inline(Tiff& t, qint64 entry, const Added& a)
{
    t.put16(entry + 2, a.type);
    t.put32(entry + 4, a.count);
    t.zero(entry + 8, 4);
    std::memcpy(t.bytes().data() + entry + 8, a.value.constData(), size_t(a.value.size()));
}

// Appends a copy of `from` (none: an empty directory) with `adds`, tags it
// lacks, in tag order; values longer than four bytes go behind it. The old
// directory stays where it is, unreferenced.
Tiff::Ifd copy_with(Tiff& t, const std::optional<Tiff::Ifd>& from, std::vector<Added> adds)
{
    std::stable_sort(adds.begin(), adds.end(),
                     [](const Added& a, const Added& b) { return a.tag < b.tag; });
    const int old_count = from ? from->count : 0;
    const int count = old_count + int(adds.size());
    const qint64 at = t.append(QByteArray(qsizetype(2 + 12 * qint64(count) + 4), '\0'));
    const Tiff::Ifd d{at, count};
    std::vector<std::pair<qint64, const Added*>> placed;
    size_t k = 0;
    int j = 0;
    for (int i = 0; i <= old_count; ++i) {
        const uint32_t tag = i < old_count ? t.u16(from->entry(i)) : 0x10000;
        while (k < adds.size() && adds[k].tag < tag)
            placed.emplace_back(d.entry(j++), &adds[k++]);
        if (i < old_count)
            std::memcpy(t.bytes().data() + d.entry(j++), t.bytes().constData() + from->entry(i), 12);
    }
    t.put16(d.at, uint16_t(d.count));
    t.put32(d.next_link(), from ? t.u32(from->next_link()) : 0);
    for (const auto& [entry, a] : placed) {
        t.put16(entry, a->tag);
        if (a->value.size() <= 4) {
            put_inline(t, entry, *a);
        } else {
            t.put16(entry + 2, a->type);
            t.put32(entry + 4, a->count);
            t.put32(entry + 8, uint32_t(t.append(a->value)));
        }
    }
    return d;
}

// Makes a copy of the primary directory with `adds` the block's first.
void replace_primary(Tiff& t, const Tiff::Ifd& ifd0, std::vector<Added> adds)
{
    const Tiff::Ifd d = copy_with(t, ifd0, std::move(adds));
    // Readers bound the chain of directories by the bytes from the primary
    // one to the end of the block: a next directory larger than that, in
    // front of the copy, would read short. It is copied behind it.
    if (const auto next = t.ifd_at(t.u32(d.next_link()))) {
        const qsizetype bytes = 2 + 12 * qsizetype(next->count) + 4;
        if (bytes > t.size() - d.at)
            t.put32(d.next_link(), uint32_t(t.append(t.bytes().mid(next->at, bytes))));
    }
    t.put32(4, uint32_t(d.at));
}

// Sets `entries` in the Exif directory: in place where the tag is there, in
// a copy where it is not. Where the block has no Exif directory, one is made
// and its pointer joins `primary_adds`.
bool put_exif_entries(Tiff& t, const Tiff::Ifd& ifd0, const std::vector<TiffEntry>& entries,
                      std::vector<Added>& primary_adds)
{
    const std::optional<qint64> ptr = t.find(ifd0, kTagExifIfd);
    std::optional<Tiff::Ifd> exif;
    if (ptr) {
        exif = t.ifd_at(t.u32(*ptr + 8));
        if (!exif)
            return false;
    }
    std::vector<Added> adds;
    for (const TiffEntry& e : entries) {
        const std::optional<qint64> at = exif ? t.find(*exif, e.tag) : std::nullopt;
        if (at)
            put_inline(t, *at, added(t, e));
        else
            adds.push_back(added(t, e));
    }
    if (adds.empty())
        return true;
    const Tiff::Ifd copy = copy_with(t, exif, std::move(adds));
    if (ptr)
        put_inline(t, *ptr, added(t, TiffEntry{kTagExifIfd, kTypeLong, uint32_t(copy.at)}));
    else
        primary_adds.push_back(added(t, TiffEntry{kTagExifIfd, kTypeLong, uint32_t(copy.at)}));
    return true;
}

// Zeroes the maker note's pointer pairs that point outside the block: the
// bytes they named were never carried into it.
void clear_maker_note_pointers(Tiff& t, const Tiff::Ifd& ifd0,
                               const std::vector<std::pair<uint16_t, uint16_t>>& pairs)
{
    const std::optional<qint64> ptr = t.find(ifd0, kTagExifIfd);
    const std::optional<Tiff::Ifd> exif = ptr ? t.ifd_at(t.u32(*ptr + 8)) : std::nullopt;
    const std::optional<qint64> note = exif ? t.find(*exif, kTagMakerNote) : std::nullopt;
    if (!note || t.value_size(*note) < 2 + 12 + 4)
        return;
    const std::optional<Tiff::Ifd> dir = t.ifd_at(t.value_at(*note));
    if (!dir)
        return;
    const auto number = [&](qint64 e) -> qint64 {
        const uint16_t type = t.u16(e + 2);
        if (t.u32(e + 4) != 1 || (type != kTypeShort && type != kTypeLong))
            return -1;
        return type == kTypeShort ? t.u16(e + 8) : t.u32(e + 8);
    };
    for (const auto& [offset_tag, length_tag] : pairs) {
        const std::optional<qint64> offset = t.find(*dir, offset_tag);
        const std::optional<qint64> length = t.find(*dir, length_tag);
        if (!offset || !length)
            continue;
        const qint64 at = number(*offset), size = number(*length);
        if (at >= 0 && size >= 0 && t.in_bounds(at, size))
            continue;
        for (const qint64 e : {*offset, *length})
            if (number(e) >= 0)
                t.zero(e + 8, 4);
    }
}

// Takes the entry at `e` out of `d` by moving the later entries and the
// link up one place.
void remove_entry(Tiff& t, Tiff::Ifd& d, qint64 e)
{
    char* base = t.bytes().data();
    const qint64 tail = d.next_link() + 4 - (e + 12);
    std::memmove(base + e, base + e + 12, size_t(tail));
    --d.count;
    t.put16(d.at, uint16_t(d.count));
    std::memset(base + d.next_link() + 4, 0, 12);
}

// Links the source already has broken: to a place outside the block, to a
// directory that does not fit in it, or back to one read before. Bytes
// appended to the block would become what they lead to (a directory
// copied, a chain running on into our own bytes), so they are cleared, or
// the pointer entry taken out, first.
void mend_links(Tiff& t, Tiff::Ifd& ifd0)
{
    std::vector<qint64> seen{ifd0.at};
    const auto leads_on = [&](qint64 at) {
        return at >= kHeaderBytes && t.ifd_at(at) &&
            std::find(seen.begin(), seen.end(), at) == seen.end();
    };
    // A directory's link to a next one, where it has one.
    const auto mend_next = [&](const Tiff::Ifd& d) {
        const qint64 next = t.u32(d.next_link());
        if (next != 0 && !leads_on(next))
            t.put32(d.next_link(), 0);
    };
    // The directory a pointer entry of `d` leads to; the entry goes when it
    // leads nowhere.
    const auto follow = [&](Tiff::Ifd& d, uint16_t tag) -> std::optional<Tiff::Ifd> {
        const std::optional<qint64> e = t.find(d, tag);
        if (!e)
            return std::nullopt;
        const qint64 at = t.u32(*e + 8);
        if (!leads_on(at)) {
            remove_entry(t, d, *e);
            return std::nullopt;
        }
        seen.push_back(at);
        return t.ifd_at(at);
    };
    if (std::optional<Tiff::Ifd> exif = follow(ifd0, kTagExifIfd)) {
        if (const std::optional<Tiff::Ifd> interop = follow(*exif, kTagInteropIfd))
            mend_next(*interop);
        mend_next(*exif);
    }
    if (const std::optional<Tiff::Ifd> gps = follow(ifd0, kTagGpsIfd))
        mend_next(*gps);
    Tiff::Ifd d = ifd0;
    for (int n = 0; n < kMaxChained; ++n) {
        mend_next(d);
        const qint64 next = t.u32(d.next_link());
        if (next == 0)
            break;
        seen.push_back(next);
        d = *t.ifd_at(next);
    }
}

// The end of the last byte that a directory still read after the edit
// points at: the directories of the chain and the Exif, GPS and
// Interoperability ones, and their values stored apart. `skip` (the
// thumbnail's directory, when it goes) is left out.
qint64 referenced_end(const Tiff& t, const Tiff::Ifd& ifd0, qint64 skip)
{
    std::vector<qint64> todo{ifd0.at}, seen;
    qint64 end = kHeaderBytes;
    while (!todo.empty() && seen.size() < size_t(4 * kMaxChained)) {
        const qint64 at = todo.back();
        todo.pop_back();
        const std::optional<Tiff::Ifd> d = t.ifd_at(at);
        if (!d || at == skip || std::find(seen.begin(), seen.end(), at) != seen.end())
            continue;
        seen.push_back(at);
        end = std::max(end, d->next_link() + 4);
        for (int i = 0; i < d->count; ++i) {
            const qint64 e = d->entry(i);
            const qint64 size = t.value_size(e);
            if (size > 4 && t.in_bounds(t.value_at(e), size))
                end = std::max(end, t.value_at(e) + size);
            const uint16_t tag = t.u16(e);
            if (tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd)
                todo.push_back(t.u32(e + 8));
        }
        if (const qint64 next = t.u32(d->next_link()))
            todo.push_back(next);
    }
    return end;
}

// Blanks the GPS directory with its values, then takes its pointer out of
// the primary directory.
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
    remove_entry(t, ifd0, *ptr);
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
    // A thumbnail's length may run over what other directories still read
    // (an Exif directory written behind it): those bytes stay.
    if (room == TiffEdits::Room::TrimPadding) {
        t.bytes().truncate(std::max(end, referenced_end(t, ifd0, -1)));
    } else {
        t.put32(ifd0.next_link(), 0);
        t.bytes().truncate(std::max(at, referenced_end(t, ifd0, ifd1->at)));
    }
    return true;
}

// The byte ranges of the image a thumbnail directory points at: a JPEG's,
// or every strip's. Empty when it points at none, or at one that does not
// lie inside the block.
std::vector<std::pair<qint64, qint64>> thumbnail_image(const Tiff& t, const Tiff::Ifd& ifd1)
{
    std::vector<std::pair<qint64, qint64>> out;
    const auto off = t.find(ifd1, kTagThumbOffset);
    const auto len = t.find(ifd1, kTagThumbLength);
    if (off && len) {
        const auto one_long = [&](qint64 e) {
            return t.u16(e + 2) == kTypeLong && t.u32(e + 4) == 1;
        };
        if (one_long(*off) && one_long(*len))
            out.emplace_back(t.u32(*off + 8), t.u32(*len + 8));
    } else if (const auto strips = t.find(ifd1, kTagStripOffsets),
               counts = t.find(ifd1, kTagStripByteCounts);
               strips && counts) {
        const qint64 n = t.u32(*strips + 4);
        if (n < 1 || n > kMaxEntries || n != qint64(t.u32(*counts + 4)))
            return {};
        const auto number = [&](qint64 e, qint64 i) -> qint64 {
            const uint16_t type = t.u16(e + 2);
            const qint64 at = t.value_at(e);
            if (type == kTypeShort && t.in_bounds(at, 2 * n))
                return t.u16(at + 2 * i);
            if (type == kTypeLong && t.in_bounds(at, 4 * n))
                return t.u32(at + 4 * i);
            return -1;
        };
        for (qint64 i = 0; i < n; ++i)
            out.emplace_back(number(*strips, i), number(*counts, i));
    }
    for (const auto& [at, size] : out)
        if (at < 0 || size < 0 || !t.in_bounds(at, size))
            return {};
    return out;
}

// Takes the old thumbnail's directory out of the chain and cuts its image
// off where nothing but that image and zero padding lies behind its start,
// and nothing another directory reads.
void drop_thumbnail(Tiff& t, const Tiff::Ifd& ifd0)
{
    const auto ifd1 = t.ifd_at(t.u32(ifd0.next_link()));
    t.put32(ifd0.next_link(), 0);
    if (!ifd1)
        return;
    std::vector<std::pair<qint64, qint64>> image = thumbnail_image(t, *ifd1);
    if (image.empty())
        return;
    std::sort(image.begin(), image.end());
    const qint64 start = image.front().first;
    if (start <= ifd1->next_link() || start < ifd0.next_link() + 4)
        return;
    const QByteArray& b = t.bytes();
    const auto zeros = [&](qint64 from, qint64 to) {
        for (qint64 i = from; i < to; ++i)
            if (b[i] != '\0')
                return false;
        return true;
    };
    qint64 end = start;
    for (const auto& [at, size] : image) {
        if (at > end && !zeros(end, at))
            return;
        end = std::max(end, at + size);
    }
    if (zeros(end, t.size()))
        t.bytes().truncate(std::max(start, referenced_end(t, ifd0, ifd1->at)));
}

// A directory for a JPEG thumbnail as cameras write it, appended with the
// room for its image behind it and linked from the primary directory.
ThumbnailSlot add_thumbnail_room(Tiff& t, const Tiff::Ifd& ifd0, int room)
{
    constexpr int kEntries = 6;
    constexpr qint64 kRationals = 2 + 12 * kEntries + 4;
    constexpr qint64 kImage = kRationals + 16;
    const qint64 at = t.append(QByteArray(qsizetype(kImage + room), '\0'));
    const Tiff::Ifd d{at, kEntries};
    const auto entry = [&](int i, uint16_t tag, uint16_t type, uint32_t value) {
        t.put16(d.entry(i), tag);
        t.put16(d.entry(i) + 2, type);
        t.put32(d.entry(i) + 4, 1);
        type == kTypeShort ? t.put16(d.entry(i) + 8, uint16_t(value))
                           : t.put32(d.entry(i) + 8, value);
    };
    t.put16(at, kEntries);
    entry(0, kTagCompression, kTypeShort, 6); // JPEG
    // 72 dots per inch, as cameras give their thumbnails.
    entry(1, kTagXResolution, kTypeRational, uint32_t(at + kRationals));
    entry(2, kTagYResolution, kTypeRational, uint32_t(at + kRationals + 8));
    entry(3, kTagResolutionUnit, kTypeShort, 2);
    entry(4, kTagThumbOffset, kTypeLong, uint32_t(at + kImage));
    entry(5, kTagThumbLength, kTypeLong, 0);
    for (const qint64 r : {at + kRationals, at + kRationals + 8}) {
        t.put32(r, 72);
        t.put32(r + 4, 1);
    }
    t.put32(ifd0.next_link(), uint32_t(at));
    ThumbnailSlot slot;
    slot.data_at = at + kImage;
    slot.room = room;
    slot.length_at = d.entry(5) + 8;
    slot.link_at = ifd0.next_link();
    slot.little_endian = t.little_endian();
    return slot;
}

bool set_pixels(Tiff& t, const Tiff::Ifd& ifd0, QSize pixels);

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
    return set_pixels(t, ifd0, pixels);
}

bool set_pixels(Tiff& t, const Tiff::Ifd& ifd0, QSize pixels)
{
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

// The Artist value, in place where the entry is there; a missing entry is
// added to `primary_adds`.
bool set_artist(Tiff& t, const Tiff::Ifd& ifd0, const QByteArray& text,
                std::vector<Added>& primary_adds)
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
    primary_adds.push_back({kTagArtist, kTypeAscii, uint32_t(value.size()), value});
    return true;
}

} // namespace

QByteArray ThumbnailSlot::long_bytes(uint32_t value) const
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[little_endian ? i : 3 - i] = char((value >> (8 * i)) & 0xff);
    return b;
}

std::optional<QByteArray> patch_tiff(const QByteArray& tiff, const TiffEdits& edits,
                                     ThumbnailSlot* slot)
{
    Tiff t(tiff);
    if (!t.read_header())
        return std::nullopt;
    std::optional<Tiff::Ifd> ifd0 = t.ifd_at(t.u32(4));
    if (!ifd0)
        return std::nullopt;
    mend_links(t, *ifd0);
    // Every entry the edits touch must have a known type.
    for (const uint16_t tag : {kTagOrientation, kTagArtist, kTagGpsIfd})
        if (const auto e = t.find(*ifd0, tag); e && t.value_size(*e) < 0)
            return std::nullopt;

    if (edits.room != TiffEdits::Room::Keep && !make_room(t, *ifd0, edits.room))
        return std::nullopt;
    if (edits.thumbnail_room)
        drop_thumbnail(t, *ifd0);
    if (edits.strip_gps)
        strip_gps(t, *ifd0);
    if (!edits.maker_note_pointers.empty())
        clear_maker_note_pointers(t, *ifd0, edits.maker_note_pointers);
    if (edits.upright && !set_upright(t, *ifd0, *edits.upright))
        return std::nullopt;
    if (edits.pixels && !set_pixels(t, *ifd0, *edits.pixels))
        return std::nullopt;
    std::vector<Added> primary_adds;
    if (!edits.exif_entries.empty() && !put_exif_entries(t, *ifd0, edits.exif_entries, primary_adds))
        return std::nullopt;
    for (const TiffEntry& e : edits.primary_entries) {
        if (const std::optional<qint64> at = t.find(*ifd0, e.tag))
            put_inline(t, *at, added(t, e));
        else
            primary_adds.push_back(added(t, e));
    }
    if (edits.artist && !set_artist(t, *ifd0, *edits.artist, primary_adds))
        return std::nullopt;
    if (!primary_adds.empty())
        replace_primary(t, *ifd0, std::move(primary_adds));
    // Last, so that the room ends the block: the primary directory may be a
    // new copy by now.
    if (edits.thumbnail_room) {
        const std::optional<Tiff::Ifd> head = t.ifd_at(t.u32(4));
        if (!head)
            return std::nullopt;
        const ThumbnailSlot s = add_thumbnail_room(t, *head, *edits.thumbnail_room);
        if (slot)
            *slot = s;
    }
    return t.bytes();
}

} // namespace Function
