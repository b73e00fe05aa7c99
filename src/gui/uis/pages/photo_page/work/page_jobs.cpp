#include "gui/uis/pages/photo_page/work/page_jobs.h"

#include "engine/base/photo_file.h"
#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/render_defaults.h"
#include "engine/codec/heif_reader.h"
#include "engine/stream/row_thumbnail.h"
#include "engine/stream/thumbnail.h"

#include <QMutex>
#include <QMutexLocker>

namespace page_jobs {

namespace {
// One pick at a time writes the thumbnail file.
QMutex pick_lock;
} // namespace

namespace {

// A HEIF's thumbnail from its pixels decoded whole, as the engine makes it
// from the file.
QSize heif_thumbnail(const QImage& pixels, const QString& png, qreal pixel_ratio)
{
    Function::RowThumbnail thumb(pixels.size(),
                                 Function::thumbnail_pixels(pixels.size(), pixel_ratio));
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* row = pixels.constScanLine(y);
        thumb.put(&row, 1);
    }
    Function::write_png(thumb.image(), png);
    return Function::thumbnail_shown_size(pixels.size());
}

} // namespace

Picked pick(const Function::DataRoot& data, const QString& file, const QString& png,
            qreal pixel_ratio, std::shared_ptr<const std::atomic<quint64>> latest, quint64 ticket,
            DecodedPhoto& decoded)
{
    Picked out;
    const QMutexLocker lock(&pick_lock);
    if (latest->load() != ticket) {
        out.dropped = true;
        return out;
    }
    const QByteArray bytes = Function::read_photo_file(file);
    try {
        out.record = bytes.isEmpty() ? Function::get_exif(file) : Function::get_exif(bytes, file);
    } catch (const std::exception&) {
        out.record = Function::PhotoRecord::empty();
    }
    if (Function::looks_like_heif(bytes.left(512))) {
        try {
            const QImage pixels = Function::decode_photo(data, file);
            out.shown = heif_thumbnail(pixels, png, pixel_ratio);
            out.thumbnail = QImage(png);
            decoded.put(file, pixels, ticket);
            return out;
        } catch (const std::exception&) {
            // Read as any photo below, which says why.
        }
    }
    try {
        out.shown = bytes.isEmpty() ? Function::make_thumbnail(file, png, pixel_ratio)
                                    : Function::make_thumbnail(bytes, file, png, pixel_ratio);
        out.thumbnail = QImage(png);
    } catch (const std::exception& error) {
        out.error = QString::fromUtf8(error.what());
    }
    return out;
}

void DecodedPhoto::reset(quint64 ticket)
{
    const QMutexLocker lock(&mutex_);
    ticket_ = ticket;
    file_.clear();
    pixels_ = QImage();
    failed_ = false;
}

QImage DecodedPhoto::get(const Function::DataRoot& data, const QString& file, quint64 ticket)
{
    {
        const QMutexLocker lock(&mutex_);
        if (ticket != ticket_ || failed_)
            return {};
        if (file == file_ && !pixels_.isNull())
            return pixels_;
    }
    // Decoded outside the lock: a new pick resets at once.
    QImage pixels;
    try {
        pixels = Function::decode_photo(data, file);
    } catch (const std::exception&) {
    }
    const QMutexLocker lock(&mutex_);
    if (ticket != ticket_)
        return {};
    failed_ = pixels.isNull();
    file_ = file;
    pixels_ = pixels;
    return pixels;
}

void DecodedPhoto::put(const QString& file, const QImage& pixels, quint64 ticket)
{
    const QMutexLocker lock(&mutex_);
    if (ticket != ticket_)
        return;
    file_ = file;
    pixels_ = pixels;
    failed_ = pixels.isNull();
}

Previewed preview(const Order& o, const QString& jpeg, const QString& png, qreal pixel_ratio,
                  std::shared_ptr<const std::atomic<bool>> cancel, const QImage& photo)
{
    Previewed out;
    try {
        // One pass: the thumbnail is reduced from the rows on their way to
        // the JPEG instead of reading the written file again.
        Function::RenderRun run;
        run.thumbnail_png = png;
        run.thumbnail_ratio = pixel_ratio;
        run.cancel = cancel.get();
        run.photo = photo;
        QSize canvas;
        run.canvas_size = &canvas;
        // A quick, light JPEG, only ever shown shrunk.
        Function::RenderRequest request{o.file, o.record, o.look, jpeg};
        request.look.quality = Function::kPreviewQuality;
        request.look.dpi = QPointF(Function::kPreviewDpi, Function::kPreviewDpi);
        Function::render_framed(o.data, request, run);
        out.shown = Function::thumbnail_shown_size(canvas);
        out.picture = QImage(png);
    } catch (const std::exception& error) {
        out.error = QString::fromUtf8(error.what());
    }
    return out;
}

QString save(const Order& o, const QString& output)
{
    try {
        Function::render_framed(o.data, Function::RenderRequest{o.file, o.record, o.look, output});
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace page_jobs
