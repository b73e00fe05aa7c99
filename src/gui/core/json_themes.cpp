#include "gui/core/json_themes.h"

#include "gui/core/json_settings.h"

#include <QDir>

namespace {

struct ThemeLocation {
    QString relative;
    QString path;
};

// Fixed at first use, from the theme name the settings give at that moment.
const ThemeLocation& theme_location()
{
    static const ThemeLocation location = [] {
        const QString relative = QStringLiteral("gui/themes/")
            + Settings().text(QStringLiteral("theme_name")) + QStringLiteral(".json");
        return ThemeLocation{relative, locate_data_file(QDir::currentPath(), relative)};
    }();
    return location;
}

} // namespace

Themes::Themes() : JsonFile(theme_location().relative)
{
    deserialize();
}

void Themes::deserialize()
{
    read(themes_path());
}

QString Themes::themes_path()
{
    return theme_location().path;
}
