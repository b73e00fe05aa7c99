#pragma once

// Shared scaffolding of the application shell tests: a started main window,
// presses on its buttons with the console captured, and scenarios that need
// their own working folder (the settings file's location is fixed once per
// process, so they run in a child process of this test program).

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "on_screen.h"

#include "gui/core/json_settings.h"
#include "gui/core/json_themes.h"
#include "gui/uis/windows/main_window/main_window.h"

namespace shell_test {

// A started main window in the build root, shown and laid out.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    QPushButton* button(const QString& name) const
    {
        return window->findChild<QPushButton*>(name);
    }

    QString color(const char* key) const
    {
        return window->themes->color(QString::fromLatin1(key));
    }

    int setting(const char* object, const char* key) const
    {
        return window->settings->object(QString::fromLatin1(object))
            .integer(QString::fromLatin1(key));
    }

    std::unique_ptr<MainWindow> window;
};

// Console output of a left press (or release) on the widget.
inline std::string press(QWidget* widget)
{
    testing::internal::CaptureStdout();
    QTest::mousePress(widget, Qt::LeftButton);
    return testing::internal::GetCapturedStdout();
}

inline std::string release(QWidget* widget)
{
    testing::internal::CaptureStdout();
    QTest::mouseRelease(widget, Qt::LeftButton);
    return testing::internal::GetCapturedStdout();
}

// The colour at a point in widget coordinates of the widget's grab().
inline QColor grabbed_pixel(QWidget* widget, QPoint point)
{
    return qm_test::pixel_at(widget->grab().toImage(), point);
}

using JsonEdit = std::function<void(QJsonObject&)>;

inline bool edit_json(const QString& path, const JsonEdit& edit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    edit(object);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QJsonDocument(object).toJson());
    return true;
}

// Copies the data files of the build root (the current working folder) into
// `dir`, then applies the edits to its settings and theme files.
inline bool make_working_folder(const QTemporaryDir& dir, const JsonEdit& settings_edit,
                                const JsonEdit& theme_edit = {})
{
    const QDir root = QDir::current();
    for (const QString& name : {QStringLiteral("settings.json"), QStringLiteral("icon.ico")}) {
        if (!QFile::copy(root.filePath(name), QDir(dir.path()).filePath(name)))
            return false;
    }
    QDirIterator it(root.filePath(QStringLiteral("gui")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(dir.path()).filePath(root.relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    if (settings_edit && !edit_json(QDir(dir.path()).filePath(QStringLiteral("settings.json")), settings_edit))
        return false;
    if (theme_edit
        && !edit_json(QDir(dir.path()).filePath(QStringLiteral("gui/themes/quillmark_dark.json")),
                      theme_edit))
        return false;
    return true;
}

struct ProcessResult {
    int exit_code = -1;
    bool crashed = true;
    QString out;
    QString err;
};

inline ProcessResult run_process(const QString& program, const QStringList& arguments,
                                 const QString& working_folder, const QString& scenario = {})
{
    QProcess process;
    process.setWorkingDirectory(working_folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!scenario.isEmpty())
        environment.insert(QStringLiteral("QM_SHELL_SCENARIO"), scenario);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exit_code = process.exitCode();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs one disabled test of this program in `working_folder` as a child
// process; the child's own assertions decide its exit code.
inline ProcessResult run_child_test(const QString& test_name, const QString& working_folder)
{
    return run_process(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=") + test_name,
                        QStringLiteral("--gtest_also_run_disabled_tests")},
                       working_folder, test_name);
}

// True inside the child process started for this test.
inline bool is_child_run(const char* test_name)
{
    return qEnvironmentVariable("QM_SHELL_SCENARIO") == QString::fromLatin1(test_name);
}

} // namespace shell_test
