#include "engine/settings/gps_setting.h"

#include "engine/base/bounded_file.h"
#include "engine/base/input_limits.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Function {

bool read_strip_gps(const QString& settings_path)
{
    // The logo table's reader reports a file that cannot be read.
    const BoundedRead r = read_bounded_file(settings_path, kMaxSettingsBytes,
                                            QStringLiteral("a settings file"));
    if (!r.ok())
        return false;
    return QJsonDocument::fromJson(r.bytes).object().value(QStringLiteral("strip_gps")).toBool(false);
}

} // namespace Function
