#include "engine/codec/heif_container_check.h"

#include "engine/base/engine_error.h"
#include "engine/codec/av1_sequence.h"
#include "engine/codec/hevc_sps.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <optional>

namespace Function {

namespace {

// Big-endian fields of a descriptor, read without ever passing its end.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    quint64 number(int bytes)
    {
        if (!ok_ || at_ + bytes > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | quint8(bytes_[at_ + i]);
        at_ += bytes;
        return v;
    }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

using Meta = HeifMeta;

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw EngineError(QStringLiteral("%1: %2").arg(path, why));
}

void check_item_count(qint64 count, const QString& path)
{
    if (count > kMaxHeifItems)
        refuse(
            path,
            QStringLiteral("the HEIF holds %1 items, more than the %2 a camera's file comes near")
                .arg(count)
                .arg(kMaxHeifItems));
}

// The first of an item's properties `by_index` gives a size for.
std::optional<std::pair<quint32, quint32>>
size_of(const Meta& m, const QList<std::pair<quint32, quint32>>& by_index, quint32 id)
{
    for (const int index : m.properties.value(id))
        if (index >= 1 && index <= by_index.size() && by_index[index - 1].first > 0)
            return by_index[index - 1];
    return std::nullopt;
}

void check_tile_count(qint64 count, const QString& path)
{
    if (count > kMaxHeifGridTiles)
        refuse(
            path,
            QStringLiteral(
                "the HEIF's photo is made of %1 tiles, more than the %2 a camera's file comes near")
                .arg(count)
                .arg(kMaxHeifGridTiles));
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
        for (const HeifMeta::Extent& e : loc->extents) {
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
    const HeifMeta::Extent& e = loc->extents.first();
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

// An AV1 item's data begins with its sequence header (after a temporal
// delimiter at most) when its av1C carries none, an HEVC item's with its
// parameter sets when its hvcC holds none: a few hundred bytes hold them.
constexpr qint64 kSequencePrefix = 1024;

// The pixels an item's coded data holds, from its decoder configuration or
// from the start of its data.
std::optional<std::pair<quint32, quint32>> coded_size(const Meta& m, const QByteArray& meta,
                                                      qint64 meta_at, const HeifReadAt& read_at,
                                                      quint32 id)
{
    if (const auto coded = size_of(m, m.coded_by_index, id))
        return coded;
    const QByteArray type = m.item_types.value(id);
    if (type != "av01" && type != "hvc1")
        return std::nullopt;
    const QByteArray start = item_data(m, meta, meta_at, read_at, id, kSequencePrefix);
    const auto s = type == "av01" ? av1_obus_size(start) : hevc_stream_size(start);
    if (!s)
        return std::nullopt;
    return std::pair{quint32(s->width()), quint32(s->height())};
}

void check_grid(const Meta& m, const QByteArray& descriptor, quint32 grid, qint64 file_size,
                const QString& path)
{
    Cursor c(descriptor);
    c.number(1); // version
    const int flags = int(c.number(1));
    const qint64 rows = qint64(c.number(1)) + 1, columns = qint64(c.number(1)) + 1;
    const int field = (flags & 1) ? 4 : 2;
    const qint64 width = qint64(c.number(field)), height = qint64(c.number(field));
    if (!c.ok())
        return;
    check_tile_count(rows * columns, path);
    const QList<quint32> tiles = m.tiles.value(grid);
    if (tiles.size() != rows * columns)
        return; // libheif reports that itself
    std::optional<std::pair<quint32, quint32>> tile;
    qint64 tile_pixels = 0;
    for (const quint32 id : tiles) {
        const auto size = size_of(m, m.ispe_by_index, id);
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

qint64 padded(qint64 side)
{
    return (side + kHevcLargestBlock - 1) / kHevcLargestBlock * kHevcLargestBlock;
}

// The images libheif decodes for the photo: the primary, the tiles it is
// made of, and the auxiliary images (alpha) that serve either.
QList<quint32> decoded_items(const Meta& m)
{
    QList<quint32> out{*m.primary};
    out << m.tiles.value(*m.primary);
    QList<quint32> served = out;
    QList<quint32> aux;
    for (auto it = m.auxiliary_of.cbegin(); it != m.auxiliary_of.cend(); ++it)
        for (const quint32 id : it.value())
            if (served.contains(id)) {
                aux << it.key();
                break;
            }
    std::sort(aux.begin(), aux.end());
    for (const quint32 id : aux)
        out << id << m.tiles.value(id);
    QList<quint32> unique;
    QSet<quint32> seen;
    for (const quint32 id : out)
        if (!seen.contains(id)) {
            seen.insert(id);
            unique << id;
        }
    return unique;
}

// Whether a picture coded at `coded` may be shown at `declared`: the same
// size, padded out to whole blocks at most.
bool codes(std::pair<quint32, quint32> coded, std::pair<quint32, quint32> declared)
{
    return coded.first >= declared.first && coded.second >= declared.second &&
        coded.first <= padded(declared.first) && coded.second <= padded(declared.second);
}

// The size each picture libheif decodes for the photo is coded at, against
// the size it declares. A grid's tile may be coded larger (cropped to it),
// never smaller. An HEVC decoder allocates the picture its sequence
// parameter set codes, whatever the container says: that size must be the
// declared one, padded to whole blocks at most; some writers declare a
// turned image's size after the turn, the same pixels either way.
void check_coded_sizes(const Meta& m, const QByteArray& meta, qint64 meta_at,
                       const HeifReadAt& read_at, const QString& path)
{
    const bool grid = m.item_types.value(*m.primary) == "grid";
    const QList<quint32> grid_tiles = grid ? m.tiles.value(*m.primary) : QList<quint32>();
    for (const quint32 id : decoded_items(m)) {
        const bool tile = grid_tiles.contains(id), hevc = m.item_types.value(id) == "hvc1";
        if (!tile && !hevc)
            continue;
        const auto size = size_of(m, m.ispe_by_index, id);
        if (!size)
            continue;
        const auto coded = coded_size(m, meta, meta_at, read_at, id);
        if (!coded)
            continue;
        const auto refuse_sizes = [&](const QString& text) {
            refuse(path,
                   text.arg(size->first).arg(size->second).arg(coded->first).arg(coded->second));
        };
        if (tile && (coded->first < size->first || coded->second < size->second))
            refuse_sizes(QStringLiteral("damaged HEIF: its tiles claim %1 x %2 pixels, but their "
                                        "coded data holds %3 x %4"));
        if (hevc && !codes(*coded, *size) && !codes(*coded, {size->second, size->first}))
            refuse_sizes(QStringLiteral("damaged HEIF: an image declares %1 x %2 pixels, but its "
                                        "coded data is %3 x %4"));
    }
}

} // namespace

void check_heif_container(const HeifReadAt& read_at, qint64 file_size, const QString& path)
{
    const std::optional<HeifMetaBox> box = find_heif_meta(read_at, file_size);
    if (!box)
        return;
    if (box->size > kMaxHeifMetaBytes)
        refuse(path,
               QStringLiteral("the HEIF's item tables take %1 MiB, far more than a camera's file")
                   .arg(box->size >> 20));
    const QByteArray meta = read_at(box->at, box->size);
    if (meta.size() != box->size)
        return;
    const Meta m = parse_heif_meta(meta, box->at, kMaxHeifItems);
    check_item_count(m.info_count, path);
    check_item_count(m.location_count, path);
    if (m.extent_count > kMaxHeifExtents)
        refuse(path,
               QStringLiteral("damaged HEIF: its items are said to lie in more than %1 pieces, "
                              "far more than a camera's file has")
                   .arg(kMaxHeifExtents));
    if (!m.primary)
        return;
    // A grid or an overlay: libheif decodes every image it names, however
    // often one is named.
    check_tile_count(m.tiles.value(*m.primary).size(), path);
    // What the coded data holds is the surer witness: it comes before what
    // the grid's sizes imply.
    check_coded_sizes(m, meta, box->at, read_at, path);
    if (m.item_types.value(*m.primary) == "grid") {
        const QByteArray descriptor = item_data(m, meta, box->at, read_at, *m.primary, 12);
        check_grid(m, descriptor, *m.primary, file_size, path);
    }
}

} // namespace Function
