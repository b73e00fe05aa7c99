#include "engine/codec/heif_container_check.h"

#include "engine/base/engine_error.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace Function {

namespace {

// Big-endian fields of a box, read without ever passing its end.
class Cursor {
public:
    Cursor(const QByteArray& bytes, qint64 at, qint64 end) : bytes_(bytes), at_(at), end_(end) {}
    bool ok() const { return ok_; }
    qint64 at() const { return at_; }
    qint64 end() const { return end_; }
    bool left(qint64 n) const { return ok_ && n >= 0 && at_ + n <= end_; }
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

// The boxes in [at, end) of `bytes`; stops at the first that does not fit.
QList<Box> children(const QByteArray& bytes, qint64 at, qint64 end)
{
    QList<Box> out;
    while (at + 8 <= end && out.size() < 4 * kMaxHeifItems) {
        Cursor c(bytes, at, end);
        qint64 size = qint64(c.number(4));
        const QByteArray type = c.type();
        if (size == 1)
            size = qint64(c.number(8));
        else if (size == 0)
            size = end - at;
        if (!c.ok() || size < c.at() - at || at + size > end)
            break;
        out << Box{type, c.at(), at + size};
        at += size;
    }
    return out;
}

struct Extent {
    qint64 offset = 0;
    qint64 length = 0;
};

struct Location {
    int method = 0; // 0: file, 1: idat
    qint64 base = 0;
    QList<Extent> extents;
};

struct Meta {
    quint32 primary = 0;
    qint64 item_count = 0;
    QHash<quint32, QByteArray> item_types;
    QHash<quint32, Location> locations;
    QHash<quint32, QList<quint32>> tiles; // grid item -> its dimg references
    QList<std::pair<quint32, quint32>>
        ispe_by_index; // ipco property index (from 1) -> size, (0, 0) if not ispe
    QHash<quint32, QList<int>> properties; // item -> property indexes
    qint64 idat_at = -1, idat_end = -1;
};

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw EngineError(QStringLiteral("%1: %2").arg(path, why));
}

void read_iinf(const QByteArray& b, const Box& box, Meta& m, const QString& path)
{
    Cursor c(b, box.body, box.end);
    const int version = int(c.number(1));
    c.skip(3);
    m.item_count = qint64(c.number(version == 0 ? 2 : 4));
    if (m.item_count > kMaxHeifItems)
        refuse(
            path,
            QStringLiteral("the HEIF holds %1 items, more than the %2 a camera's file comes near")
                .arg(m.item_count)
                .arg(kMaxHeifItems));
    for (const Box& infe : children(b, c.at(), box.end)) {
        if (infe.type != "infe")
            continue;
        Cursor e(b, infe.body, infe.end);
        const int v = int(e.number(1));
        e.skip(3);
        if (v < 2)
            continue;
        const quint32 id = quint32(e.number(v == 2 ? 2 : 4));
        e.skip(2); // protection index
        const QByteArray type = e.type();
        if (e.ok())
            m.item_types.insert(id, type);
    }
}

void read_iloc(const QByteArray& b, const Box& box, Meta& m, const QString& path)
{
    Cursor c(b, box.body, box.end);
    const int version = int(c.number(1));
    c.skip(3);
    const int sizes = int(c.number(2));
    const int offset_size = sizes >> 12 & 15, length_size = sizes >> 8 & 15,
              base_size = sizes >> 4 & 15;
    const int index_size = (version == 1 || version == 2) ? (sizes & 15) : 0;
    const qint64 count = qint64(c.number(version < 2 ? 2 : 4));
    if (count > kMaxHeifItems)
        refuse(
            path,
            QStringLiteral("the HEIF holds %1 items, more than the %2 a camera's file comes near")
                .arg(count)
                .arg(kMaxHeifItems));
    for (qint64 i = 0; i < count && c.ok(); ++i) {
        const quint32 id = quint32(c.number(version < 2 ? 2 : 4));
        Location loc;
        if (version == 1 || version == 2)
            loc.method = int(c.number(2) & 15);
        c.skip(2); // data reference index
        loc.base = qint64(c.number(base_size));
        const int extents = int(c.number(2));
        for (int k = 0; k < extents && c.ok(); ++k) {
            c.skip(index_size);
            Extent e;
            e.offset = qint64(c.number(offset_size));
            e.length = qint64(c.number(length_size));
            loc.extents << e;
        }
        if (c.ok())
            m.locations.insert(id, loc);
    }
}

void read_iref(const QByteArray& b, const Box& box, Meta& m)
{
    Cursor c(b, box.body, box.end);
    const int version = int(c.number(1));
    c.skip(3);
    for (const Box& ref : children(b, c.at(), box.end)) {
        if (ref.type != "dimg")
            continue;
        Cursor r(b, ref.body, ref.end);
        const quint32 from = quint32(r.number(version == 0 ? 2 : 4));
        const int n = int(r.number(2));
        QList<quint32> to;
        for (int i = 0; i < n && r.ok(); ++i)
            to << quint32(r.number(version == 0 ? 2 : 4));
        if (r.ok())
            m.tiles.insert(from, to);
    }
}

void read_iprp(const QByteArray& b, const Box& box, Meta& m)
{
    for (const Box& part : children(b, box.body, box.end)) {
        if (part.type == "ipco") {
            for (const Box& p : children(b, part.body, part.end)) {
                std::pair<quint32, quint32> size{0, 0};
                if (p.type == "ispe") {
                    Cursor c(b, p.body, p.end);
                    c.skip(4);
                    const quint32 w = quint32(c.number(4)), h = quint32(c.number(4));
                    if (c.ok())
                        size = {w, h};
                }
                m.ispe_by_index << size;
            }
        } else if (part.type == "ipma") {
            Cursor c(b, part.body, part.end);
            const int version = int(c.number(1));
            const int flags = int(c.number(3));
            const qint64 entries = qint64(c.number(4));
            for (qint64 i = 0; i < entries && i <= kMaxHeifItems && c.ok(); ++i) {
                const quint32 id = quint32(c.number(version < 1 ? 2 : 4));
                const int n = int(c.number(1));
                QList<int> indexes;
                for (int k = 0; k < n && c.ok(); ++k)
                    indexes << int((flags & 1) ? c.number(2) & 0x7FFF : c.number(1) & 0x7F);
                if (c.ok())
                    m.properties.insert(id, indexes);
            }
        }
    }
}

std::optional<std::pair<quint32, quint32>> ispe_of(const Meta& m, quint32 id)
{
    for (const int index : m.properties.value(id))
        if (index >= 1 && index <= m.ispe_by_index.size() && m.ispe_by_index[index - 1].first > 0)
            return m.ispe_by_index[index - 1];
    return std::nullopt;
}

// Bytes of coded data the items' extents hold in the file, each extent
// counted once: tiles may all point at the same data.
qint64 coded_bytes(const Meta& m, const QList<quint32>& ids, qint64 file_size)
{
    QSet<std::pair<qint64, qint64>> seen;
    qint64 total = 0;
    for (const quint32 id : ids) {
        const auto loc = m.locations.constFind(id);
        if (loc == m.locations.constEnd())
            continue;
        for (const Extent& e : loc->extents) {
            const qint64 start = loc->base + e.offset;
            const qint64 length = std::max<qint64>(
                0, std::min(e.length == 0 ? file_size - start : e.length, file_size - start));
            if (!seen.contains({start, length})) {
                seen.insert({start, length});
                total += length;
            }
        }
    }
    return total;
}

QByteArray item_data(const Meta& m, const QByteArray& meta, qint64 meta_at,
                     const HeifReadAt& read_at, quint32 id, qint64 limit)
{
    const auto loc = m.locations.constFind(id);
    if (loc == m.locations.constEnd() || loc->extents.isEmpty())
        return {};
    const Extent& e = loc->extents.first();
    const qint64 length = std::min<qint64>(e.length == 0 ? limit : e.length, limit);
    if (loc->method == 1) {
        if (m.idat_at < 0)
            return {};
        const qint64 at = m.idat_at + loc->base + e.offset;
        if (at < m.idat_at || at + length > m.idat_end)
            return {};
        return meta.mid(qsizetype(at - meta_at), qsizetype(length));
    }
    if (loc->method != 0)
        return {};
    return read_at(loc->base + e.offset, length);
}

void check_grid(const Meta& m, const QByteArray& descriptor, quint32 grid, qint64 file_size,
                const QString& path)
{
    Cursor c(descriptor, 0, descriptor.size());
    c.skip(1);
    const int flags = int(c.number(1));
    const qint64 rows = qint64(c.number(1)) + 1, columns = qint64(c.number(1)) + 1;
    const int field = (flags & 1) ? 4 : 2;
    const qint64 width = qint64(c.number(field)), height = qint64(c.number(field));
    if (!c.ok())
        return;
    const QList<quint32> tiles = m.tiles.value(grid);
    if (tiles.size() != rows * columns)
        return; // libheif reports that itself
    std::optional<std::pair<quint32, quint32>> tile;
    qint64 tile_pixels = 0;
    for (const quint32 id : tiles) {
        const auto size = ispe_of(m, id);
        if (!size)
            return;
        if (tile && *size != *tile)
            refuse(path, QStringLiteral("damaged HEIF: the tiles of its grid differ in size"));
        tile = size;
        tile_pixels += qint64(size->first) * size->second;
    }
    const qint64 tile_bytes = coded_bytes(m, tiles, file_size);
    if (!tile)
        return;
    const qint64 tw = tile->first, th = tile->second;
    if (columns * tw < width || rows * th < height || (columns - 1) * tw >= width ||
        (rows - 1) * th >= height)
        refuse(path,
               QStringLiteral(
                   "damaged HEIF: its grid of %1 x %2 tiles of %3 x %4 pixels does not match its "
                   "declared %5 x %6 pixels")
                   .arg(columns)
                   .arg(rows)
                   .arg(tw)
                   .arg(th)
                   .arg(width)
                   .arg(height));
    if (tile_bytes < tile_pixels / (qint64(1) << 20) * kMinHeifBytesPerMegapixel)
        refuse(
            path,
            QStringLiteral(
                "damaged HEIF: its tiles claim %1 pixels, more than their %2 bytes of coded data "
                "can hold")
                .arg(tile_pixels)
                .arg(tile_bytes));
}

} // namespace

