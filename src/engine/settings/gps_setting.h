#pragma once

#include <QString>

namespace Function {

// The "strip_gps" key of the settings file: true leaves the GPS entries out
// of every rendered photo's EXIF block. Absent, or not true: false.
bool read_strip_gps(const QString& settings_path = QStringLiteral("settings.json"));

} // namespace Function
