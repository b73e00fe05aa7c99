/*
 * Opens a path as a regular file and reads it whole without going past a byte ceiling. The
 * two-argument open_regular_file does the work and returns its failure as words instead of
 * throwing. The throwing open and read_bounded_file are both built on it, and
 * read_bounded_file_or_throw wraps read_bounded_file in the same way. The file is opened as a raw
 * descriptor and checked with fstat before a QFile is given it.
 */
#include "engine/base/bounded_file.h"

#include "engine/base/engine_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Function {

namespace {

QString system_text(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

QString open_regular_file(const QString& path, std::unique_ptr<QFile>* file, bool* missing)
{
    if (missing)
        *missing = false;
    if (path.isEmpty()) {
        if (missing)
            *missing = true;
        return QStringLiteral("cannot open: no file name");
    }
    // O_NONBLOCK keeps open() of a FIFO with no writer from waiting, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (missing)
            *missing = error == ENOENT;
        return QStringLiteral("cannot open: ") + system_text(error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat fails, st stays zeroed from its initializer, so S_ISDIR is false and the
        // reason given is "not a regular file".
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return folder ? QStringLiteral("is a folder, not a file")
                      : QStringLiteral("not a regular file");
    }
    // Reads of a regular file never block; the flag is dropped all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto opened = std::make_unique<QFile>();
    // With AutoCloseHandle, the QFile closes the descriptor once it is open and later destroyed.
    if (!opened->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot open: ") + opened->errorString();
    }
    *file = std::move(opened);
    return {};
}

std::unique_ptr<QFile> open_regular_file(const QString& path)
{
    std::unique_ptr<QFile> file;
    const QString problem = open_regular_file(path, &file);
    if (!problem.isEmpty())
        throw EngineError(path + QStringLiteral(": ") + problem);
    return file;
}

BoundedRead read_bounded_file(const QString& path, qint64 limit, const QString& kind)
{
    BoundedRead r;
    std::unique_ptr<QFile> file;
    // Only the open sets missing; too_large stays false on this path.
    r.problem = open_regular_file(path, &file, &r.missing);
    if (!r.ok())
        return r;
    const auto too_large = [&](qint64 size) {
        r.too_large = true;
        r.size = size;
        r.bytes.clear();
        r.problem =
            QStringLiteral("%1 bytes, more than %2 may hold (%3)").arg(size).arg(kind).arg(limit);
    };
    r.size = file->size();
    // The size is checked before any byte is read: with a limit of 1048576, a 1048578-byte file is
    // reported too large and nothing is read.
    if (r.size > limit) {
        too_large(r.size);
        return r;
    }
    // One byte past the size tells a file that grew since.
    r.bytes = file->read(r.size + 1);
    // A read error clears the bytes. Getting more than size bytes back from the size+1 request
    // means the file grew after the size was taken.
    if (file->error() != QFileDevice::NoError) {
        r.bytes.clear();
        r.problem = QStringLiteral("cannot read: ") + file->errorString();
    } else if (r.bytes.size() > r.size) {
        r.bytes.clear();
        r.problem = QStringLiteral("changed while it was read");
    } else {
        // A file that shrank is accepted at its new length: stat said 100 and 80 bytes came back,
        // so size becomes 80.
        r.size = r.bytes.size();
    }
    return r;
}

QByteArray read_bounded_file_or_throw(const QString& path, qint64 limit, const QString& kind)
{
    BoundedRead r = read_bounded_file(path, limit, kind);
    if (!r.ok())
        throw EngineError(path + QStringLiteral(": ") + r.problem);
    return std::move(r.bytes);
}

} // namespace Function
