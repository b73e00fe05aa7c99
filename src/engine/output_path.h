#pragma once

#include <QString>

namespace Function {

// Refuses an output path without a JPEG extension, and one that is the
// source photo itself (after links and ".." are resolved, hard links
// included): a render must never overwrite the photo it reads.
void check_output_path(const QString& source, const QString& output);

// Whether two paths name the same existing file.
bool same_file(const QString& a, const QString& b);

} // namespace Function
