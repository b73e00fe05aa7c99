#pragma once

#include <QString>

namespace Function {

// Refuses an output path without a JPEG extension, and one that is the
// source photo itself (after links and ".." are resolved, hard links
// included): a render must never overwrite the photo it reads.
void check_output_path(const QString& source, const QString& output);

// Whether two paths name the same existing file.
bool same_file(const QString& a, const QString& b);

// The directory part of a path (POSIX rules): the text before the last "/",
// without trailing separators, except that a root keeps its separators
// ("/a.jpg" gives "/", "C:/a.jpg" gives "C:"); a path without a separator
// gives "". The same as Python's os.path.dirname.
QString directory_part(const QString& path);

} // namespace Function
