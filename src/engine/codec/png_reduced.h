#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Function {

// The size a PNG's header claims; an invalid size, with the cause in
// `error`, when the bytes do not begin a PNG.
QSize png_header_size(const QByteArray& bytes, QString* error);

// The PNG's picture shrunk by the largest whole factor that leaves it at
// least `at_least` on both sides and no more than `max_pixels` pixels, each
// pixel the mean of its block (weighted by alpha, so transparent pixels
// lend no colour). Rows are read one at a time: a picture far larger than
// what it is drawn at never exists whole. Format_ARGB32_Premultiplied; a
// null image with the cause in `error` when the file is damaged.
QImage read_png_reduced(const QByteArray& bytes, QSize at_least, qint64 max_pixels, QString* error);

} // namespace Function
