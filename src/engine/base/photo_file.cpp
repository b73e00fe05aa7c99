#include "engine/base/photo_file.h"

#include <QFile>
#include <QFileInfo>

namespace Function {

QByteArray read_photo_file(const QString& path)
{
    // A pipe or device could block the read for ever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxPhotoFileInMemory)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size > kMaxPhotoFileInMemory)
        return {};
    const QByteArray bytes = file.read(size);
    // A file that changed size meanwhile is left to the readers.
    if (file.error() != QFileDevice::NoError || bytes.size() != size || !file.read(1).isEmpty())
        return {};
    return bytes;
}

} // namespace Function
