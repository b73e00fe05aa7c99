#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace Function {

// The logo table: camera make text -> logo base name, from the "make_dict"
// object of the settings file. Throws EngineError when the file is missing,
// is not JSON, or has no "make_dict" object.
QHash<QString, QString> read_make_dict(const QString& settings_path);

// The logo base name of `make`: the table's exact key first; failing that, a
// key that is the same text but for case, surrounding blanks and trailing
// punctuation ("BUSHNELL" finds "Bushnell"). Of several such keys the first
// in key order wins, so the choice does not depend on the table's hashing.
std::optional<QString> logo_for_make(const QHash<QString, QString>& table, const QString& make);

} // namespace Function
