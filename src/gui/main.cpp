/*
 * Starts the program: it turns the photo arguments on the command line into absolute paths and
 * moves into the executable's folder. It then installs the chosen interface language and the font
 * fallbacks, opens those photos on the main window's photo page and runs the event loop.
 */
#include <cstdio>
#include <exception>

#include <QFileInfo>
#include <QUrl>

#include "engine/base/settings_key.h"
#include "gui/core/json_settings.h"
#include "gui/core/ui_language.h"
#include "gui/core/json_view.h"
#include "gui/font_fallback.h"
#include "gui/qt_translations.h"
#include "gui/working_folder.h"
#include "gui/qt_core.h"
#include "gui/uis/pages/photo_page/photo_page.h"
#include "gui/uis/windows/main_window/main_window.h"

int main(int argc, char* argv[])
{
    // Set before the QApplication exists, so the toolkit sees it as it starts.
    qputenv("QT_FONT_DPI", "120");

    QApplication app(argc, argv);
    // Taken before the working folder may move, which would change what a
    // relative name means.
    QStringList files;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        const QUrl url(argument);
        files << QFileInfo(url.isLocalFile() ? url.toLocalFile() : argument).absoluteFilePath();
    }
    enter_working_folder(QCoreApplication::applicationDirPath());
    QString language_problem;
    const UiLanguage language = chosen_language(
        Function::read_setting(Settings::settings_path(), QStringLiteral("language")),
        QProcessEnvironment::systemEnvironment(), &language_problem);
    // A problem with the language setting is only reported, and start-up goes on with the language
    // chosen.
    if (!language_problem.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(language_problem));
    install_translations(language, translations_dir(QCoreApplication::applicationDirPath()));
    app.setWindowIcon(QIcon(QStringLiteral("icon.ico")));

    try {
        const Settings settings;
        install_font_fallbacks(
            settings.object(QStringLiteral("font")).text(QStringLiteral("family")));

        MainWindow window;
        window.photo_page->open_at_start(files);
        return app.exec();
    } catch (const StartupError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
