#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window starts within its screen: the offscreen platform's own is
    // 800x800, smaller than the window at every scale. A desktop monitor
    // holds it whole, as the tests expect; a test that asks for a screen of
    // its own names its configuration itself.
    QTemporaryDir screen_dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screen_dir.isValid()) {
        const QString config = screen_dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly) &&
            file.write(R"({"screens": [{"name": "monitor", "x": 0, "y": 0, "width": 2560, "height": 1600,
                               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        }
    }
    // The application's own interface scale, unless a run asks for another.
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "120");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
