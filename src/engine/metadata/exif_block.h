#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "engine/metadata/tiff_patch.h"

#include <memory>
#include <optional>

namespace Function {

// The EXIF block that goes into a rendered photo: the source's block with its
// Artist entry marked and, for a photo whose pixels were turned upright, its
// orientation and pixel size brought in line. The source's bytes are patched
// where they lie, so maker notes and every other offset stay valid; only a
// block that cannot be patched is re-encoded by Exiv2.
class ExifBlock {
public:
    // `tiff` is the APP1 payload after "Exif\0\0". An empty or unreadable
    // block gives a new, empty one. `file` names the source in errors.
    ExifBlock(const QByteArray& tiff, const QString& file);
    ~ExifBlock();

    // Orientation entry of the primary image directory: 1 to 8, or 1 when
    // absent or out of range.
    int orientation() const;

    // Appends " ; Quillmark" to the Artist entry (decoded as UTF-8); a
    // missing entry counts as empty. An artist whose bytes are not UTF-8 is
    // left as it is. Returns whether the entry was changed.
    bool mark_artist();

    // For pixels written upright: Orientation 1 and the pixel size given.
    void set_upright(QSize pixels);

    // The pixel size entries, where the block has them, say `pixels`: the
    // written picture's size, not the source's.
    void set_pixel_size(QSize pixels);

    // Adds what a JPEG's Exif block must hold and lacks (the Exif and
    // FlashPix versions, the components, the colour space, the pixel size,
    // the chroma siting), as for a block a HEIF carried. The Exif version
    // is raised to the least that holds every tag present. `icc` tells
    // whether a colour profile goes with the picture.
    void add_jpeg_entries(QSize pixels, bool icc);

    // A maker note's pointer to a preview outside the block (its bytes were
    // never carried into the block) is cleared.
    void clear_stray_pointers();

    // Where the block holds a thumbnail (a JPEG, or strips of pixels), the
    // serialised block leaves it out and keeps room for a new JPEG one
    // instead, made once the picture is whole: thumbnail_slot() tells where.
    // Returns whether it does; a block without a thumbnail keeps none.
    bool renew_thumbnail();
    // The room the last serialize() kept for the new thumbnail; none when
    // it kept none (no thumbnail to renew, or no room left in the segment).
    std::optional<ThumbnailSlot> thumbnail_slot() const;

    // For a block made here (the source had none, or one that could not be
    // loaded): the resolution entries that every primary directory should
    // have, at the output's JFIF density in dots per inch. A loaded block
    // keeps its own.
    void set_new_block_density(int dpi_x, int dpi_y);

    // Leaves the GPS directory out: its pointer goes, its bytes are blanked.
    void strip_gps();

    // Serialises the block. One that does not fit a JPEG APP1 segment loses
    // its embedded thumbnail (or some of the room for a new one, then all),
    // then its maker note; if it still does not fit, this throws.
    QByteArray serialize() const;

    // Whether the last serialize() patched the source's bytes (rather than
    // re-encoding the whole block).
    bool patched() const;

    static const QString& mark();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace Function
