#include <cstdio>
#include <exception>

#include "gui/core/json_settings.h"
#include "gui/core/json_view.h"
#include "gui/font_fallback.h"
#include "gui/qt_translations.h"
#include "gui/working_folder.h"
#include "gui/qt_core.h"
#include "gui/uis/windows/main_window/main_window.h"

int main(int argc, char* argv[])
{
    qputenv("QT_FONT_DPI", "120");

    QApplication app(argc, argv);
    install_qt_translations();
    enter_working_folder(QCoreApplication::applicationDirPath());
    app.setWindowIcon(QIcon(QStringLiteral("icon.ico")));

    try {
        const Settings settings;
        install_font_fallbacks(
            settings.object(QStringLiteral("font")).text(QStringLiteral("family")));

        MainWindow window;
        return app.exec();
    } catch (const StartupError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
