/*
 * Locates the program's data and builds the per-user working folder over it. installed_data_dir
 * checks the share folder beside the executable's folder with holds_data. user_working_dir picks
 * the XDG data location. prepare_working_dir fills the working folder with links into the shared
 * data.
 */
#include "engine/settings/install_paths.h"

#include "engine/base/engine_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Function {

namespace {

// These are the entries prepare_working_dir links one by one. Two of them sit under Source, which
// the mkpath of Source/Thumbnail creates before any link is made.
const char* const kLinked[] = {"settings.json", "icon.ico", "gui", "Source/Logo", "Source/Font"};

} // namespace

bool holds_data(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(QStringLiteral("settings.json"))).isFile();
}

QString installed_data_dir(const QString& executable_dir)
{
    const QString shared = QDir::cleanPath(executable_dir + QStringLiteral("/../share/quillmark"));
    return holds_data(shared) ? shared : QString();
}

QString user_working_dir()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/quillmark"));
}

void prepare_working_dir(const QString& working, const QString& shared)
{
    const QDir dir(working);
    const auto fail = [&](const QString& what) {
        throw EngineError(QStringLiteral("%1: cannot prepare the working folder: %2").arg(working, what));
    };
    if (!dir.mkpath(QStringLiteral("Source/Thumbnail")))
        fail(QStringLiteral("cannot create Source/Thumbnail"));
    for (const char* name : kLinked) {
        const QString entry = dir.filePath(QLatin1String(name));
        const QString target = QDir(shared).filePath(QLatin1String(name));
        const QFileInfo info(entry);
        if (info.isSymLink()) {
            // A link is kept only when it already points at this shared entry and its target
            // exists. A dangling link, or one pointing elsewhere, is removed first so that
            // QFile::link, which does not replace an existing entry, can make it again.
            if (info.symLinkTarget() == QFileInfo(target).absoluteFilePath() && info.exists())
                continue;
            QFile::remove(entry);
        } else if (info.exists()) {
            continue; // the user's own copy
        }
        if (!QFile::link(target, entry))
            fail(QStringLiteral("cannot link %1").arg(QLatin1String(name)));
    }
}

} // namespace Function
