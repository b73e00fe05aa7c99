#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace Function {

// Reads `length` bytes at `offset` of the file; fewer (or none) at its end
// or on an error.
using HeifReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

// The meta box holds the item tables only: far below this in any camera file.
constexpr qint64 kMaxHeifMetaBytes = qint64(16) << 20;

// Where the top-level "meta" box's content lies in the file.
struct HeifMetaBox {
    qint64 at = 0;
    qint64 size = 0;
};

// The first top-level meta box; nothing when there is none or the boxes
// before it cannot be walked.
std::optional<HeifMetaBox> find_heif_meta(const HeifReadAt& read_at, qint64 file_size);

// The item tables of a meta box, read once for the checks made before
// libheif parses the container. Each table is read as far as it goes:
// what a damaged box leaves out is missing here, and `whole` says whether
// the tables that tell an item's properties were read to their ends.
struct HeifMeta {
    struct Extent {
        qint64 offset = 0;
        qint64 length = 0;
    };
    struct Location {
        int method = 0; // 0: file, 1: idat
        qint64 base = 0;
        QList<Extent> extents;
    };

    std::optional<quint32> primary;
    // The counts the item info and location tables declare; past a limit
    // their entries are not read.
    qint64 info_count = 0;
    qint64 location_count = 0;
    // The extents the location table lists, counted as far as it is read:
    // past four for each item allowed it is read no further.
    qint64 extent_count = 0;
    QHash<quint32, QByteArray> item_types;
    QHash<quint32, Location> locations;
    QHash<quint32, QList<quint32>> tiles; // grid item -> its dimg references
    QHash<quint32, QList<quint32>> auxiliary_of; // auxl item -> the items it serves
    // By ipco property index (from 1): its type, and its size when an ispe.
    QList<QByteArray> property_types;
    QList<std::pair<quint32, quint32>> ispe_by_index; // (0, 0) if not an ispe
    // The size an hvcC's sequence parameter set or an av1C's sequence
    // header gives; (0, 0) if none.
    QList<std::pair<quint32, quint32>> coded_by_index;
    QHash<quint32, QList<int>> properties; // item -> property indexes
    qint64 idat_at = -1, idat_end = -1; // file offsets
    bool whole = false;

    // Whether the primary item carries a rotation ("irot") or mirror
    // ("imir") property; nothing when the tables do not say for sure.
    std::optional<bool> primary_has_turn() const;
};

// Reads the tables of a meta box whose content `meta` stands at `meta_at`
// in the file. Reads no more than `max_items` entries of a table.
HeifMeta parse_heif_meta(const QByteArray& meta, qint64 meta_at, qint64 max_items);

// Whether the primary item of a HEIF file of `file_size` bytes carries a
// rotation or mirror property. Nothing when the boxes cannot be read; a
// caller then takes the container as ruling.
std::optional<bool> heif_primary_has_turn(const HeifReadAt& read, qint64 file_size);

} // namespace Function
