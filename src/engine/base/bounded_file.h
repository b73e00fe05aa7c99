#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace Function {

// Every file the program reads may be a pipe, a device or a folder where a
// file belongs, or far larger than it should be. These open it without
// blocking (a pipe without a writer would hold open() for ever), accept
// only a regular file, and never read past the ceiling given, whatever the
// file claims.

// The outcome of a read: the bytes, or the reason in words, without the
// path ("not a regular file", "is a folder, not a file", "cannot open: No
// such file or directory", "1048578 bytes, more than ... may hold (1048576)").
struct BoundedRead {
    QByteArray bytes;
    QString problem; // empty when the whole file was read
    bool missing = false; // no such file
    bool too_large = false;
    qint64 size = 0; // the file's size, as far as it was seen
    bool ok() const { return problem.isEmpty(); }
};

// Opens `path` for reading when it is a regular file. Throws an EngineError
// "PATH: reason" otherwise.
std::unique_ptr<QFile> open_regular_file(const QString& path);

// The reason `path` cannot be opened as a regular file, empty when it can;
// `file` then holds it open.
QString open_regular_file(const QString& path, std::unique_ptr<QFile>* file, bool* missing = nullptr);

// Reads the whole of `path`, at most `limit` bytes; `kind` names what such a
// file is in the reason for one too large ("a settings file").
BoundedRead read_bounded_file(const QString& path, qint64 limit, const QString& kind);

// As read_bounded_file, throwing an EngineError "PATH: reason" on failure.
QByteArray read_bounded_file_or_throw(const QString& path, qint64 limit, const QString& kind);

} // namespace Function
