#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Function {

// The size that fits `image` into `box` keeping its aspect ratio; never
// larger than the image, never smaller than 1 x 1.
QSize thumbnail_size(QSize image, QSize box);

// The page's thumbnail: the upright photo shrunk to a fifteenth of its size
// (landscape and square), a seventh (portrait narrower than 2000 pixels) or
// a twentieth (wider portrait), written as PNG to `png_path`.
void make_thumbnail(const QString& jpeg_path, const QString& png_path);
// The same for a JPEG file already in memory; `name` stands for it in
// messages.
void make_thumbnail(const QByteArray& jpeg, const QString& name, const QString& png_path);

} // namespace Function
