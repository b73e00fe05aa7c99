/*
 * Derives the user's template folder as templates inside user_working_dir().
 */
#include "engine/settings/user_templates.h"

#include "engine/settings/install_paths.h"

#include <QDir>

namespace Function {

QString user_template_folder()
{
    return QDir(user_working_dir()).filePath(QStringLiteral("templates"));
}

} // namespace Function
