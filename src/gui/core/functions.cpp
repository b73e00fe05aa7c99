/*
 * Both methods build the normalised, native-separator path of a file under gui/images in the
 * working folder as it is at each call; no check is made that the file exists.
 */
#include "gui/core/functions.h"

#include <QDir>

static QString resource_path(const QString& folder, const QString& name)
{
    // A relative folder or name ends up under the working folder; ".." parts are folded by
    // cleanPath.
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir(QDir(QDir::currentPath()).filePath(folder)).filePath(name)));
}

QString Functions::set_svg_icon(const QString& icon_name)
{
    return resource_path(QStringLiteral("gui/images/svg_icons/"), icon_name);
}

QString Functions::set_svg_image(const QString& icon_name)
{
    return resource_path(QStringLiteral("gui/images/svg_images/"), icon_name);
}
