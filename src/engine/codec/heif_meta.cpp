/*
 * Finds a HEIF file's top-level meta box and reads its item tables into a HeifMeta without
 * trusting any declared size. A bounds-checked Cursor reads big-endian fields; once a read would
 * pass its end it fails and every later read fails too. box_at and children split a byte range
 * into boxes by their headers, and Reader sends each child of the meta box to a table reader that
 * fills the shared HeifMeta and clears `whole` when the property tables are cut short.
 * heif_primary_has_turn chains the walk, one read of the box, the parse and a property lookup.
 */
#include "engine/codec/heif_meta.h"

#include "engine/codec/av1_sequence.h"
#include "engine/codec/hevc_sps.h"

namespace Function {

namespace {

// Big-endian fields of a box, read without ever passing its end.
class Cursor {
public:
    // Keeps a reference to `bytes`, so the array must outlive the cursor; `end` is an offset into
    // it, not a length.
    Cursor(const QByteArray& bytes, qint64 at, qint64 end) : bytes_(bytes), at_(at), end_(end) {}
    bool ok() const { return ok_; }
    qint64 at() const { return at_; }
    // A negative `n` is refused, so skip never moves backwards.
    bool left(qint64 n) const { return ok_ && n >= 0 && at_ + n <= end_; }
    // Reads `bytes` bytes as one big-endian number, e.g. 00 00 01 2C gives 300; a zero-width field
    // reads 0 and moves nothing, and a failed read returns 0.
    quint64 number(int bytes)
    {
        if (!left(bytes)) {
            ok_ = false;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | quint8(bytes_[qsizetype(at_ + i)]);
        at_ += bytes;
        return v;
    }
    QByteArray type()
    {
        if (!left(4)) {
            ok_ = false;
            return {};
        }
        const QByteArray t = bytes_.mid(qsizetype(at_), 4);
        at_ += 4;
        return t;
    }
    void skip(qint64 n)
    {
        if (!left(n))
            ok_ = false;
        else
            at_ += n;
    }

private:
    const QByteArray& bytes_;
    qint64 at_, end_;
    bool ok_ = true;
};

struct Box {
    QByteArray type;
    qint64 body = 0; // offset of the content
    qint64 end = 0;
};

// One box's header at `at`, within `end`; nothing when it does not fit.
std::optional<Box> box_at(const QByteArray& bytes, qint64 at, qint64 end)
{
    // A 32-bit size and a four-letter type; size 1 means a 64-bit size follows the type, size 0
    // means the box runs to `end`.
    Cursor c(bytes, at, end);
    qint64 size = qint64(c.number(4));
    const QByteArray type = c.type();
    if (size == 1)
        size = qint64(c.number(8));
    else if (size == 0)
        size = end - at;
    // Refuses a size smaller than the header just read or running past `end`: a box claiming 4
    // bytes behind an 8-byte header fails.
    if (!c.ok() || size < c.at() - at || size > end - at)
        return std::nullopt;
    return Box{type, c.at(), at + size};
}

// The boxes in [at, end) of `bytes`, up to the first that does not fit;
// `whole` is cleared when one does not, or when there are more than `most`.
QList<Box> children(const QByteArray& bytes, qint64 at, qint64 end, qint64 most, bool& whole)
{
    QList<Box> out;
    while (at < end) {
        // The count is tested before reading, so once `most` boxes are read, any bytes left count
        // as a box that does not fit.
        const std::optional<Box> box = out.size() < most ? box_at(bytes, at, end) : std::nullopt;
        if (!box) {
            whole = false;
            break;
        }
        out << *box;
        // A box that fits is at least its 8-byte header long, so the loop always moves forward.
        at = box->end;
    }
    return out;
}

// The first children_of caps each list at four boxes per item allowed and reports a cut-short list
// in m.whole; pitm, iinf and iref pass a flag of their own, so their damage leaves `whole` as it
// is.
struct Reader {
    const QByteArray& b;
    qint64 max_items;
    HeifMeta& m;

    QList<Box> children_of(qint64 at, qint64 end)
    {
        return children(b, at, end, 4 * max_items, m.whole);
    }
    QList<Box> children_of(const Box& box) { return children_of(box.body, box.end); }

    void pitm(const Box& box)
    {
        Cursor c(b, box.body, box.end);
        // Version byte, then three flag bytes; version 0 stores 16-bit item ids.
        const int version = int(c.number(1));
        c.skip(3);
        const auto id = quint32(c.number(version == 0 ? 2 : 4));
        if (c.ok())
            m.primary = id;
    }

