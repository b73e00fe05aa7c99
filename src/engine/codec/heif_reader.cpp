#include "engine/codec/heif_reader.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/image_buffer.h"
#include "engine/base/memory_budget.h"
#include "engine/base/quiet_stderr.h"
#include "engine/base/usable_cores.h"
#include "engine/codec/heif_meta.h"
#include "engine/codec/heif_container_check.h"
#include "engine/codec/hevc_decoder.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <thread>

#include <libheif/heif.h>

namespace Function {

namespace {

// Same bounds as the renderer's canvas: anything larger cannot be framed
// anyway. Below them the memory budget decides.
constexpr int kMaxSide = 65500;
constexpr qint64 kMaxPixels = qint64(1) << 30;
// libheif reads the whole of the coded data while it parses the boxes, even
// when only the metadata is asked for. Phones' files are a few MB, large
// panoramas a few hundred.
constexpr qint64 kMaxFileBytes = qint64(512) << 20;
// Exif items of real phones are a few tens of kilobytes.
constexpr size_t kMaxExifBytes = size_t(4) << 20;

constexpr const char* kStillBrands[] = {"heic", "heix", "heim", "heis", "mif1", "mif2", "avif"};
constexpr const char* kSequenceBrands[] = {"msf1", "hevc", "hevx", "hevm", "hevs", "avis"};

quint32 be32(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// The major and compatible brands of a leading "ftyp" box (as far as
// `head` holds it).
QList<QByteArrayView> brands(QByteArrayView head)
{
    QList<QByteArrayView> out;
    if (head.size() < 12 || head.sliced(4, 4) != QByteArrayView("ftyp"))
        return out;
    const qint64 box = be32(head.data());
    if (box < 16)
        return out;
    const qint64 end = std::min<qint64>(box, head.size());
    out << head.sliced(8, 4);
    for (qint64 at = 16; at + 4 <= end; at += 4)
        out << head.sliced(at, 4);
    return out;
}

template <size_t N>
bool has_any(const QList<QByteArrayView>& found, const char* const (&wanted)[N])
{
    for (const QByteArrayView b : found)
        for (const char* w : wanted)
            if (b == QByteArrayView(w, 4))
                return true;
    return false;
}

bool has_still_brand(const QList<QByteArrayView>& found)
{
    return has_any(found, kStillBrands);
}

bool has_sequence_brand(const QList<QByteArrayView>& found)
{
    return has_any(found, kSequenceBrands);
}

QString unreadable(const QString& path, const heif_error& e)
{
    // libheif's texts may end in a line break; an error is one line.
    return QStringLiteral("%1: not a readable HEIF: %2").arg(path, QString::fromUtf8(e.message).simplified());
}

// The Exif item starts with the offset of the TIFF header from the end of
// that field; some writers also keep the JPEG "Exif\0\0" prefix there.
QByteArray tiff_of_exif_item(const QByteArray& item)
{
    if (item.size() < 4)
        return {};
    const qint64 at = qint64(4) + be32(item.constData());
    if (at >= item.size())
        return {};
    QByteArray tiff = item.mid(at);
    if (tiff.startsWith(QByteArrayView("Exif\0\0", 6)))
        tiff.remove(0, 6);
    if (!tiff.startsWith("II*") && !tiff.startsWith("MM\0*"))
        return {};
    return tiff;
}

// libheif reads the boxes through these; the coded data of the pixels is
// skipped by seeking, so only the container and the items asked for are
// ever in memory.
int64_t device_position(void* user)
{
    return static_cast<QIODevice*>(user)->pos();
}

int device_read(void* data, size_t size, void* user)
{
    auto* in = static_cast<QIODevice*>(user);
    return in->read(static_cast<char*>(data), qint64(size)) == qint64(size) ? 0 : 1;
}

int device_seek(int64_t position, void* user)
{
    return static_cast<QIODevice*>(user)->seek(position) ? 0 : 1;
}

heif_reader_grow_status device_wait(int64_t target_size, void* user)
{
    return target_size <= static_cast<QIODevice*>(user)->size() ? heif_reader_grow_status_size_reached
                                                                  : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader kDeviceReader = {1, device_position, device_read, device_seek, device_wait};

} // namespace

bool looks_like_heif(QByteArrayView head)
{
    const QList<QByteArrayView> found = brands(head);
    return has_still_brand(found) || has_sequence_brand(found);
}

bool is_heif_file(const QString& path)
{
    // A pipe or device is never read here: it could block.
    std::unique_ptr<QFile> f;
    if (!open_regular_file(path, &f).isEmpty())
        return false;
    return looks_like_heif(f->read(512));
}

struct HeifReader::Impl {
    std::unique_ptr<QFile> file; // when opened from a path
    QIODevice* in = nullptr;     // read through kDeviceReader
    QByteArrayView bytes;        // or read from memory
    heif_context* ctx = nullptr;
    heif_image_handle* handle = nullptr;
    int64_t budget = kDefaultMemoryBudget;
    int threads = 0; // 0: every usable core
    qint64 file_bytes = 0;
    bool decoded = false;

    ~Impl()
    {
        if (handle)
            heif_image_handle_release(handle);
        if (ctx)
            heif_context_free(ctx);
    }
};

HeifReader::HeifReader(const QString& path) : path_(path), d_(std::make_unique<Impl>())
{
    Impl& d = *d_;
    // A pipe or device could block the read for ever.
    d.file = open_regular_file(path);
    d.in = d.file.get();
    read_container();
}

HeifReader::HeifReader(const QByteArray& bytes, const QString& name) : path_(name), d_(std::make_unique<Impl>())
{
    d_->bytes = bytes;
    read_container();
}

HeifReader::HeifReader(QIODevice& in, const QString& name) : path_(name), d_(std::make_unique<Impl>())
{
    if (in.isSequential())
        throw EngineError(QStringLiteral("%1: not a regular file").arg(name));
    d_->in = &in;
    read_container();
}

void HeifReader::read_container()
{
    Impl& d = *d_;
    const QString& path = path_;
    QByteArray peeked;
    if (d.in) {
        if (!d.in->seek(0))
            throw EngineError(QStringLiteral("%1: cannot read the file").arg(path));
        peeked = d.in->peek(512);
    }
    const QByteArrayView head = d.in ? QByteArrayView(peeked) : d.bytes.first(std::min<qsizetype>(d.bytes.size(), 512));
    if (head.isEmpty())
        throw EngineError(QStringLiteral("%1: not a HEIF file (empty)").arg(path));
    d.file_bytes = d.in ? d.in->size() : d.bytes.size();
    const QList<QByteArrayView> found = brands(head);
    if (!has_still_brand(found)) {
        if (has_sequence_brand(found))
            throw EngineError(QStringLiteral("%1: a HEIF image sequence, not a still photo").arg(path));
        throw EngineError(QStringLiteral("%1: not a HEIF file").arg(path));
    }

    if (d.file_bytes > kMaxFileBytes)
        throw EngineError(QStringLiteral("%1: the HEIF file (%2 MiB) is over the %3 MiB a photo may have")
                              .arg(path).arg(d.file_bytes >> 20).arg(kMaxFileBytes >> 20));

    // libheif's parse grows with the item count, and it believes the sizes
    // the boxes declare: both are checked first.
    HeifReadAt read_at;
    if (d.in) {
        read_at = [&d](qint64 offset, qint64 length) {
            return d.in->seek(offset) ? d.in->read(length) : QByteArray();
        };
    } else {
        read_at = [&d](qint64 offset, qint64 length) {
            if (offset < 0 || offset >= d.bytes.size())
                return QByteArray();
            return d.bytes.sliced(offset, std::min<qint64>(length, d.bytes.size() - offset))
                .toByteArray();
        };
    }
    check_heif_container(read_at, d.file_bytes, path);
    container_turns_ = heif_primary_has_turn(read_at, d.file_bytes).value_or(true);
    if (d.in && !d.in->seek(0))
        throw EngineError(QStringLiteral("%1: cannot read the file").arg(path));

    d.ctx = heif_context_alloc();
    if (!d.ctx)
        throw EngineError(QStringLiteral("%1: not enough memory").arg(path));
    heif_context_set_maximum_image_size_limit(d.ctx, kMaxSide);
    // A phone's photo is a grid of tiles, each coded apart: one decoding
    // thread per core. A photo coded whole gets its threads from our decoder.
    register_hevc_decoder();
    heif_context_set_max_decoding_threads(d.ctx, std::clamp(usable_cores(), 1, 64));
    heif_error e{};
    {
        const QuietStderr quiet; // decoder plugins speak for themselves
        e = d.in ? heif_context_read_from_reader(d.ctx, &kDeviceReader, d.in, nullptr)
                 : heif_context_read_from_memory_without_copy(d.ctx, d.bytes.data(),
                                                              size_t(d.bytes.size()), nullptr);
    }
    if (e.code != heif_error_Ok)
        throw EngineError(unreadable(path, e));
    e = heif_context_get_primary_image_handle(d.ctx, &d.handle);
    if (e.code != heif_error_Ok)
        throw EngineError(unreadable(path, e));

    // The handle's size already has the rotation and crop applied.
    size_ = QSize(heif_image_handle_get_width(d.handle), heif_image_handle_get_height(d.handle));
    if (size_.isEmpty())
        throw EngineError(QStringLiteral("%1: not a readable HEIF: empty image").arg(path));
    if (size_.width() > kMaxSide || size_.height() > kMaxSide || qint64(size_.width()) * size_.height() > kMaxPixels)
        throw EngineError(QStringLiteral("%1: the photo (%2 x %3 pixels) is too large")
                              .arg(path).arg(size_.width()).arg(size_.height()));

    heif_item_id exif_id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(d.handle, "Exif", &exif_id, 1) == 1) {
        const size_t n = heif_image_handle_get_metadata_size(d.handle, exif_id);
        if (n > 0 && n <= kMaxExifBytes) {
            QByteArray item(qsizetype(n), Qt::Uninitialized);
            // A damaged Exif item is dropped, not fatal, as in a JPEG.
            if (heif_image_handle_get_metadata(d.handle, exif_id, item.data()).code == heif_error_Ok)
                exif_ = tiff_of_exif_item(item);
        }
    }

    const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(d.handle);
    if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
        const size_t n = heif_image_handle_get_raw_color_profile_size(d.handle);
        if (n > 0 && n <= kMaxExifBytes) {
            QByteArray icc(qsizetype(n), Qt::Uninitialized);
            if (heif_image_handle_get_raw_color_profile(d.handle, icc.data()).code == heif_error_Ok)
                icc_ = icc;
        }
    }
}

HeifReader::~HeifReader() = default;

QByteArray HeifReader::xmp(qsizetype max_bytes) const
{
    // XMP is a "mime" item of its own content type, beside other mime items.
    heif_item_id ids[16];
    const int count = heif_image_handle_get_list_of_metadata_block_IDs(d_->handle, "mime", ids, 16);
    for (int i = 0; i < count; ++i) {
        const char* type = heif_image_handle_get_metadata_content_type(d_->handle, ids[i]);
        if (!type || std::strcmp(type, "application/rdf+xml") != 0)
            continue;
        const size_t n = heif_image_handle_get_metadata_size(d_->handle, ids[i]);
        if (n == 0 || n > size_t(max_bytes))
            return {};
        QByteArray packet(qsizetype(n), Qt::Uninitialized);
        if (heif_image_handle_get_metadata(d_->handle, ids[i], packet.data()).code != heif_error_Ok)
            return {};
        return packet;
    }
    return {};
}

void HeifReader::set_memory_budget(int64_t bytes)
{
    d_->budget = bytes;
}

void HeifReader::set_threads(int threads) { d_->threads = std::max(threads, 0); }

int64_t HeifReader::decoder_bytes() const
{
    // Three full planes (4:4:4 at worst) and an alpha plane, at two bytes a
    // sample above 8 bits, and the coded data read from the file.
    const int bits = heif_image_handle_get_luma_bits_per_pixel(d_->handle);
    const int64_t sample = bits > 8 ? 2 : 1;
    const int64_t planes = heif_image_handle_has_alpha_channel(d_->handle) ? 4 : 3;
    return int64_t(size_.width()) * size_.height() * planes * sample + d_->file_bytes;
}

QImage HeifReader::decode_shared()
{
    Impl& d = *d_;
    if (d.decoded)
        throw EngineError(QStringLiteral("%1: decoded twice").arg(path_));
    d.decoded = true;
    check_memory_budget(path_, decoder_bytes() + int64_t(size_.width()) * size_.height() * 3, d.budget);

    heif_decoding_options* options = heif_decoding_options_alloc();
    options->convert_hdr_to_8bit = 1;
    heif_image* img = nullptr;
    heif_error e{};
    {
        const int threads = d.threads > 0 ? d.threads : std::clamp(usable_cores(), 1, 64);
        // Above one, libheif decodes a grid's tiles on threads of its own;
        // at 0 on this one, within the budget.
        heif_context_set_max_decoding_threads(d.ctx, threads > 1 ? threads : 0);
        const HevcThreadBudget budget(threads);
        // libde265 and the AV1 decoders print lines of their own; the
        // failure is reported below, in one line.
        const QuietStderr quiet;
        e = heif_decode_image(d.handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                              options);
    }
    heif_decoding_options_free(options);
    if (e.code != heif_error_Ok)
        throw EngineError(unreadable(path_, e));
    std::unique_ptr<heif_image, void (*)(const heif_image*)> owner(img, heif_image_release);

    const int w = heif_image_get_width(img, heif_channel_interleaved);
    const int h = heif_image_get_height(img, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
    if (!plane || w != size_.width() || h != size_.height() || stride < w * 3)
        throw EngineError(QStringLiteral("%1: not a readable HEIF: unexpected decoded image").arg(path_));
    const QImage pixels(
        plane, w, h, stride, QImage::Format_RGB888,
        [](void* image) { heif_image_release(static_cast<heif_image*>(image)); }, owner.get());
    if (pixels.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory").arg(path_));
    owner.release(); // now the image's
    return pixels;
}

QImage HeifReader::decode()
{
    check_memory_budget(path_, decoder_bytes() + int64_t(size_.width()) * size_.height() * 7, d_->budget);
    const QImage out = decode_shared().convertToFormat(QImage::Format_RGB32);
    if (out.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory for %2 x %3 pixels")
                              .arg(path_).arg(size_.width()).arg(size_.height()));
    return out;
}

} // namespace Function
