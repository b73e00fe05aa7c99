/*
 * Plans a batch's output paths and checks that none of them is a source. One pass numbers clashing
 * names against each other in list order. A second pass compares each output, resolved through
 * links and "..", with the resolved sources, then checks outputs that exist for hard links. The
 * first clash found ends the plan.
 */
#include "engine/batch/batch_outputs.h"

#include "engine/base/free_name.h"
#include "engine/base/output_path.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// lastIndexOf gives -1 for a path without "/", so the whole path is kept.
QString file_name_of(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The path an output would have once links and ".." are resolved; it may
// not exist yet, but its folder does.
QString resolved_output(const QString& output)
{
    const QFileInfo info(output);
    if (info.exists())
        return info.canonicalFilePath();
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    // A folder that does not resolve gives an empty path, which matches no source.
    return dir.isEmpty() ? QString() : QDir(dir).filePath(info.fileName());
}

} // namespace

BatchOutputs plan_batch_outputs(const QString& folder, const QString& name_part,
                                const QStringList& sources, const Function::OutputFormat& format)
{
    BatchOutputs plan;
    QSet<QString> taken;
    for (const QString& source : sources) {
        const QString name = name_part + Function::output_file_name(file_name_of(source), format);
        QString unique = name;
        // Numbering starts at 2 and skips names already taken in this batch: three sources named
        // a.jpg give a.jpg, a (2).jpg, a (3).jpg.
        for (int n = 2; taken.contains(unique); ++n)
            unique = Function::numbered_name(name, n);
        taken.insert(unique);
        // wanted keeps the unnumbered name; the committed name is chosen later against what the
        // folder holds then.
        plan.wanted << folder + QLatin1Char('/') + name;
        plan.outputs << folder + QLatin1Char('/') + unique;
    }

    QHash<QString, QString> resolved_sources; // resolved path -> source as given
    for (const QString& source : sources) {
        // A source that does not resolve is left out. Of two sources resolving to one file, the
        // later replaces the earlier in the hash, so the clash names the later one.
        const QString resolved = QFileInfo(source).canonicalFilePath();
        if (!resolved.isEmpty())
            resolved_sources.insert(resolved, source);
    }
    for (const QString& output : plan.outputs) {
        const QString resolved = resolved_output(output);
        if (!resolved.isEmpty() && resolved_sources.contains(resolved)) {
            plan.clash_source = resolved_sources.value(resolved);
            plan.clash_output = output;
            return plan;
        }
        // An existing output may still be a hard link to a source.
        if (QFileInfo::exists(output)) {
            for (const QString& source : sources) {
                if (Function::same_file(output, source)) {
                    plan.clash_source = source;
                    plan.clash_output = output;
                    return plan;
                }
            }
        }
    }
    return plan;
}
