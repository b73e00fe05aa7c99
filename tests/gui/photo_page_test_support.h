#pragma once

// Scaffolding of the photo page tests: a main window started in a working
// folder of its own (links to the data, a fresh Source/Thumbnail, an
// optional Config.ini), dialogs that answer from a script and record every
// question, and photos made for the test.

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/quiet_stderr.h"
#include "exif_fixture.h"
#include "gui/core/json_settings.h"
#include "gui/core/json_themes.h"
#include "gui/uis/pages/photo_page/photo_dialogs.h"
#include "gui/uis/pages/photo_page/photo_page.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/uis/windows/main_window/main_window.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"

namespace photo_test {

struct DialogCall {
    QString kind; // "files", "file", "folder", "save", "warning", "information"
    QWidget* parent = nullptr;
    QString caption; // caption or title
    QString start;   // start folder, proposal, or the message text
    QString filter;
};

// Answers from queues; an empty queue answers as a cancelled dialog.
class ScriptedDialogs : public PhotoDialogs {
public:
    std::deque<QStringList> files_answers;
    std::deque<QString> file_answers;
    std::deque<QString> folder_answers;
    std::deque<QString> save_answers;
    // The filter each accepted save dialog ends on; none: the first offered.
    std::deque<QString> save_filter_answers;
    std::vector<DialogCall> calls;
    // Sees each question as it is asked.
    std::function<void(const DialogCall&)> on_call;

    QStringList open_files(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) override
    {
        calls.push_back({QStringLiteral("files"), parent, caption, dir, filter});
        return pop(files_answers);
    }
    QString open_file(QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter) override
    {
        calls.push_back({QStringLiteral("file"), parent, caption, dir, filter});
        return pop(file_answers);
    }
    QString folder(QWidget* parent, const QString& caption, const QString& dir) override
    {
        calls.push_back({QStringLiteral("folder"), parent, caption, dir, {}});
        return pop(folder_answers);
    }
    QString save_file(QWidget* parent, const QString& caption, const QString& proposal,
                      const QString& filters, QString* chosen) override
    {
        calls.push_back({QStringLiteral("save"), parent, caption, proposal, filters});
        const QString filter = pop(save_filter_answers);
        *chosen = filter.isEmpty() ? filters.section(QStringLiteral(";;"), 0, 0) : filter;
        return pop(save_answers);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        calls.push_back({QStringLiteral("warning"), parent, title, text, {}});
        if (on_call)
            on_call(calls.back());
    }
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        calls.push_back({QStringLiteral("information"), parent, title, text, {}});
        if (on_call)
            on_call(calls.back());
    }

    std::vector<DialogCall> of_kind(const char* kind) const
    {
        std::vector<DialogCall> out;
        for (const DialogCall& call : calls) {
            if (call.kind == QLatin1String(kind))
                out.push_back(call);
        }
        return out;
    }

private:
    template <typename T>
    static T pop(std::deque<T>& queue)
    {
        if (queue.empty())
            return T();
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// Captures what the page tells the console: file descriptor 2 and the
// program's own stderr (which stays the console while a decode quiets
// descriptor 2) go into one file until captured_console() reads it.
struct ConsoleCapture {
    QTemporaryFile file;
    int saved_fd2 = -1;
    int saved_own = -1;
};

inline ConsoleCapture*& console_capture()
{
    static ConsoleCapture* capture = nullptr;
    return capture;
}

inline void capture_console()
{
    FILE* own = Function::own_stderr(); // taken before the descriptors move
    auto* c = new ConsoleCapture;
    if (!c->file.open()) {
        delete c;
        ADD_FAILURE() << "no file to capture the console into";
        return;
    }
    std::fflush(stderr);
    std::fflush(own);
    c->saved_fd2 = ::dup(STDERR_FILENO);
    c->saved_own = ::dup(::fileno(own));
    ::dup2(int(c->file.handle()), STDERR_FILENO);
    ::dup2(int(c->file.handle()), ::fileno(own));
    console_capture() = c;
}

inline std::string captured_console()
{
    ConsoleCapture* c = std::exchange(console_capture(), nullptr);
    if (!c)
        return {};
    FILE* own = Function::own_stderr();
    std::fflush(stderr);
    std::fflush(own);
    ::dup2(c->saved_fd2, STDERR_FILENO);
    ::dup2(c->saved_own, ::fileno(own));
    ::close(c->saved_fd2);
    ::close(c->saved_own);
    QFile read(c->file.fileName());
    const QByteArray bytes = read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    delete c;
    return bytes.toStdString();
}

inline QString sample(const char* name)
{
    return QStringLiteral(QM_SAMPLES_DIR "/jpeg/") + QString::fromLatin1(name);
}

// The build folder's fixed font, a real font to render with.
inline QString fixed_font()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../Source/Font/MiSans-Regular.ttf"));
}

// A photo of four coloured quadrants with the typical ten tags; `edit`
// changes them afterwards.
inline QString write_photo(const QString& dir, const QString& name, int width = 240,
                           int height = 160, const qm_fixture::ExifEdit& edit = {})
{
    QDir().mkpath(dir);
    return qm_fixture::write_jpeg_with_exif(dir, name, width, height, [&](Exiv2::ExifData& exif) {
        qm_fixture::set_typical_tags(exif);
        if (edit)
            edit(exif);
    });
}

// The main window, run in a working folder of its own.
class PhotoPageTest : public ::testing::Test {
protected:
    // Config.ini's content, or no file when empty.
    virtual QByteArray config_ini() const { return {}; }

