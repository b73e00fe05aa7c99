#include "engine/metadata/exif_block.h"

#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/metadata/exiv2_support.h"
#include "engine/metadata/tiff_patch.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace Function {

struct ExifBlock::Impl {
    QString file;
    QByteArray original;
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    bool loaded = false;
    TiffEdits edits;
    bool renew_thumbnail = false;
    mutable bool patched = false;
    mutable std::optional<ThumbnailSlot> slot;
};

namespace {

const Exiv2::ExifKey& artist_key()
{
    static const Exiv2::ExifKey k("Exif.Image.Artist");
    return k;
}

} // namespace

const QString& ExifBlock::mark()
{
    static const QString m = QStringLiteral(" ; Quillmark");
    return m;
}

ExifBlock::ExifBlock(const QByteArray& tiff, const QString& file) : d_(std::make_unique<Impl>())
{
    d_->file = file;
    if (tiff.isEmpty())
        return;
    quiet_exiv2();
    // A block Exiv2 cannot load is replaced by a new one rather than copied
    // through: writing damaged metadata into a new file helps no one.
    try {
        d_->order = Exiv2::ExifParser::decode(d_->data, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                              uint32_t(tiff.size()));
        d_->original = tiff;
        d_->loaded = true;
    } catch (...) {
        d_->data.clear();
        d_->order = Exiv2::littleEndian;
    }
}

ExifBlock::~ExifBlock() = default;

int ExifBlock::orientation() const
{
    auto it = d_->data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (it == d_->data.end() || it->count() < 1)
        return 1;
    const long v = it->toLong(0);
    return (v >= 1 && v <= 8) ? int(v) : 1;
}

bool ExifBlock::mark_artist()
{
    return with_exiv2_errors(d_->file, [&] {
        QString old;
        auto it = d_->data.findKey(artist_key());
        if (it != d_->data.end()) {
            std::vector<Exiv2::byte> bytes(it->size());
            if (!bytes.empty())
                it->copy(bytes.data(), d_->order);
            while (!bytes.empty() && bytes.back() == 0)
                bytes.pop_back();
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            old = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            if (utf8.hasError())
                return false;
        }
        const QString marked = old + mark();
        d_->data[artist_key().key()] = marked.toStdString();
        d_->edits.artist = marked.toUtf8();
        return true;
    });
}

void ExifBlock::set_upright(QSize pixels)
{
    with_exiv2_errors(d_->file, [&] {
        d_->data["Exif.Image.Orientation"] = uint16_t(1);
        d_->data["Exif.Photo.PixelXDimension"] = uint32_t(pixels.width());
        d_->data["Exif.Photo.PixelYDimension"] = uint32_t(pixels.height());
        d_->edits.upright = pixels;
    });
}

void ExifBlock::set_new_block_density(int dpi_x, int dpi_y)
{
    if (d_->loaded)
        return;
    with_exiv2_errors(d_->file, [&] {
        d_->data["Exif.Image.XResolution"] = Exiv2::URational(uint32_t(std::max(dpi_x, 0)), 1);
        d_->data["Exif.Image.YResolution"] = Exiv2::URational(uint32_t(std::max(dpi_y, 0)), 1);
        d_->data["Exif.Image.ResolutionUnit"] = uint16_t(2); // inches
        d_->data["Exif.Image.YCbCrPositioning"] = uint16_t(1); // centred
    });
}

bool ExifBlock::renew_thumbnail()
{
    return with_exiv2_errors(d_->file, [&] {
        for (const char* key :
             {"Exif.Thumbnail.JPEGInterchangeFormat", "Exif.Thumbnail.StripOffsets"})
            if (d_->data.findKey(Exiv2::ExifKey(key)) != d_->data.end())
                d_->renew_thumbnail = true;
        return d_->renew_thumbnail;
    });
}

std::optional<ThumbnailSlot> ExifBlock::thumbnail_slot() const { return d_->slot; }

void ExifBlock::strip_gps()
{
    with_exiv2_errors(d_->file, [&] {
        for (auto it = d_->data.begin(); it != d_->data.end();) {
            if (it->groupName() == "GPSInfo" || it->key() == "Exif.Image.GPSTag")
                it = d_->data.erase(it);
            else
                ++it;
        }
        d_->edits.strip_gps = true;
    });
}

bool ExifBlock::patched() const
{
    return d_->patched;
}