    void iinf(const Box& box)
    {
        Cursor c(b, box.body, box.end);
        const int version = int(c.number(1));
        c.skip(3);
        // The declared count is stored even when it is over the limit and no entry is read.
        m.info_count = qint64(c.number(version == 0 ? 2 : 4));
        if (m.info_count > max_items)
            return;
        bool ignored = true;
        for (const Box& infe : children(b, c.at(), box.end, 4 * max_items, ignored)) {
            if (infe.type != "infe")
                continue;
            Cursor e(b, infe.body, infe.end);
            const int v = int(e.number(1));
            e.skip(3);
            // Item info entries before version 2 hold no item type, so they are passed over.
            if (v < 2)
                continue;
            const auto id = quint32(e.number(v == 2 ? 2 : 4));
            e.skip(2); // protection index
            const QByteArray type = e.type();
            if (e.ok())
                m.item_types.insert(id, type);
        }
    }

    void iloc(const Box& box)
    {
        Cursor c(b, box.body, box.end);
        const int version = int(c.number(1));
        c.skip(3);
        const int sizes = int(c.number(2));
        // One nibble per field width in bytes: 0x4400 gives 4-byte offsets and lengths, no base
        // offset and no extent index.
        const int offset_size = sizes >> 12 & 15, length_size = sizes >> 8 & 15,
                  base_size = sizes >> 4 & 15;
        const int index_size = (version == 1 || version == 2) ? (sizes & 15) : 0;
        m.location_count = qint64(c.number(version < 2 ? 2 : 4));
        if (m.location_count > max_items)
            return;
        for (qint64 i = 0; i < m.location_count && c.ok(); ++i) {
            const auto id = quint32(c.number(version < 2 ? 2 : 4));
            HeifMeta::Location loc;
            // Only versions 1 and 2 carry a construction method, in the low four bits.
            if (version == 1 || version == 2)
                loc.method = int(c.number(2) & 15);
            c.skip(2); // data reference index
            loc.base = qint64(c.number(base_size));
            const int extents = int(c.number(2));
            // Extents of zero-width fields cost no bytes: their count alone
            // could make lists of gigabytes.
            m.extent_count += extents;
            // The total grows before the extents are read; past the limit the locations read so
            // far stay and the rest are dropped.
            if (m.extent_count > 4 * max_items)
                return;
            for (int k = 0; k < extents && c.ok(); ++k) {
                c.skip(index_size);
                HeifMeta::Extent e;
                e.offset = qint64(c.number(offset_size));
                e.length = qint64(c.number(length_size));
                loc.extents << e;
            }
            // A location cut short by the box's end is not stored.
            if (c.ok())
                m.locations.insert(id, loc);
        }
    }

    void iref(const Box& box)
    {
        Cursor c(b, box.body, box.end);
        const int version = int(c.number(1));
        c.skip(3);
        bool ignored = true;
        for (const Box& ref : children(b, c.at(), box.end, 4 * max_items, ignored)) {
            if (ref.type != "dimg" && ref.type != "auxl")
                continue;
            Cursor r(b, ref.body, ref.end);
            const auto from = quint32(r.number(version == 0 ? 2 : 4));
            const int n = int(r.number(2));
            QList<quint32> to;
            for (int i = 0; i < n && r.ok(); ++i)
                to << quint32(r.number(version == 0 ? 2 : 4));
            if (r.ok())
                (ref.type == "dimg" ? m.tiles : m.auxiliary_of).insert(from, to);
        }
    }

    void ipco(const Box& box)
    {
        for (const Box& p : children_of(box)) {
            // Every property adds one entry to each of the three lists, even one that is not an
            // ispe, hvcC or av1C, so the same index finds it in all of them.
            std::pair<quint32, quint32> size{0, 0}, coded{0, 0};
            if (p.type == "ispe") {
                Cursor c(b, p.body, p.end);
                c.skip(4);
                const auto w = quint32(c.number(4)), h = quint32(c.number(4));
                if (c.ok())
                    size = {w, h};
            } else if (p.type == "hvcC") {
                // A configuration whose coded size cannot be read keeps (0, 0).
                if (const auto s = hevc_coded_size(
                        b.mid(qsizetype(p.body), qsizetype(p.end - p.body))))
                    coded = {quint32(s->width()), quint32(s->height())};
            } else if (p.type == "av1C") {
                if (const auto s = av1_coded_size(b.mid(qsizetype(p.body), qsizetype(p.end - p.body))))
                    coded = {quint32(s->width()), quint32(s->height())};
            }
            m.property_types << p.type;
            m.ispe_by_index << size;
            m.coded_by_index << coded;
        }
    }

