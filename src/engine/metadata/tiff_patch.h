#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Function {

// One entry of a directory with a value of at most four bytes: a SHORT or
// LONG `number`, or UNDEFINED `bytes`.
struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 3;
    uint32_t number = 0;
    QByteArray bytes;
};

// The few changes a rendered photo's EXIF block needs, made on the source's
// own bytes. Nothing that need not move moves, so every offset inside the
// block (maker notes, thumbnail, private directories) stays valid.
struct TiffEdits {
    // New Artist value (UTF-8, without the terminating NUL), if any.
    std::optional<QByteArray> artist;
    // Orientation 1 and these pixel dimensions, where the entries exist.
    std::optional<QSize> upright;
    // These pixel dimensions, where the entries exist.
    std::optional<QSize> pixels;
    // Entries set in the primary directory and in the Exif directory: a
    // value of at most four bytes, written in place where the tag is there
    // with a value of that size, added in tag order where it is missing (the
    // Exif directory is made where the block has none).
    std::vector<TiffEntry> primary_entries;
    std::vector<TiffEntry> exif_entries;
    // Pointer pairs (offset and length tags) of a maker note that is a bare
    // directory with offsets from the block's start, cleared to zero where
    // they point at bytes outside the block.
    std::vector<std::pair<uint16_t, uint16_t>> maker_note_pointers;
    // The GPS directory and its values blanked, its pointer removed.
    bool strip_gps = false;
    // Room for a new JPEG thumbnail of at most this many bytes, written
    // once the picture is whole (ThumbnailSlot); the old thumbnail goes.
    std::optional<int> thumbnail_room;
    // Room for a block at the size limit, taken only where the embedded
    // thumbnail's image ends the block (zero padding aside), so that nothing
    // else moves: the padding after it, or the thumbnail as well.
    enum class Room { Keep, TrimPadding, DropThumbnail };
    Room room = Room::Keep;
};

// Where the new thumbnail of a patched block goes, as offsets into the
// block. Until it is filled, its directory says the thumbnail is empty.
struct ThumbnailSlot {
    qint64 data_at = 0; // the reserved bytes, zero until filled
    int room = 0; // their count
    qint64 length_at = 0; // the LONG value of JPEGInterchangeFormatLength
    qint64 link_at = 0; // the LONG that links the thumbnail's directory
    bool little_endian = true;
    // A LONG value as the block writes it.
    QByteArray long_bytes(uint32_t value) const;
};

// Applies `edits` to the TIFF block `tiff`:
// - Orientation and pixel dimensions are rewritten inside their entries;
// - an Artist value that fits the old value's room is written there, one that
//   does not is appended at the end of the block with the entry pointing to
//   it; a missing Artist entry goes into a copy of the primary directory
//   appended at the end, with the header pointing to the copy;
// - the GPS pointer is taken out of the primary directory in place;
// - room for a new thumbnail: the old thumbnail's image (JPEG or strips)
//   is cut off where it ends the block, and a new directory for a JPEG
//   thumbnail, as cameras write it, is appended after everything else,
//   with the room behind it; `slot` tells where;
// - on request, the zero padding after a thumbnail that ends the block is
//   cut off, or the thumbnail too, with the link to its directory cleared.
// Returns nothing when the block's structure is not sound enough to patch.
std::optional<QByteArray> patch_tiff(const QByteArray& tiff, const TiffEdits& edits,
                                     ThumbnailSlot* slot = nullptr);

} // namespace Function
