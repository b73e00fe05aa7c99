#pragma once

#include <QByteArray>
#include <QString>

namespace Function {

// Files larger than this are read from disk by each reader instead.
constexpr qint64 kMaxPhotoFileInMemory = qint64(256) << 20;

// The whole of a photo file, so that its record and its thumbnail come from
// one read. Empty when it is not a regular file, cannot be read, or is
// larger than kMaxPhotoFileInMemory: the readers that take the path then
// report the reason themselves.
QByteArray read_photo_file(const QString& path);

} // namespace Function
