#include "engine/stream/thumbnail.h"

#include "engine/base/engine_error.h"
#include "engine/base/image_buffer.h"
#include "engine/base/output_path.h"
#include "engine/codec/heif_reader.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/codec/stored_png.h"
#include "engine/metadata/exif_block.h"
#include "engine/stream/photo_rows.h"
#include "engine/stream/pixel_turn.h"
#include "engine/stream/row_thumbnail.h"

#include <QSaveFile>

#include <cmath>

namespace Function {

namespace {

// The thumbnail rule: a landscape (or square) photo at a fifteenth, a
// portrait at a seventh, or at a twentieth from this width on.
constexpr int kLandscapeDivisor = 15;
constexpr int kPortraitDivisor = 7;
constexpr int kWidePortraitDivisor = 20;
constexpr int kWidePortraitWidth = 2000;
// Below this many pixels on the long side a preview cannot be judged.
constexpr int kShortestLongSide = 360;

QImage decode_upright(JpegReader& reader, PixelTurn turn, QSize at_least)
{
    if (at_least.isValid())
        reader.set_scale_for(turn.turns % 2 ? at_least.transposed() : at_least);
    QImage raw = reader.decode();
    if (turn.is_identity())
        return raw;
    QImage upright = allocate_image(turn.apply(raw.size()));
    if (upright.isNull())
        throw EngineError(QStringLiteral("%1: not enough memory").arg(reader.path()));
    copy_turned(raw, turn, upright, QPoint(0, 0));
    return upright;
}

PixelTurn turn_of(const JpegReader& reader)
{
    return PixelTurn::from_orientation(ExifBlock(reader.exif(), reader.path()).orientation());
}

} // namespace

QSize thumbnail_size(QSize image, QSize box)
{
    const int bw = std::max(box.width(), 1);
    const int bh = std::max(box.height(), 1);
    if (bw >= image.width() && bh >= image.height())
        return image;
    const double aspect = double(image.width()) / image.height();
    // Of the two whole numbers around `n`, the one whose ratio is closer.
    auto pick = [](double n, auto err) {
        const double lo = std::floor(n), hi = std::ceil(n);
        return std::max(int(err(lo) <= err(hi) ? lo : hi), 1);
    };
    if (double(bw) / bh >= aspect) {
        const int w = pick(bh * aspect, [&](double n) { return std::abs(aspect - n / bh); });
        return QSize(w, bh);
    }
    const int h = pick(bw / aspect, [&](double n) { return n == 0 ? 0.0 : std::abs(aspect - bw / n); });
    return QSize(bw, h);
}

QSize thumbnail_shown_size(QSize upright)
{
    const int x = upright.width(), y = upright.height();
    const int d = x < y ? (x < kWidePortraitWidth ? kPortraitDivisor : kWidePortraitDivisor)
                        : kLandscapeDivisor;
    const QSize by_rule = thumbnail_size(upright, QSize(x / d, y / d));
    const int floor = std::min(kShortestLongSide, std::max(x, y));
    if (std::max(by_rule.width(), by_rule.height()) >= floor)
        return by_rule;
    return thumbnail_size(upright, QSize(floor, floor));
}

QSize thumbnail_pixels(QSize upright, qreal pixel_ratio)
{
    const QSize shown = thumbnail_shown_size(upright);
    const qreal ratio = std::max<qreal>(pixel_ratio, 1.0);
    if (ratio == 1.0)
        return shown;
    return thumbnail_size(upright, QSize(qRound(shown.width() * ratio), qRound(shown.height() * ratio)));
}

void write_png(const QByteArray& png, const QString& png_path)
{
    QSaveFile out(png_path);
    if (!out.open(QIODevice::WriteOnly))
        throw EngineError(QStringLiteral("%1: cannot write: %2").arg(png_path, out.errorString()));
    if (out.write(png) != png.size())
        throw_write_error(out, png_path);
    commit_or_throw(out, png_path);
}

void write_png(const QImage& img, const QString& png_path)
{
    // Stored without compression: the scratch PNG is read back at once, and
    // even light compression costs as much as the preview's thumbnail itself.
    write_png(stored_png(img), png_path);
}

namespace {

QSize write_thumbnail(JpegReader& reader, const QString& png_path, qreal pixel_ratio)
{
    // The upright size comes from the header and the orientation entry, so
    // the box is known before any pixel is decoded.
    const PixelTurn turn = turn_of(reader);
    const QSize upright = turn.apply(reader.size());
    const QSize target = thumbnail_pixels(upright, pixel_ratio);
    QImage img = decode_upright(reader, turn, target);
    if (img.size() != target)
        img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    write_png(img, png_path);
    return thumbnail_shown_size(upright);
}

// HEIF decoders have no reduced-size decode; the pixels, upright from the
// container or turned by the EXIF orientation where it has no turn of its
// own, are shrunk from libheif's own buffer band by band.
QSize write_thumbnail(HeifReader& reader, const QString& png_path, qreal pixel_ratio)
{
    const PixelTurn turn = reader.container_turns()
        ? PixelTurn{}
        : PixelTurn::from_orientation(ExifBlock(reader.exif(), reader.path()).orientation());
    const QSize upright = turn.apply(reader.size());
    const std::unique_ptr<PhotoRows> rows = turned_rows(reader.decode_shared(), turn);
    write_png(shrink_rows(*rows, upright, thumbnail_pixels(upright, pixel_ratio)), png_path);
    return thumbnail_shown_size(upright);
}

} // namespace

QSize make_thumbnail(const QString& jpeg_path, const QString& png_path, qreal pixel_ratio)
{
    if (is_heif_file(jpeg_path)) {
        HeifReader reader(jpeg_path);
        return write_thumbnail(reader, png_path, pixel_ratio);
    }
    JpegReader reader(jpeg_path);
    return write_thumbnail(reader, png_path, pixel_ratio);
}

QSize make_thumbnail(const QByteArray& jpeg, const QString& name, const QString& png_path,
                     qreal pixel_ratio)
{
    if (looks_like_heif(jpeg)) {
        HeifReader reader(jpeg, name);
        return write_thumbnail(reader, png_path, pixel_ratio);
    }
    JpegReader reader(jpeg, name);
    return write_thumbnail(reader, png_path, pixel_ratio);
}

} // namespace Function
