#include "engine/base/photo_file.h"

#include "engine/base/bounded_file.h"

namespace Function {

QByteArray read_photo_file(const QString& path)
{
    // A file that changed size meanwhile is left to the readers too.
    BoundedRead r = read_bounded_file(path, kMaxPhotoFileInMemory,
                                      QStringLiteral("a photo read whole"));
    return r.ok() ? std::move(r.bytes) : QByteArray();
}

} // namespace Function
