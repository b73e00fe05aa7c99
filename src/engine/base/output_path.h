#pragma once

#include <QSaveFile>
#include <QString>

namespace Function {

// Refuses an output path whose extension names no output format, and one that is the
// source photo itself (after links and ".." are resolved, hard links
// included): a render must never overwrite the photo it reads.
void check_output_path(const QString& source, const QString& output);

// The output's file name for a source's file name in the default format
// (output_file_name): a JPEG name ("IMG_1.JPG", "a.jpeg") is kept as it is and
// any other takes ".jpg" in place of its extension ("IMG_1.HEIC", "a.avif"),
// or at its end when it has none.
QString jpeg_file_name(const QString& source_name);

// Whether two paths name the same existing file.
bool same_file(const QString& a, const QString& b);

// Finishes a QSaveFile: flushes, then renames it into place. On failure the
// temporary file is removed and an EngineError "path: cannot write: cause"
// is thrown, the cause being the system's own ("No space left on device"),
// never QSaveFile's "Writing canceled by application".
void commit_or_throw(QSaveFile& file, const QString& path);

// Finishes a QSaveFile under a name that did not exist: `path`, or else the
// first free one of "path (2)", "path (3)"... (numbered_name), and returns
// the path taken. Each name is claimed by hard-linking the finished
// temporary file to it, or where the folder has no hard links by renaming a
// copy of it with RENAME_NOREPLACE (claim_free_name); both fail on an
// existing name, so nothing is ever replaced, whichever process made the
// name meanwhile. Failures throw as commit_or_throw does.
QString commit_as_new(QSaveFile& file, const QString& path);

// Throws the error of a failed write to `file`, after removing its
// temporary file.
[[noreturn]] void throw_write_error(QSaveFile& file, const QString& path);

// The directory part of a path (POSIX rules): the text before the last "/",
// without trailing separators, except that a root keeps its separators
// ("/a.jpg" gives "/", "C:/a.jpg" gives "C:"); a path without a separator
// gives "". The same as Python's os.path.dirname.
QString directory_part(const QString& path);

} // namespace Function
