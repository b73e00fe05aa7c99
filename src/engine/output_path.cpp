/*
 * Guards where a rendered JPEG may be written and splits paths into their directory part.
 * check_output_path tests the extension first, then compares output and source by device and
 * inode, and resolves the output's folder when the output does not exist yet.
 */
#include "engine/output_path.h"

#include "engine/engine_error.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace Function {

bool same_file(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    // A failing stat on either path, as for an output not yet written, counts as different; equal
    // device and inode also catch hard links.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void check_output_path(const QString& source, const QString& output)
{
    const QString suffix = QFileInfo(output).suffix().toLower();
    static const QStringList jpeg{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                  QStringLiteral("jfif")};
    if (!jpeg.contains(suffix))
        throw EngineError(QStringLiteral("%1: unknown image extension (expected .jpg or .jpeg)").arg(output));

    bool same = same_file(source, output);
    if (!same) {
        // The output may not exist yet, but its folder may be a link to the
        // source's folder.
        const QFileInfo out(output);
        // canonicalFilePath is empty for a folder that does not exist, which the emptiness test
        // below treats as no match.
        const QString dir = QFileInfo(out.absolutePath()).canonicalFilePath();
        const QString src = QFileInfo(source).canonicalFilePath();
        same = !dir.isEmpty() && !src.isEmpty() && QDir(dir).filePath(out.fileName()) == src;
    }
    if (same)
        throw EngineError(QStringLiteral("%1: the output would overwrite the source photo").arg(output));
}

QString directory_part(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(u'/') + 1;
    QString head = path.left(cut);
    // A head of slashes only is a root and keeps them all, so "//a.jpg" gives "//"; "a/b//c.jpg"
    // gives head "a/b//", chopped to "a/b".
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
