/*
 * Judges a path a photo when it names an existing file with one of five image suffixes, compared
 * in lower case.
 */
#include "gui/uis/pages/photo_page/photo_files.h"

#include <QFileInfo>

bool is_photo_file(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    return info.isFile() &&
        (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
         suffix == QLatin1String("heic") || suffix == QLatin1String("heif") ||
         suffix == QLatin1String("avif"));
}
