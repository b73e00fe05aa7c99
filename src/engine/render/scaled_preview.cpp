#include "engine/render/scaled_preview.h"

#include "engine/base/engine_error.h"
#include "engine/base/memory_budget.h"
#include "engine/layout/border_layout.h"
#include "engine/record/make_dict.h"
#include "engine/record/photo_facts.h"
#include "engine/metadata/exif_block.h"
#include "engine/render/feed_frame.h"
#include "engine/render/frame_plan.h"
#include "engine/stream/photo_source.h"
#include "engine/stream/thumbnail.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

ReducedPhoto decode_reduced(const DataRoot& data, PhotoSource& source, qreal pixel_ratio,
                            QSize at_least)
{
    ReducedPhoto out;
    out.full = source.size();
    out.upright = source.upright_turn(ExifBlock(source.exif(), source.path()).orientation());
    const QSize upright = out.upright.apply(out.full);
    QSize want = thumbnail_pixels(upright, pixel_ratio);
    if (at_least.isValid())
        want = want.expandedTo(at_least);
    want = out.upright.apply(want).boundedTo(out.full);

    const int64_t budget = read_memory_budget(data.settings());
    source.set_memory_budget(budget);
    // A HEIF is held whole, three bytes a pixel, while it is shrunk.
    const int64_t whole = source.is_heif() ? int64_t(out.full.width()) * out.full.height() * 3 : 0;
    check_memory_budget(
        source.path(),
        source.decoder_bytes() + whole + int64_t(want.width()) * want.height() * 4 * 4, budget);
    out.pixels = source.decode_reduced(want);
    if (out.pixels.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory").arg(source.path()));
    return out;
}

QImage laid_out(const QImage& pixels, PixelTurn turn)
{
    if (turn.is_identity())
        return pixels;
    QImage turned(turn.apply(pixels.size()), QImage::Format_RGB32);
    if (turned.isNull())
        throw EngineError(QStringLiteral("not enough memory for a preview"));
    copy_turned(pixels, turn, turned, QPoint(0, 0));
    return turned;
}

// The picture's pixels [from, to) that the canvas's [begin, end) falls in,
// at `scale` picture pixels per canvas pixel.
int scaled_floor(double canvas_at, double scale)
{
    return int(std::floor(canvas_at * scale + 1e-9));
}
int scaled_ceil(double canvas_at, double scale) { return int(std::ceil(canvas_at * scale - 1e-9)); }

} // namespace

ReducedPhoto decode_reduced(const DataRoot& data, const QString& file_path, qreal pixel_ratio,
                            QSize at_least)
{
    PhotoSource source(file_path);
    return decode_reduced(data, source, pixel_ratio, at_least);
}

ReducedPhoto decode_reduced(const DataRoot& data, const QByteArray& bytes, const QString& name,
                            qreal pixel_ratio, QSize at_least)
{
    PhotoSource source(bytes, name);
    return decode_reduced(data, source, pixel_ratio, at_least);
}

LaidPhoto lay_reduced(const ReducedPhoto& photo, int rotatecount)
{
    const PixelTurn turn = photo.upright.then_rotate(rotatecount);
    return LaidPhoto{laid_out(photo.pixels, turn), turn.apply(photo.full)};
}

