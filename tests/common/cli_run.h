#pragma once

// quillmark-cli run as a script would run it, from the build folder.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qm_fixture {

struct CliRun {
    int code;
    QString out, err;
};

// Run in the build folder (the data folder by default) unless `in` is given.
inline CliRun cli(const QStringList& args, const QString& in = QString())
{
    QProcess p;
    if (!in.isEmpty())
        p.setWorkingDirectory(in);
    p.start(QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli")), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString(), QStringLiteral("quillmark-cli did not finish: ") + p.errorString()};
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return {-1, QString(), QStringLiteral("quillmark-cli crashed")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace qm_fixture
