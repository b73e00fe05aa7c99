/*
 * Picks where the page's dialogs start: the pictures folder, or home when that is missing. Only
 * when the program runs in the user working folder does with_start_folders rewrite the stored
 * photo and output folders, replacing any that is absent, not text, relative or inside that
 * folder; otherwise the config passes through unchanged.
 */
#include "gui/uis/pages/photo_page/photo_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "engine/settings/install_paths.h"

namespace photo_folders {

QString pictures_folder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

Function::LastConfig with_start_folders(Function::LastConfig config, const QString& working_folder)
{
    const QString working = QFileInfo(working_folder).canonicalFilePath();
    // Canonical paths on both sides make links and ".." compare equal; a working folder that does
    // not exist gives an empty path and returns early.
    if (working.isEmpty() || working != QFileInfo(Function::user_working_dir()).canonicalFilePath())
        return config;
    namespace key = Function::config_key;
    const Function::Literal* stored = config.raw.find(key::root);
    Function::Literal inner = stored && stored->is_mapping() ? *stored : Function::Literal();
    // Relative folders (the defaults among them) and the working folder
    // itself, which an earlier save may have stored, all lie in the hidden
    // folder.
    const auto hidden = [&working](const Function::Literal* value) {
        if (!value || !value->is_text() || QDir::isRelativePath(value->as_text()))
            return true;
        const QString folder = QFileInfo(value->as_text()).canonicalFilePath();
        // Appending '/' keeps a sibling such as "/a/bc" from counting as inside "/a/b".
        return folder == working || folder.startsWith(working + QLatin1Char('/'));
    };
    for (const QString& folder : {key::path, key::out_path}) {
        if (hidden(inner.find(folder)))
            inner.set(folder, Function::Literal::text(pictures_folder()));
    }
    config.raw.set(key::root, inner);
    return config;
}

} // namespace photo_folders