    void SetUp() override
    {
        // The settings and theme locations are fixed once per process: fix
        // them in the build folder before moving away from it.
        Settings::settings_path();
        Themes::themes_path();
        ASSERT_TRUE(dir.isValid());
        const QDir root = QDir::current();
        const QDir work(dir.path());
        ASSERT_TRUE(work.mkpath(QStringLiteral("Source/Thumbnail")));
        for (const char* name : {"settings.json", "gui", "Source/Logo", "Source/Font"}) {
            const QString relative = QString::fromLatin1(name);
            ASSERT_TRUE(QFile::link(root.absoluteFilePath(relative), work.filePath(relative)))
                << name;
        }
        if (!config_ini().isEmpty())
            qm_fixture::write_file(work.path(), QStringLiteral("Config.ini"), config_ini());
        old_cwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));

        window = std::make_unique<MainWindow>();
        page = window->photo_page;
        ASSERT_NE(page, nullptr);
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        page->dialogs = std::move(scripted);
        pages = window->ui->load_pages.get();
        // Open the photo page, so the ring and the picture really paint.
        MainFunctions::set_page(window.get(), pages->page_4);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        window.reset();
        // Deferred deletions of the page's widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(old_cwd);
    }

    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    // A press of "选择文件" answered with these paths; returns once the
    // page shows the photo.
    void pick(const QStringList& paths)
    {
        dialogs->files_answers.push_back(paths);
        page->change_button->click();
        wait_idle();
    }

    // Waits until the page's work has run and shown its results.
    void wait_idle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->idle(); }, 120000));
    }

    // A pick of one photo with a font already chosen.
    void pick_with_font(const QString& photo)
    {
        page->set_font(fixed_font());
        pick({photo});
    }

    static QStringList widget_texts(QLayout* layout)
    {
        QStringList texts;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* w = layout->itemAt(i)->widget();
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                texts << edit->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            else
                texts << QString();
        }
        return texts;
    }

    static QList<QWidget*> widgets(QLayout* layout)
    {
        QList<QWidget*> list;
        for (int i = 0; i < layout->count(); ++i)
            list << layout->itemAt(i)->widget();
        return list;
    }

    // The six value labels: font scale, logo, spacing, bottom border,
    // horizontal offset, quality.
    QStringList value_labels() const
    {
        return {page->fontsize_label2->text(),    page->logo_label2->text(),
                page->middle_label2->text(),      page->bottom_blank_label2->text(),
                page->horizontal_blank_label2->text(), page->quality_label2->text()};
    }

    QTemporaryDir dir;
    QString old_cwd;
    std::unique_ptr<MainWindow> window;
    PhotoPage* page = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    Ui_MainPages* pages = nullptr;
};

// Counts the previews a piece of work runs.
class PreviewCounter : public QObject {
public:
    explicit PreviewCounter(PhotoPage* page)
    {
        QObject::connect(page, &PhotoPage::preview_shown, this, [this] { ++count; });
    }
    int count = 0;
};

} // namespace photo_test