QImage reduced_thumbnail(const ReducedPhoto& photo, qreal pixel_ratio)
{
    QImage upright = laid_out(photo.pixels, photo.upright);
    const QSize target = thumbnail_pixels(photo.upright.apply(photo.full), pixel_ratio);
    if (upright.size() == target)
        return upright;
    return upright.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

ScaledFrame render_scaled(const DataRoot& data, const QString& file_path, const PhotoRecord& record,
                          const FrameLook& look, const LaidPhoto& photo, qreal pixel_ratio)
{
    if (photo.pixels.isNull() || photo.full.isEmpty())
        throw EngineError(QStringLiteral("%1: no pixels to preview").arg(file_path));
    // The layout and the marks exactly as the full-size render makes them.
    const QHash<QString, QString> table = read_make_dict(data.settings());
    const FrameStyle& st = find_style(look.style);
    FramePlan plan = plan_frame(data, table, with_texts(record, look.texts), st,
                                layout_params(look, photo.full, st), look.font, look.fontcolor,
                                look.middle, look.tidy_values, file_path, look.logo);
    // Padded to the look's ratio as the render pads it; the long edge only
    // sizes the written file.
    pad_to_ratio(plan, look);
    const BorderLayout& lay = plan.lay;
    check_canvas_size(lay.canvas, file_path);

    ScaledFrame out;
    out.canvas = lay.canvas;
    const QSize target = thumbnail_pixels(lay.canvas, pixel_ratio);
    const double sx = double(target.width()) / lay.canvas.width();
    const double sy = double(target.height()) / lay.canvas.height();
    out.picture = QImage(target, QImage::Format_RGB32);
    if (out.picture.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory for a preview").arg(file_path));
    out.picture.fill(QColor::fromRgb(lay.background));
    QPainter painter(&out.picture);

    // The photo, resampled once into the pixels its box covers.
    const QRect at(lay.photo_at, photo.full);
    const int px0 = qRound(at.x() * sx), px1 = qRound((at.x() + at.width()) * sx);
    const int py0 = qRound(at.y() * sy), py1 = qRound((at.y() + at.height()) * sy);
    out.photo_rect = QSize(std::max(px1 - px0, 1), std::max(py1 - py0, 1));
    painter.drawImage(
        QPoint(px0, py0),
        photo.pixels.size() == out.photo_rect
            ? photo.pixels
            : photo.pixels.scaled(out.photo_rect, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    // The lines, drawn at full size onto the white of the strip they cover,
    // then shrunk into the picture's pixels that strip falls in. Pixels the
    // photo shares with them are left to the photo.
    const QRect canvas_rect(QPoint(0, 0), lay.canvas);
    const QRect marks = plan.placed.marks.bounds() & canvas_rect;
    if (!marks.isEmpty()) {
        const int x0 = std::max(scaled_floor(marks.left(), sx), 0);
        const int x1 = std::min(scaled_ceil(marks.right() + 1, sx), target.width());
        const int y0 = std::max({scaled_floor(marks.top(), sy), py1, 0});
        const int y1 = std::min(scaled_ceil(marks.bottom() + 1, sy), target.height());
        // A few picture rows at a time: a large font on a panorama covers a
        // band of the strip that would take much memory at full size.
        constexpr int kRowsAtOnce = 8;
        const int fx0 = qRound(x0 / sx);
        const int fx1 = std::min(qRound(x1 / sx), lay.canvas.width());
        for (int y = y0; x1 > x0 && y < y1; y += kRowsAtOnce) {
            const int rows = std::min(kRowsAtOnce, y1 - y);
            const int fy0 = qRound(y / sy);
            const int fy1 = std::min(qRound((y + rows) / sy), lay.canvas.height());
            if (fx1 <= fx0 || fy1 <= fy0)
                continue;
            QImage band(fx1 - fx0, fy1 - fy0, QImage::Format_RGB32);
            if (band.isNull())
                throw EngineError(
                    QStringLiteral("%1: not enough memory for a preview").arg(file_path));
            band.fill(QColor::fromRgb(lay.background));
            plan.placed.marks.draw(band, QPoint(fx0, fy0));
            painter.drawImage(
                QPoint(x0, y),
                band.scaled(x1 - x0, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    // The logo over them, as the render draws it last: resized once from
    // its file's pixels into its box at this scale, not at full size.
    if (!lay.logo_scaled.isEmpty()) {
        const QRect box(lay.logo_at, lay.logo_scaled);
        const int lx0 = qRound(box.x() * sx), lx1 = qRound((box.x() + box.width()) * sx);
        const int ly0 = qRound(box.y() * sy), ly1 = qRound((box.y() + box.height()) * sy);
        if (lx1 > lx0 && ly1 > ly0)
            painter.drawImage(QPoint(lx0, ly0),
                              logo_in_box(plan.logo, QSize(lx1 - lx0, ly1 - ly0), lay));
    }
    return out;
}

} // namespace Function
