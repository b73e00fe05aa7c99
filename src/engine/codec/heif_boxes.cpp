/*
 * Finds the top-level "meta" box of a HEIF file by walking box headers through the read callback,
 * loads that box whole, then follows pitm to the primary item's ID and iprp to its ipco property
 * list and ipma associations, answering whether any property linked to that item is "irot" or
 * "imir". boxes_in splits a byte range into typed bodies and is reused at each level. Any bad
 * size, short read or too many boxes gives nothing rather than a guess.
 */
#include "engine/codec/heif_boxes.h"

#include <QList>

namespace Function {

namespace {

// Phones write a meta box of a few KB to a few hundred KB (grids, Exif
// item locations); more is not read.
constexpr int64_t kMaxMetaBytes = int64_t(16) << 20;
// Caps both the boxes one list may hold and the top-level boxes walked, so a file of many tiny
// boxes costs bounded work.
constexpr int kMaxBoxes = 4096;

// Joins `bytes` big-endian bytes at `at` without bounds checks, so callers check lengths first;
// bytes 00 00 01 02 read as 4 give 258.
uint32_t be(const QByteArray& b, int64_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | uchar(b[qsizetype(at + i)]);
    return v;
}

struct Box {
    QByteArray type;
    int64_t body = 0, length = 0; // the body's place and size
};

// The boxes laid one after another in `data` from `from` to `to`.
std::optional<QList<Box>> boxes_in(const QByteArray& data, int64_t from, int64_t to)
{
    QList<Box> out;
    while (from < to) {
        if (to - from < 8 || out.size() >= kMaxBoxes)
            return std::nullopt;
        uint64_t size = be(data, from, 4);
        int64_t header = 8;
        // Size 1 means a 64-bit size follows the type, making the header 16 bytes; size 0 means
        // the box runs to `to`.
        if (size == 1) {
            if (to - from < 16)
                return std::nullopt;
            size = (uint64_t(be(data, from + 8, 4)) << 32) | be(data, from + 12, 4);
            header = 16;
        } else if (size == 0) {
            size = uint64_t(to - from);
        }
        // A size below its own header or past `to` rejects the whole list, so later reads inside
        // any body stay within the range.
        if (size < uint64_t(header) || size > uint64_t(to - from))
            return std::nullopt;
        // Size 24 at offset 100 gives type at 104, body at 108, length 16, and the next box at
        // 124.
        out.push_back({data.mid(qsizetype(from + 4), 4), from + header, int64_t(size) - header});
        from += int64_t(size);
    }
    return out;
}

const Box* find(const QList<Box>& boxes, const char* type)
{
    for (const Box& b : boxes)
        if (b.type == type)
            return &b;
    return nullptr;
}

std::optional<bool> meta_has_turn(const QByteArray& meta)
{
    // A full box: version and flags before the children.
    const auto children = boxes_in(meta, 4, meta.size());
    if (!children)
        return std::nullopt;
    const Box* pitm = find(*children, "pitm");
    const Box* iprp = find(*children, "iprp");
    if (!pitm || !iprp || pitm->length < 6)
        return std::nullopt;
    // After four bytes of version and flags the item ID takes 4 bytes when the version is nonzero,
    // else 2; hence the 6 and 8 byte minimums.
    const bool long_id = meta[qsizetype(pitm->body)] != 0;
    if (long_id && pitm->length < 8)
        return std::nullopt;
    const uint32_t primary = be(meta, pitm->body + 4, long_id ? 4 : 2);

    const auto props = boxes_in(meta, iprp->body, iprp->body + iprp->length);
    if (!props)
        return std::nullopt;
    const Box* ipco = find(*props, "ipco");
    if (!ipco)
        return std::nullopt;
    const auto properties = boxes_in(meta, ipco->body, ipco->body + ipco->length);
    if (!properties)
        return std::nullopt;
    // An item's properties may be listed in several ipma boxes.
    for (const Box& ipma : *props) {
        if (ipma.type != "ipma")
            continue;
        int64_t at = ipma.body, end = ipma.body + ipma.length;
        if (end - at < 8)
            return std::nullopt;
        const int version = uchar(meta[qsizetype(at)]);
        // Flag bit 0 widens property indices to 2 bytes; the top bit of each index is masked off,
        // 0x7FFF or 0x7F.
        const bool wide_index = be(meta, at + 1, 3) & 1;
        const uint32_t entries = be(meta, at + 4, 4);
        at += 8;
        for (uint32_t i = 0; i < entries; ++i) {
            const int id_bytes = version < 1 ? 2 : 4;
            if (end - at < id_bytes + 1)
                return std::nullopt;
            const uint32_t item = be(meta, at, id_bytes);
            const int count = uchar(meta[qsizetype(at + id_bytes)]);
            at += id_bytes + 1;
            const int index_bytes = wide_index ? 2 : 1;
            // Checked for every entry, so other items' indices are still bounded and stepped over.
            if (end - at < int64_t(count) * index_bytes)
                return std::nullopt;
            for (int k = 0; k < count; ++k, at += index_bytes) {
                if (item != primary)
                    continue;
                const uint32_t index = be(meta, at, index_bytes) & (wide_index ? 0x7FFF : 0x7F);
                // Indices count ipco's children from 1; 0 names no property.
                if (index == 0 || index > uint32_t(properties->size()))
                    continue;
                const QByteArray& type = (*properties)[qsizetype(index - 1)].type;
                if (type == "irot" || type == "imir")
                    return true;
            }
        }
    }
    return false;
}

} // namespace

std::optional<bool> heif_primary_has_turn(const ReadAt& read, int64_t file_size)
{
    int64_t at = 0;
    // Only the 16-byte head of each top-level box is read; bodies other than meta are skipped by
    // their size.
    for (int n = 0; n < kMaxBoxes && file_size - at >= 8; ++n) {
        const QByteArray head = read(at, 16);
        if (head.size() < 8)
            return std::nullopt;
        uint64_t size = be(head, 0, 4);
        int64_t header = 8;
        if (size == 1) {
            if (head.size() < 16)
                return std::nullopt;
            size = (uint64_t(be(head, 8, 4)) << 32) | be(head, 12, 4);
            header = 16;
        } else if (size == 0) {
            size = uint64_t(file_size - at);
        }
        if (size < uint64_t(header) || size > uint64_t(file_size - at))
            return std::nullopt;
        if (head.mid(4, 4) == "meta") {
            const int64_t length = int64_t(size) - header;
            if (length > kMaxMetaBytes)
                return std::nullopt;
            const QByteArray meta = read(at + header, length);
            if (meta.size() != length)
                return std::nullopt;
            return meta_has_turn(meta);
        }
        at += int64_t(size);
    }
    return std::nullopt;
}

} // namespace Function