    // An item's properties may be listed in several ipma boxes.
    void ipma(const Box& box)
    {
        Cursor c(b, box.body, box.end);
        const int version = int(c.number(1));
        // Flag bit 0 selects 16-bit indexes over 8-bit ones; the top bit of each marks the
        // property essential and is masked off.
        const int flags = int(c.number(3));
        const qint64 entries = qint64(c.number(4));
        if (entries > max_items)
            m.whole = false;
        for (qint64 i = 0; i < entries && i <= max_items && c.ok(); ++i) {
            const auto id = quint32(c.number(version < 1 ? 2 : 4));
            const int n = int(c.number(1));
            QList<int> indexes;
            for (int k = 0; k < n && c.ok(); ++k)
                indexes << int((flags & 1) ? c.number(2) & 0x7FFF : c.number(1) & 0x7F);
            if (c.ok())
                m.properties[id] << indexes;
        }
        if (!c.ok())
            m.whole = false;
    }

    void iprp(const Box& box)
    {
        bool ipco_seen = false;
        for (const Box& part : children_of(box)) {
            // Only the first ipco counts: property indexes refer to it.
            if (part.type == "ipco" && !ipco_seen) {
                ipco_seen = true;
                ipco(part);
            } else if (part.type == "ipma") {
                ipma(part);
            }
        }
        // With no ipco the indexes cannot be resolved.
        if (!ipco_seen)
            m.whole = false;
    }
};

} // namespace

std::optional<bool> HeifMeta::primary_has_turn() const
{
    // Without a primary item or complete property tables the answer is unknown.
    if (!primary || !whole)
        return std::nullopt;
    for (const int index : properties.value(*primary)) {
        // Indexes start at 1 and 0 means no property: index 3 reads property_types[2], and 0 or
        // one past the list is skipped.
        if (index < 1 || index > property_types.size())
            continue;
        const QByteArray& type = property_types[index - 1];
        if (type == "irot" || type == "imir")
            return true;
    }
    return false;
}

std::optional<HeifMetaBox> find_heif_meta(const HeifReadAt& read_at, qint64 file_size)
{
    qint64 at = 0;
    // At most 1024 top-level boxes are walked; 16 bytes hold the longest header, one with a 64-bit
    // size.
    for (int n = 0; n < 1024 && at + 8 <= file_size; ++n) {
        const QByteArray head = read_at(at, 16);
        Cursor c(head, 0, head.size());
        qint64 size = qint64(c.number(4));
        const QByteArray type = c.type();
        if (size == 1)
            size = qint64(c.number(8));
        else if (size == 0)
            size = file_size - at;
        // A short read at the file's end makes the cursor fail here too.
        if (!c.ok() || size < c.at() || size > file_size - at)
            return std::nullopt;
        if (type == "meta")
            return HeifMetaBox{at + c.at(), size - c.at()};
        at += size;
    }
    return std::nullopt;
}

HeifMeta parse_heif_meta(const QByteArray& meta, qint64 meta_at, qint64 max_items)
{
    HeifMeta m;
    // Starts true; only the table readers clear it.
    m.whole = true;
    Reader r{meta, max_items, m};
    bool iprp_seen = false;
    // Past the full box header.
    for (const Box& box : r.children_of(4, meta.size())) {
        if (box.type == "pitm") {
            r.pitm(box);
        } else if (box.type == "iinf") {
            r.iinf(box);
        } else if (box.type == "iloc") {
            r.iloc(box);
        } else if (box.type == "iref") {
            r.iref(box);
        } else if (box.type == "iprp" && !iprp_seen) {
            iprp_seen = true;
            r.iprp(box);
        } else if (box.type == "idat") {
            // Box offsets are relative to the meta content, so adding meta_at gives file offsets.
            m.idat_at = meta_at + box.body;
            m.idat_end = meta_at + box.end;
        }
    }
    if (!iprp_seen)
        m.whole = false;
    return m;
}

std::optional<bool> heif_primary_has_turn(const HeifReadAt& read, qint64 file_size)
{
    const std::optional<HeifMetaBox> box = find_heif_meta(read, file_size);
    if (!box || box->size > kMaxHeifMetaBytes)
        return std::nullopt;
    const QByteArray meta = read(box->at, box->size);
    // A short read gives up rather than parse part of the box.
    if (meta.size() != box->size)
        return std::nullopt;
    return parse_heif_meta(meta, box->at, 4096).primary_has_turn();
}

} // namespace Function
