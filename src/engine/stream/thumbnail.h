#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Function {

// The size that fits `image` into `box` keeping its aspect ratio; never
// larger than the image, never smaller than 1 x 1.
QSize thumbnail_size(QSize image, QSize box);

// The size the page shows a photo of this upright size at, in
// device-independent pixels: a fifteenth of it (landscape and square), a
// seventh (portrait narrower than 2000 pixels) or a twentieth (wider
// portrait), but never less than 360 pixels on the long side, or the whole
// photo when it is smaller than that.
QSize thumbnail_shown_size(QSize upright);

// Writes the page's thumbnail of a photo as PNG to `png_path` and gives the
// size to show it at (thumbnail_shown_size). The PNG holds that size times
// `pixel_ratio` pixels, so it stays sharp on a scaled screen, though never
// more pixels than the photo has.
QSize make_thumbnail(const QString& jpeg_path, const QString& png_path, qreal pixel_ratio = 1.0);

// The pixels of that thumbnail at `pixel_ratio`: the shown size times the
// ratio, never more than the photo has.
QSize thumbnail_pixels(QSize upright, qreal pixel_ratio);

// Writes a thumbnail as PNG, whole or not at all.
void write_png(const QImage& image, const QString& png_path);
// The same for a PNG already made (stored_png).
void write_png(const QByteArray& png, const QString& png_path);
// The same for a JPEG file already in memory; `name` stands for it in
// messages.
QSize make_thumbnail(const QByteArray& jpeg, const QString& name, const QString& png_path,
                     qreal pixel_ratio = 1.0);

} // namespace Function
