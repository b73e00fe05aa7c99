/*
 * Runs the page's engine work off the UI thread. pick reads a photo once, for its record and for
 * reduced decoded pixels, writes the thumbnail while holding a lock shared by all picks, and hands
 * the pixels to a DecodedPhoto. preview asks that DecodedPhoto for pixels laid out for the
 * rotation and composes a scaled frame; when no pixels are available, it renders at full size from
 * the file instead. A ticket ties the cached pixels to the current pick: reset sets it, and put
 * and get discard work whose ticket differs. Exceptions are caught and become error text in the
 * returned value.
 */
#include "gui/uis/pages/photo_page/work/page_jobs.h"

#include "engine/base/engine_error.h"
#include "engine/base/photo_file.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/render_defaults.h"
#include "engine/stream/thumbnail.h"

#include <QMutex>
#include <QMutexLocker>

namespace page_jobs {

namespace {
// One pick at a time writes the thumbnail file; the reading and decoding
// before it run unlocked, so a new pick never waits behind an old decode.
QMutex pick_lock;
} // namespace

Picked pick(const Function::DataRoot& data, const QString& file, const QString& png,
            qreal pixel_ratio, std::shared_ptr<const std::atomic<quint64>> latest, quint64 ticket,
            DecodedPhoto& decoded, Function::RecordForm form,
            const std::function<void()>& before_write)
{
    Picked out;
    // The stale check runs before the read, so an already outdated pick is dropped cheaply, and
    // again under the lock, because a newer pick may have started during the decode.
    const auto stale = [&] { return latest->load() != ticket; };
    if (stale()) {
        out.dropped = true;
        return out;
    }
    const QByteArray bytes = Function::read_photo_file(file);
    try {
        // Empty bytes send the record read and the decode to the overloads that take only the
        // path; a record that cannot be read becomes the empty record rather than an error.
        out.record = bytes.isEmpty() ? Function::get_exif(file, form)
                                     : Function::get_exif(bytes, file, form);
    } catch (const std::exception&) {
        out.record = Function::PhotoRecord::empty();
    }
    std::optional<Function::ReducedPhoto> photo;
    try {
        // One decode, at the scale the previews need, gives the thumbnail too.
        photo = bytes.isEmpty() ? Function::decode_reduced(data, file, pixel_ratio)
                                : Function::decode_reduced(data, bytes, file, pixel_ratio);
    } catch (const std::exception&) {
        // Read as before below, which says why.
    }
    // This call runs after the decode but before the lock is taken, so a newer pick started from
    // here makes this one stale at the check below.
    if (before_write)
        before_write();
    // The stale check and the write happen together under the lock, so an older pick can never
    // overwrite the PNG after the newest pick has written it.
    const QMutexLocker lock(&pick_lock);
    if (stale()) {
        out.dropped = true;
        return out;
    }
    if (photo) {
        try {
            const QImage thumbnail = Function::reduced_thumbnail(*photo, pixel_ratio);
            Function::write_png(thumbnail, png);
            out.shown = Function::thumbnail_shown_size(photo->upright.apply(photo->full));
            out.thumbnail = thumbnail;
            // If reset has moved to a newer ticket, put ignores these pixels.
            decoded.put(file, *photo, ticket);
            return out;
        } catch (const std::exception&) {
        }
    }
    // This path is reached when the decode failed or the reduced thumbnail threw; make_thumbnail
    // reads the file again, and its exception text becomes the error.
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
    photo_.reset();
    laid_.clear();
    failed_ = false;
}

namespace {

// A size counts as covered when none is asked for (an invalid QSize) or when the decode was whole,
// since nothing larger exists. For example, laid pixels of 600x800 against an at_least of 700x700
// fall short in width.
bool covers(const Function::ReducedPhoto& photo, int rotatecount, QSize at_least)
{
    if (!at_least.isValid() || photo.whole())
        return true;
    const QSize laid = photo.upright.then_rotate(rotatecount).apply(photo.pixels.size());
    return laid.width() >= at_least.width() && laid.height() >= at_least.height();
}

} // namespace

std::optional<Function::LaidPhoto> DecodedPhoto::get(const Function::DataRoot& data,
                                                     const QString& file, quint64 ticket,
                                                     qreal pixel_ratio, int rotatecount,
                                                     QSize at_least)
{
    // Maps any count into 0 to 3, the keys of laid_: -1 gives ((-1)+4)%4 = 3, and 6 gives 2.
    const int turns = ((rotatecount % 4) + 4) % 4;
    std::optional<Function::LaidPhoto> kept;
    {
        const QMutexLocker lock(&mutex_);
        // failed_ stops repeated decodes for this ticket after one has failed; only reset or put
        // clears it.
        if (ticket != ticket_ || failed_)
            return std::nullopt;
        if (file == file_ && photo_) {
            // Each rotation is laid out only when first asked for, then kept; kept saves it in
            // case a larger decode fails.
            auto& laid = laid_[turns];
            if (laid.pixels.isNull())
                laid = Function::lay_reduced(*photo_, turns);
            if (covers(*photo_, turns, at_least))
                return laid;
            kept = laid;
        }
    }
    // Decoded outside the lock: a new pick resets at once.
    std::optional<Function::ReducedPhoto> photo;
    try {
        // For odd turns, at_least is transposed back to the photo's unrotated axes for the decode.
        photo = Function::decode_reduced(data, file, pixel_ratio,
                                         turns % 2 ? at_least.transposed() : at_least);
    } catch (const std::exception&) {
    }
    const QMutexLocker lock(&mutex_);
    // A reset during the decode makes this result stale, so it is thrown away rather than stored.
    if (ticket != ticket_)
        return std::nullopt;
    if (!photo) {
        // A larger decode that fails leaves the smaller pixels in use.
        failed_ = !kept;
        return kept;
    }
    // New pixels invalidate every laid rotation, since those were laid from the old ones.
    file_ = file;
    photo_ = std::move(photo);
    laid_.clear();
    return laid_[turns] = Function::lay_reduced(*photo_, turns);
}

void DecodedPhoto::put(const QString& file, const Function::ReducedPhoto& photo, quint64 ticket)
{
    const QMutexLocker lock(&mutex_);
    if (ticket != ticket_)
        return;
    file_ = file;
    photo_ = photo;
    laid_.clear();
    failed_ = false;
}

namespace {

Function::ScaledFrame scaled_frame(const Order& o, const Function::LaidPhoto& photo, qreal pixel_ratio)
{
    return Function::render_scaled(o.data, o.file, o.record, o.look, photo, pixel_ratio);
}

} // namespace

Previewed preview(const Order& o, const QString& jpeg, const QString& png, qreal pixel_ratio,
                  std::shared_ptr<const std::atomic<bool>> cancel, DecodedPhoto* decoded,
                  quint64 ticket)
{
    Previewed out;
    DecodedPhoto own;
    // Without a shared DecodedPhoto, a local one serves this call alone; its ticket starts at 0,
    // which matches the default ticket.
    DecodedPhoto& kept = decoded ? *decoded : own;
    if (const std::optional<Function::LaidPhoto> photo = kept.get(o.data, o.file, ticket,
                                                                  pixel_ratio, o.look.rotation)) {
        try {
            Function::ScaledFrame frame = scaled_frame(o, *photo, pixel_ratio);
            // Values that show the photo larger than its kept pixels (a
            // strip that makes a landscape frame portrait) decode it again.
            const QSize have = photo->pixels.size();
            // The one-pixel slack keeps rounding in the layout from forcing a second decode; the
            // larger result is used only if it is actually wider.
            if (frame.photo_rect.width() > have.width() + 1 ||
                frame.photo_rect.height() > have.height() + 1)
                if (const std::optional<Function::LaidPhoto> larger = kept.get(
                        o.data, o.file, ticket, pixel_ratio, o.look.rotation, frame.photo_rect);
                    larger && larger->pixels.width() > have.width())
                    frame = scaled_frame(o, *larger, pixel_ratio);
            // Cancel is checked after composing and before either file is written, and an
            // abandoned preview is reported as an error.
            if (*cancel)
                throw Function::EngineError(QStringLiteral("%1: abandoned").arg(jpeg));
            Function::JpegWriteOptions options;
            options.quality = Function::kPreviewQuality;
            options.dpi_x = options.dpi_y = Function::kPreviewDpi;
            Function::write_jpeg(frame.picture, jpeg, options);
            Function::write_png(frame.picture, png);
            out.picture = frame.picture;
            out.shown = Function::thumbnail_shown_size(frame.canvas);
        } catch (const std::exception& error) {
            out.error = QString::fromUtf8(error.what());
        }
        return out;
    }
    // This fallback renders the whole file, when no decoded pixels are available for the photo.
    try {
        // One pass: the thumbnail is reduced from the rows on their way to
        // the JPEG instead of reading the written file again.
        Function::RenderRun run;
        run.thumbnail_png = png;
        run.thumbnail_ratio = pixel_ratio;
        // The pointer stays valid because this call holds the shared_ptr until render_framed
        // returns.
        run.cancel = cancel.get();
        QSize canvas;
        run.canvas_size = &canvas;
        // A quick, light JPEG, only ever shown shrunk.
        Function::RenderRequest request{o.file, o.record, o.look, jpeg};
        request.look.quality = Function::kPreviewQuality;
        request.look.dpi = QPointF(Function::kPreviewDpi, Function::kPreviewDpi);
        Function::render_framed(o.data, request, run);
        // canvas is filled through run.canvas_size during the render.
        out.shown = Function::thumbnail_shown_size(canvas);
        out.picture = QImage(png);
    } catch (const std::exception& error) {
        out.error = QString::fromUtf8(error.what());
    }
    return out;
}

// The render uses the look unchanged, so its own quality and dpi apply, unlike the preview's.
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
