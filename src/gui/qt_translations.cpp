/*
 * Installs QTranslators for the interface: Qt's own Chinese texts from the toolkit's translation
 * path, or the program's English file from a translations folder beside the installed data or
 * beside the executable.
 */
#include "gui/qt_translations.h"

#include "engine/settings/install_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QTranslator* install(const QString& name, const QString& dir)
{
    // Parented to the application, so a translator that loads stays alive until the application
    // ends; one that fails is deleted at once.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(name, dir) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

bool install_qt_translations()
{
    // Stays null after a failed load, so a later call tries again; once it is set, no second
    // translator is installed.
    static QTranslator* installed = nullptr;
    if (!installed)
        installed = install(QStringLiteral("qt_zh_CN"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installed != nullptr;
}

QString translations_dir(const QString& executable_dir)
{
    const QString shared = Function::installed_data_dir(executable_dir);
    // When installed_data_dir gives nothing, the folder is looked for beside the executable.
    return QDir(shared.isEmpty() ? executable_dir : shared).filePath(QStringLiteral("translations"));
}

bool install_translations(UiLanguage language, const QString& dir)
{
    if (language == UiLanguage::Chinese)
        return install_qt_translations();
    static QTranslator* english = nullptr;
    if (!english)
        english = install(QStringLiteral("quillmark_en"), dir);
    return english != nullptr;
}
