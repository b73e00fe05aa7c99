#pragma once

#include <QString>

namespace Function {

// Where the programs find their data. A build folder (or an unpacked copy)
// keeps the data beside the executables and runs there. An installed copy
// keeps it read-only in <prefix>/share/quillmark and runs in a per-user
// working folder that links to it.

// Whether `dir` holds the program's data (its settings.json).
bool holds_data(const QString& dir);

// <prefix>/share/quillmark for executables in <prefix>/bin, when it holds
// the data; the empty text otherwise.
QString installed_data_dir(const QString& executable_dir);

// $XDG_DATA_HOME/quillmark, or ~/.local/share/quillmark when XDG_DATA_HOME
// is unset, empty or not absolute.
QString user_working_dir();

// Makes `working` a working folder over the read-only data in `shared`:
// links to settings.json, icon.ico, gui, Source/Logo and Source/Font, and
// its own Source/Thumbnail for the scratch files. Run at every start: a
// missing or dangling link is made again, a link to an older install is
// pointed at `shared`, and a real file or folder the user put in place of
// a link is left alone. Throws EngineError when the folder cannot be made.
void prepare_working_dir(const QString& working, const QString& shared);

} // namespace Function
