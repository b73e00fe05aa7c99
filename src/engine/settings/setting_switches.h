#pragma once

#include <QString>

namespace Function {

// The on/off keys of the settings file. Absent, or a file that cannot be
// read: off. A value other than true or false is an EngineError naming the
// key.

// "strip_gps": the GPS entries are left out of every rendered photo's EXIF
// block.
bool read_strip_gps(const QString& settings_path = QStringLiteral("settings.json"));

// "tidy_values": photos are read in the record's tidy form (RecordForm::Tidy)
// unless a caller chooses otherwise.
bool read_tidy_values(const QString& settings_path = QStringLiteral("settings.json"));

// "focal_35mm": the frame prints the 35 mm equivalent focal length in place
// of the focal length (FrameLook::focal_35mm).
bool read_focal_35mm(const QString& settings_path = QStringLiteral("settings.json"));

// "stop_batch_on_error": the page's batch ends at the first photo it cannot
// frame instead of going on with the others.
bool read_stop_batch_on_error(const QString& settings_path = QStringLiteral("settings.json"));

} // namespace Function
