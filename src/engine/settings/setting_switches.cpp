/*
 * Each reader asks read_setting_switch for one key of the settings file, so the four switches
 * share its handling of missing files, missing keys and values that are not true or false.
 */
#include "engine/settings/setting_switches.h"

#include "engine/base/settings_key.h"

namespace Function {

bool read_strip_gps(const QString& settings_path)
{
    return read_setting_switch(settings_path, QStringLiteral("strip_gps"));
}

bool read_tidy_values(const QString& settings_path)
{
    return read_setting_switch(settings_path, QStringLiteral("tidy_values"));
}

bool read_focal_35mm(const QString& settings_path)
{
    return read_setting_switch(settings_path, QStringLiteral("focal_35mm"));
}

bool read_stop_batch_on_error(const QString& settings_path)
{
    return read_setting_switch(settings_path, QStringLiteral("stop_batch_on_error"));
}

} // namespace Function
