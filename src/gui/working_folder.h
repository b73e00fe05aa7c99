#pragma once

#include <QString>

// The application runs in its working folder, where it reads its data and
// writes Config.ini and the scratch files. With the data beside the
// executable (a build folder) nothing changes: the folder it was started in
// stays the working folder. An installed copy, whose data lies in
// <prefix>/share/quillmark, moves to its per-user folder and prepares it
// first. Returns the working folder; problems are written to stderr and
// leave the folder as it was.
QString enter_working_folder(const QString& executable_dir);
