#include "engine/base/output_path.h"

#include "engine/base/engine_error.h"
#include "engine/base/free_name.h"
#include "engine/base/output_format.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Function {

bool same_file(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString jpeg_file_name(const QString& source_name)
{
    return output_file_name(source_name, default_output_format());
}

void check_output_path(const QString& source, const QString& output)
{
    if (!output_format_of(output)) {
        QStringList known;
        for (const OutputFormat& f : output_formats())
            known << u'.' + f.suffixes.front();
        throw EngineError(QStringLiteral("%1: unknown image extension (expected %2)")
                              .arg(output, known.join(QStringLiteral(" or "))));
    }

    bool same = same_file(source, output);
    if (!same) {
        // The output may not exist yet, but its folder may be a link to the
        // source's folder.
        const QFileInfo out(output);
        const QString dir = QFileInfo(out.absolutePath()).canonicalFilePath();
        const QString src = QFileInfo(source).canonicalFilePath();
        same = !dir.isEmpty() && !src.isEmpty() && QDir(dir).filePath(out.fileName()) == src;
    }
    if (same)
        throw EngineError(QStringLiteral("%1: the output would overwrite the source photo").arg(output));
}

void throw_write_error(QSaveFile& file, const QString& path)
{
    // Taken before cancelWriting(), which replaces it with its own text.
    QString cause = file.errorString();
    // A short write leaves no error number behind ("Unknown error"): one more
    // byte to the doomed temporary file asks the system for the cause.
    if (file.handle() >= 0) {
        const char probe = 0;
        if (::write(file.handle(), &probe, 1) < 0)
            cause = QString::fromLocal8Bit(std::strerror(errno));
    }
    file.cancelWriting();
    file.commit(); // removes the temporary file
    throw EngineError(QStringLiteral("%1: cannot write: %2").arg(path, cause));
}

void commit_or_throw(QSaveFile& file, const QString& path)
{
    // A buffered tail that fails to reach the disk inside commit() would not
    // stop the rename: flushed here, where the failure can be seen.
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw_write_error(file, path);
    if (!file.commit())
        throw EngineError(QStringLiteral("%1: cannot write: %2").arg(path, file.errorString()));
}

QString commit_as_new(QSaveFile& file, const QString& path)
{
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw_write_error(file, path);
    const auto discard = [&file] {
        file.cancelWriting();
        file.commit(); // removes the temporary file; a claimed copy stays
    };
    const int fd = file.handle();
    Claim claim;
    if (::fsync(fd) != 0) {
        claim.failed_at = path;
        claim.error = errno;
    } else {
        claim = claim_free_name(fd, path, ClaimWay::Link);
        if (!claim.ok() && links_unsupported(claim.error)) {
            // Numbers below the one that failed are taken already.
            const Claim copied = claim_free_name(fd, path, ClaimWay::RenamedCopy,
                                                 claim.failed_number);
            // Where the copy cannot even be read, the link's error says more.
            if (copied.ok() || copied.failed_number != 0)
                claim = copied;
        }
    }
    discard();
    if (!claim.ok())
        throw EngineError(
            QStringLiteral("%1: cannot write: %2")
                .arg(claim.failed_at, QString::fromLocal8Bit(std::strerror(claim.error))));
    return claim.taken;
}

QString directory_part(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(u'/') + 1;
    QString head = path.left(cut);
    bool all_separators = true;
    for (QChar c : head)
        if (c != u'/') {
            all_separators = false;
            break;
        }
    if (!head.isEmpty() && !all_separators) {
        while (head.endsWith(u'/'))
            head.chop(1);
    }
    return head;
}

} // namespace Function
