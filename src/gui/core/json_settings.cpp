#include "gui/core/json_settings.h"

#include <QDir>

Settings::Settings() : JsonFile(QStringLiteral("settings.json"))
{
    deserialize();
}

void Settings::deserialize()
{
    read(settings_path());
}

QString Settings::settings_path()
{
    // Fixed at first use: later changes of the working folder do not move it.
    static const QString path = locate_data_file(QDir::currentPath(), QStringLiteral("settings.json"));
    return path;
}
