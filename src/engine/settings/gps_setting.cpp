#include "engine/settings/gps_setting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace Function {

bool read_strip_gps(const QString& settings_path)
{
    QFile f(settings_path);
    // The logo table's reader has already refused a missing or absurd file.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 16 * 1024 * 1024)
        return false;
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("strip_gps")).toBool(false);
}

} // namespace Function
