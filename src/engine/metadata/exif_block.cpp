#include "engine/metadata/exif_block.h"

#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/metadata/exiv2_support.h"
#include "engine/metadata/tiff_patch.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstring>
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

void ExifBlock::set_pixel_size(QSize pixels)
{
    with_exiv2_errors(d_->file, [&] {
        for (const auto& [key, value] : {std::pair{"Exif.Photo.PixelXDimension", pixels.width()},
                                         std::pair{"Exif.Photo.PixelYDimension", pixels.height()}})
            if (d_->data.findKey(Exiv2::ExifKey(key)) != d_->data.end())
                d_->data[key] = uint32_t(value);
        d_->edits.pixels = pixels;
    });
}

namespace {

// The Exif version that first defined each of the newer tags.
QByteArray version_of_tag(uint16_t tag)
{
    if ((tag >= 0x8830 && tag <= 0x8835) || (tag >= 0xA430 && tag <= 0xA435) || tag == 0xA500)
        return "0230"; // sensitivity kinds, owner and serial numbers, lens, gamma
    if ((tag >= 0x9010 && tag <= 0x9012) || (tag >= 0x9400 && tag <= 0x9405))
        return "0231"; // time offsets, ambient conditions
    if (tag >= 0xA460 && tag <= 0xA462)
        return "0232"; // composite images
    return "0220";
}

QByteArray undefined_bytes(const Exiv2::Exifdatum& e)
{
    std::vector<Exiv2::byte> b(e.size());
    if (!b.empty())
        e.copy(b.data(), Exiv2::littleEndian);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

} // namespace

void ExifBlock::add_jpeg_entries(QSize pixels, bool icc)
{
    constexpr uint16_t kShort = 3, kLong = 4, kUndefined = 7;
    with_exiv2_errors(d_->file, [&] {
        Exiv2::ExifData& data = d_->data;
        const auto has = [&](const char* key) {
            return data.findKey(Exiv2::ExifKey(key)) != data.end();
        };
        const auto put_bytes = [&](const char* key, uint16_t tag, const QByteArray& bytes) {
            Exiv2::DataValue v(Exiv2::undefined);
            v.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
            data[key] = v;
            d_->edits.exif_entries.push_back({tag, kUndefined, 0, bytes});
        };
        const auto put_number = [&](const char* key, uint16_t tag, uint16_t type, uint32_t value) {
            if (type == kShort)
                data[key] = uint16_t(value);
            else
                data[key] = value;
            (std::strncmp(key, "Exif.Image.", 11) == 0 ? d_->edits.primary_entries
                                                       : d_->edits.exif_entries)
                .push_back({tag, type, value, {}});
        };

        QByteArray needed = "0220";
        for (const Exiv2::Exifdatum& e : data)
            if (e.groupName() == "Photo")
                needed = std::max(needed, version_of_tag(e.tag()));
        const auto version = data.findKey(Exiv2::ExifKey("Exif.Photo.ExifVersion"));
        const QByteArray had = version == data.end() ? QByteArray() : undefined_bytes(*version);
        if (had.size() != 4 || had < needed)
            put_bytes("Exif.Photo.ExifVersion", 0x9000, needed);
        if (!has("Exif.Photo.ComponentsConfiguration"))
            put_bytes("Exif.Photo.ComponentsConfiguration", 0x9101, QByteArray("\1\2\3\0", 4));
        if (!has("Exif.Photo.FlashpixVersion"))
            put_bytes("Exif.Photo.FlashpixVersion", 0xA000, "0100");
        if (!has("Exif.Photo.ColorSpace")) // a profile's colours are not sRGB's
            put_number("Exif.Photo.ColorSpace", 0xA001, kShort, icc ? 0xFFFF : 1);
        put_number("Exif.Photo.PixelXDimension", 0xA002, kLong, uint32_t(pixels.width()));
        put_number("Exif.Photo.PixelYDimension", 0xA003, kLong, uint32_t(pixels.height()));
        if (!has("Exif.Image.YCbCrPositioning")) // libjpeg's chroma is centred
            put_number("Exif.Image.YCbCrPositioning", 0x0213, kShort, 1);
    });
}

void ExifBlock::clear_stray_pointers()
{
    // Maker notes that are a bare directory whose preview pointer counts
    // from the block's start.
    struct Pair {
        const char* offset;
        const char* length;
        uint16_t offset_tag, length_tag;
    };
    static const Pair kPairs[] = {
        {"Exif.Minolta.ThumbnailOffset", "Exif.Minolta.ThumbnailLength", 0x0088, 0x0089},
    };
    if (!d_->loaded)
        return;
    with_exiv2_errors(d_->file, [&] {
        for (const Pair& p : kPairs) {
            const auto offset = d_->data.findKey(Exiv2::ExifKey(p.offset));
            const auto length = d_->data.findKey(Exiv2::ExifKey(p.length));
            if (offset == d_->data.end() || length == d_->data.end())
                continue;
            d_->edits.maker_note_pointers.emplace_back(p.offset_tag, p.length_tag);
            const qint64 at = offset->count() == 1 ? qint64(offset->toLong(0)) : -1;
            const qint64 size = length->count() == 1 ? qint64(length->toLong(0)) : -1;
            if (at >= 0 && size >= 0 && at <= d_->original.size() && size <= d_->original.size() - at)
                continue;
            d_->data.erase(d_->data.findKey(Exiv2::ExifKey(p.offset)));
            d_->data.erase(d_->data.findKey(Exiv2::ExifKey(p.length)));
        }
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
