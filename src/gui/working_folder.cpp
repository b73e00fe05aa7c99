/*
 * Decides where the application runs. It stays in the start folder when the executable's folder
 * holds the data or no installed data is found. Otherwise it prepares the per-user working folder
 * from the installed data and enters it.
 */
#include "gui/working_folder.h"

#include "engine/base/engine_error.h"
#include "engine/settings/install_paths.h"

#include <QDir>

#include <cstdio>

QString enter_working_folder(const QString& executable_dir)
{
    if (Function::holds_data(executable_dir))
        return QDir::currentPath();
    const QString shared = Function::installed_data_dir(executable_dir);
    if (shared.isEmpty())
        return QDir::currentPath();
    const QString working = Function::user_working_dir();
    try {
        Function::prepare_working_dir(working, shared);
    } catch (const Function::EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return QDir::currentPath();
    }
    if (!QDir::setCurrent(working))
        std::fprintf(stderr, "%s: cannot enter the working folder\n", qPrintable(working));
    // Returns the folder actually current, which stays the start folder when setCurrent fails.
    return QDir::currentPath();
}
