/*
 * Places the user's logo folder at logos inside the per-user working folder.
 */
#include "engine/settings/user_logos.h"

#include "engine/settings/install_paths.h"

#include <QDir>

namespace Function {

QString user_logo_folder() { return QDir(user_working_dir()).filePath(QStringLiteral("logos")); }

} // namespace Function