namespace {

// Room for a thumbnail of 160 pixels: a camera's is some 4 to 10 KB; ours,
// a white frame for the most part, is smaller. Under the least, one is not
// worth its quality.
constexpr int kThumbnailRoom = 12 * 1024;
constexpr int kLeastThumbnailRoom = 3 * 1024;

// `tiff` patched with `edits` and room for a new thumbnail: as much of
// kThumbnailRoom as the segment leaves.
std::optional<QByteArray> with_thumbnail_room(const QByteArray& tiff, TiffEdits edits,
                                              ThumbnailSlot* slot)
{
    edits.thumbnail_room = kThumbnailRoom;
    std::optional<QByteArray> out = patch_tiff(tiff, edits, slot);
    if (out && out->size() > kMaxExifTiffBytes) {
        const qsizetype room = kThumbnailRoom - (out->size() - kMaxExifTiffBytes);
        if (room < kLeastThumbnailRoom)
            return std::nullopt;
        edits.thumbnail_room = int(room);
        out = patch_tiff(tiff, edits, slot);
    }
    if (!out || out->size() > kMaxExifTiffBytes)
        return std::nullopt;
    return out;
}

// Exiv2 squeezes a block that does not fit one APP1 segment by dropping
// large entries on its own. Large entries of the directories a JPEG keeps
// that are missing after encoding tell that it did.
bool squeezed(const Exiv2::ExifData& in, const QByteArray& out)
{
    Exiv2::ExifData back;
    Exiv2::ExifParser::decode(back, reinterpret_cast<const Exiv2::byte*>(out.constData()), uint32_t(out.size()));
    for (const Exiv2::Exifdatum& e : in) {
        const std::string g = e.groupName();
        if (e.size() <= 4096 || (g != "Image" && g != "Photo" && g != "GPSInfo" && g != "Iop"))
            continue;
        if (back.findKey(Exiv2::ExifKey(e.key())) == back.end())
            return true;
    }
    return false;
}

} // namespace

QByteArray ExifBlock::serialize() const
{
    d_->patched = false;
    d_->slot.reset();
    if (d_->loaded && d_->renew_thumbnail) {
        ThumbnailSlot slot;
        if (std::optional<QByteArray> out = with_thumbnail_room(d_->original, d_->edits, &slot)) {
            d_->patched = true;
            d_->slot = slot;
            return *out;
        }
    }
    if (d_->loaded) {
        // Too large once patched: padding after the thumbnail goes first,
        // then the thumbnail. One to be renewed is not kept as it was.
        using Room = TiffEdits::Room;
        const std::vector<Room> rooms = d_->renew_thumbnail
            ? std::vector{Room::DropThumbnail}
            : std::vector{Room::Keep, Room::TrimPadding, Room::DropThumbnail};
        for (const Room room : rooms) {
            TiffEdits edits = d_->edits;
            edits.room = room;
            if (std::optional<QByteArray> out = patch_tiff(d_->original, edits); out && out->size() <= kMaxExifTiffBytes) {
                d_->patched = true;
                return *out;
            }
        }
    }
    // A block that cannot be patched in place, or grows too large when
    // patched, is encoded anew from what Exiv2 loaded.
    return with_exiv2_errors(d_->file, [&]() -> QByteArray {
        auto encode = [&](const Exiv2::ExifData& data) {
            Exiv2::Blob blob;
            std::vector<Exiv2::byte> copy(d_->original.begin(), d_->original.end());
            const Exiv2::WriteMethod how = Exiv2::ExifParser::encode(
                blob, copy.empty() ? nullptr : copy.data(), uint32_t(copy.size()), d_->order, data);
            if (how == Exiv2::wmNonIntrusive)
                return QByteArray(reinterpret_cast<const char*>(copy.data()), qsizetype(copy.size()));
            return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        };
        // A thumbnail to be renewed goes, its room is added to what Exiv2
        // wrote, where the segment has it.
        const auto renewed = [&](const QByteArray& out) {
            ThumbnailSlot slot;
            std::optional<QByteArray> with_room = with_thumbnail_room(out, TiffEdits{}, &slot);
            if (with_room)
                d_->slot = slot;
            return with_room.value_or(out);
        };
        QByteArray out;
        if (!d_->renew_thumbnail) {
            out = encode(d_->data);
            if (out.size() <= kMaxExifTiffBytes && !squeezed(d_->data, out))
                return out;
        }
        // Too large for one segment: the embedded thumbnail goes first, then
        // the maker note (a HEIF's EXIF is not bound by a segment, and a long
        // maker note is what makes it large); nothing else is given up.
        Exiv2::ExifData slim = d_->data;
        Exiv2::ExifThumb(slim).erase();
        out = encode(slim);
        if (out.size() <= kMaxExifTiffBytes && !squeezed(slim, out))
            return d_->renew_thumbnail ? renewed(out) : out;
        for (auto it = slim.begin(); it != slim.end();) {
            const std::string group = it->groupName();
            if (it->key() == "Exif.Photo.MakerNote" || group == "MakerNote" ||
                Exiv2::ExifTags::isMakerGroup(group))
                it = slim.erase(it);
            else
                ++it;
        }
        out = encode(slim);
        if (out.size() > kMaxExifTiffBytes || squeezed(slim, out))
            throw EngineError(QStringLiteral("%1: the EXIF block is too large for a JPEG file").arg(d_->file));
        return d_->renew_thumbnail ? renewed(out) : out;
    });
}

} // namespace Function
