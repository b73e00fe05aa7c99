#pragma once

#include <QHash>
#include <QString>

namespace Function {

// The logo table: camera make text -> logo base name, from the "make_dict"
// object of the settings file. Throws EngineError when the file is missing,
// is not JSON, or has no "make_dict" object.
QHash<QString, QString> read_make_dict(const QString& settings_path);

} // namespace Function
