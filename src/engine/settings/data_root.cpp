/*
 * Joins fixed relative paths to the data folder, or returns them bare when the folder is empty,
 * leaving them relative to the working folder.
 */
#include "engine/settings/data_root.h"

#include <QDir>

namespace Function {

QString DataRoot::file(const QString& relative) const
{
    return folder_.isEmpty() ? relative : QDir(folder_).filePath(relative);
}

QString DataRoot::settings() const
{
    return file(kSettingsFileName);
}

QString DataRoot::logo(const QString& base_name) const
{
    return file(QStringLiteral("Source/Logo/%1.png").arg(base_name));
}

QString DataRoot::fixed_font() const
{
    return file(kFixedFontPath);
}

QString DataRoot::config_file() const
{
    return file(kConfigFileName);
}

} // namespace Function
