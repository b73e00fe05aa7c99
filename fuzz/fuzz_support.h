#pragma once
// Shared set-up of the fuzz targets: a scratch folder of this process's
// own, inputs written there as files (the readers take paths), and the
// program's data folder (settings, logos, fixed font) for the render.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace qm_fuzz {

inline QString scratch()
{
    static const QString dir = [] {
        const QString d = QDir::temp().filePath(QStringLiteral("qm-fuzz-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

inline QString write_input(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = QDir(scratch()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort(); // the harness itself is broken
    return path;
}

// A GUI application object on the offscreen platform: fonts need one.
inline void start_gui(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qt_argc = 1;
    // Never destroyed: at exit Qt's own statics may already be gone.
    static QGuiApplication* app = new QGuiApplication(qt_argc, *argv);
    (void)app;
    (void)argc;
}

// The build root, where the program's data lies: the fuzz targets live in
// its "fuzz" folder.
inline QString data_root()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

} // namespace qm_fuzz
