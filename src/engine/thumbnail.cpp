#include "engine/thumbnail.h"

#include "engine/engine_error.h"
#include "engine/exif_block.h"
#include "engine/image_buffer.h"
#include "engine/jpeg_codec.h"
#include "engine/pixel_turn.h"

#include <QSaveFile>

#include <cmath>

namespace Function {

namespace {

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

namespace {

void write_thumbnail(JpegReader& reader, const QString& png_path)
{
    // The upright size comes from the header and the orientation entry, so
    // the box is known before any pixel is decoded.
    const PixelTurn turn = turn_of(reader);
    const QSize upright = turn.apply(reader.size());
    const int x = upright.width(), y = upright.height();
    const int d = x < y ? (x < 2000 ? 7 : 20) : 15;
    const QSize target = thumbnail_size(upright, QSize(x / d, y / d));

    QImage img = decode_upright(reader, turn, target);
    if (img.size() != target)
        img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QSaveFile out(png_path);
    // Light compression: the scratch PNG is read back at once, and the
    // strongest setting costs more than the whole decode.
    if (!out.open(QIODevice::WriteOnly) || !img.save(&out, "PNG", 80) || !out.commit())
        throw EngineError(QStringLiteral("%1: cannot write the thumbnail").arg(png_path));
}

} // namespace

void make_thumbnail(const QString& jpeg_path, const QString& png_path)
{
    JpegReader reader(jpeg_path);
    write_thumbnail(reader, png_path);
}

void make_thumbnail(const QByteArray& jpeg, const QString& name, const QString& png_path)
{
    JpegReader reader(jpeg, name);
    write_thumbnail(reader, png_path);
}

} // namespace Function
