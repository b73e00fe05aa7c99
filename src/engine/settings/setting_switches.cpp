#include "engine/settings/setting_switches.h"

#include "engine/base/bounded_file.h"
#include "engine/base/input_limits.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Function {

namespace {

bool read_switch(const QString& settings_path, const QString& key)
{
    // The logo table's reader reports a file that cannot be read.
    const BoundedRead r = read_bounded_file(settings_path, kMaxSettingsBytes,
                                            QStringLiteral("a settings file"));
    if (!r.ok())
        return false;
    return QJsonDocument::fromJson(r.bytes).object().value(key).toBool(false);
}

} // namespace

bool read_strip_gps(const QString& settings_path)
{
    return read_switch(settings_path, QStringLiteral("strip_gps"));
}

bool read_tidy_values(const QString& settings_path)
{
    return read_switch(settings_path, QStringLiteral("tidy_values"));
}

bool read_stop_batch_on_error(const QString& settings_path)
{
    return read_switch(settings_path, QStringLiteral("stop_batch_on_error"));
}

} // namespace Function