void check_heif_container(const HeifReadAt& read_at, qint64 file_size, const QString& path)
{
    // The meta box among the top-level boxes.
    qint64 at = 0;
    std::optional<Box> meta_box;
    for (int n = 0; n < 1024 && at + 8 <= file_size; ++n) {
        const QByteArray head = read_at(at, 16);
        Cursor c(head, 0, head.size());
        qint64 size = qint64(c.number(4));
        const QByteArray type = c.type();
        if (size == 1)
            size = qint64(c.number(8));
        else if (size == 0)
            size = file_size - at;
        if (!c.ok() || size < c.at() || at + size > file_size)
            return;
        if (type == "meta") {
            meta_box = Box{type, at + c.at(), at + size};
            break;
        }
        at += size;
    }
    if (!meta_box)
        return;
    const qint64 meta_at = meta_box->body;
    const qint64 meta_size = meta_box->end - meta_at;
    if (meta_size > kMaxHeifMetaBytes)
        refuse(path,
               QStringLiteral("the HEIF's item tables take %1 MiB, far more than a camera's file")
                   .arg(meta_size >> 20));
    const QByteArray meta = read_at(meta_at, meta_size);
    if (meta.size() != meta_size)
        return;
    // Offsets below are the file's: the bytes stand at meta_at.
    const QByteArray& b = meta;
    Meta m;
    for (const Box& box : children(b, 4, b.size())) { // past the full box header
        if (box.type == "pitm") {
            Cursor c(b, box.body, box.end);
            const int version = int(c.number(1));
            c.skip(3);
            m.primary = quint32(c.number(version == 0 ? 2 : 4));
        } else if (box.type == "iinf") {
            read_iinf(b, box, m, path);
        } else if (box.type == "iloc") {
            read_iloc(b, box, m, path);
        } else if (box.type == "iref") {
            read_iref(b, box, m);
        } else if (box.type == "iprp") {
            read_iprp(b, box, m);
        } else if (box.type == "idat") {
            m.idat_at = meta_at + box.body;
            m.idat_end = meta_at + box.end;
        }
    }
    if (m.primary == 0)
        return;
    const QByteArray type = m.item_types.value(m.primary);
    if (type == "grid") {
        const QByteArray descriptor = item_data(m, meta, meta_at, read_at, m.primary, 12);
        check_grid(m, descriptor, m.primary, file_size, path);
    }
}

} // namespace Function
