// The program as a package installs it: the data read-only under
// <prefix>/share/quillmark, the working folder per user.
#include "photo_page_test_support.h"

#include "engine/settings/install_paths.h"
#include "gui/working_folder.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

using namespace photo_test;

namespace {

// Tests, against a real install of the build into a temporary prefix, that the program prepares a
// per-user working folder whose shared entries are symlinks into the read-only installed data,
// while per-user output such as thumbnails and Config.ini lands only in that folder. The fixture
// installs once per suite, and each test's SetUp asserts that the install succeeded. Some tests
// launch the installed binary as a child process with its own HOME; others call
// enter_working_folder in-process, drive a MainWindow with scripted dialogs, then restore HOME,
// the XDG variables and the current directory. Two plain tests cover a run outside any install and
// the repair done by prepare_working_dir. kShared names the files and folders that must be links.
const char* const kShared[] = {"settings.json", "icon.ico", "gui", "Source/Logo", "Source/Font"};

// Installs the build into a temporary prefix once for the whole suite.
class InstalledCopy : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The QTemporaryDir lives on the heap in a static so
    // that it outlives every test until TearDownTestSuite. The install's result is only recorded
    // here, so a failure is reported by each test's SetUp, together with the captured log.
    static void SetUpTestSuite()
    {
        root_ = new QTemporaryDir;
        QProcess install;
        // QM_CMAKE and QM_BUILD_DIR are macros that must expand to string literals, since
        // QStringLiteral wraps them.
        install.start(QStringLiteral(QM_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(QM_BUILD_DIR), QStringLiteral("--prefix"),
                       prefix()});
        // Waits up to 300000 ms, five minutes, for the install step.
        install.waitForFinished(300000);
        // With QProcess's default separate channels, readAll reads the current read channel, which
        // is standard output.
        install_log_ = install.readAll();
        // Both a normal exit and exit code 0 are needed; a crash, or a process still running after
        // the wait, leaves installed_ false.
        installed_ = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the prefix together with every home and photo folder
        // the tests created under it.
        delete root_;
        root_ = nullptr;
    }
    // An assertion in SetUp ends the test before its body runs, and the install log is printed
    // with the failure.
    void SetUp() override { ASSERT_TRUE(installed_) << install_log_.toStdString(); }

    static QString prefix() { return root_->filePath(QStringLiteral("usr")); }
    static QString shared() { return prefix() + QStringLiteral("/share/quillmark"); }

    // Compares canonical paths, so a link counts as correct whenever it resolves to the same file
    // or folder as the installed entry, even through other links. The thumbnail folder must be a
    // real directory rather than a link, so writes into it cannot reach the shared data.
    static void expect_prepared(const QString& user)
    {
        for (const char* name : kShared) {
            const QFileInfo link(QDir(user).filePath(QLatin1String(name)));
            EXPECT_TRUE(link.isSymLink()) << name;
            EXPECT_EQ(link.canonicalFilePath(), QFileInfo(QDir(shared()).filePath(QLatin1String(name))).canonicalFilePath())
                << name;
        }
        const QFileInfo thumbs(QDir(user).filePath(QStringLiteral("Source/Thumbnail")));
        EXPECT_TRUE(thumbs.isDir() && !thumbs.isSymLink());
    }

    // Inline static members are defined in the class and are shared by all tests of the suite.
    static inline QTemporaryDir* root_ = nullptr;
    static inline bool installed_ = false;
    static inline QByteArray install_log_;
};

} // namespace

// Checks the install first: every shared entry exists and no thumbnail folder was installed. It
// then runs the installed binary from an unrelated folder, with a fresh HOME and without
// XDG_DATA_HOME, so the per-user folder falls back to HOME/.local/share. The offscreen platform
// lets the window open without a display.
TEST_F(InstalledCopy, StartsInThePerUserFolderOverTheInstalledData)
{
    for (const char* name : kShared)
        EXPECT_TRUE(QFileInfo::exists(QDir(shared()).filePath(QLatin1String(name)))) << name;
    EXPECT_FALSE(QFileInfo::exists(shared() + QStringLiteral("/Source/Thumbnail")));

    const QString home = root_->filePath(QStringLiteral("home"));
    const QString elsewhere = root_->filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(home);
    QDir().mkpath(elsewhere);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // If it were left in place, the per-user folder would follow the host's XDG_DATA_HOME instead
    // of the temporary home.
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(elsewhere);
    app.start(prefix() + QStringLiteral("/bin/quillmark"), {});
    ASSERT_TRUE(app.waitForStarted());

    // The running program's working folder, as the system sees it.
    const QString user = home + QStringLiteral("/.local/share/quillmark");
    // /proc/<pid>/cwd is the Linux procfs link to a process's current directory, so this check
    // needs Linux.
    const QString cwd_link = QStringLiteral("/proc/%1/cwd").arg(app.processId());
    QString cwd;
    // Polls every 50 ms for up to 60 s. It stops early once the program has moved into the user
    // folder or has exited; if the program exits first, cwd keeps its last reading and the next
    // check fails.
    for (QDeadlineTimer until(60000); !until.hasExpired() && app.state() == QProcess::Running; QThread::msleep(50)) {
        cwd = QFileInfo(cwd_link).symLinkTarget();
        if (cwd == user)
            break;
    }
    EXPECT_EQ(cwd, user);
    expect_prepared(user);
    // A missing settings or theme file, or a key they lack, ends the start
    // at once; a program that found its data keeps its window open.
    EXPECT_FALSE(app.waitForFinished(3000));
    // Killed and then waited for, so that its output can still be read and the process does not
    // outlive the QProcess object.
    app.kill();
    app.waitForFinished();
    // Both streams are read, because the channels stay separate.
    const QByteArray said = app.readAllStandardOutput() + app.readAllStandardError();
    EXPECT_FALSE(said.contains("not found")) << said.toStdString();
    // The folder the program was launched from must not have gained a Source folder.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/Source")));
}

// The desktop starts the program with the photos' names; a relative name
// means the folder it was started in, not the per-user folder it moves to.
TEST_F(InstalledCopy, PhotosOnTheCommandLineAreOpenedFromWhereItStarted)
{
    // One photo folder serves both cases, while ++n gives each case its own home, home4-1 and
    // home4-2, so a thumbnail left by the first case cannot satisfy the second.
    const QString photos = root_->filePath(QStringLiteral("photos4"));
    write_photo(photos, QStringLiteral("IMG_1.JPG"));
    // The relative name only resolves against the launch folder, photos; the file URL carries an
    // absolute path.
    const struct {
        const char* name;
        QString argument;
    } cases[] = {
        {"relative name", QStringLiteral("IMG_1.JPG")},
        {"file URL", QUrl::fromLocalFile(photos + QStringLiteral("/IMG_1.JPG")).toString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = root_->filePath(QStringLiteral("home4-%1").arg(++n));
        QDir().mkpath(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        // XDG_CONFIG_HOME is removed as well, so that nothing inherited from the host environment
        // points outside the temporary home.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(photos);
        app.start(prefix() + QStringLiteral("/bin/quillmark"), {c.argument});
        ASSERT_TRUE(app.waitForStarted());
        // A picked photo leaves its thumbnail in the working folder.
        const QString thumbnail = home +
            QStringLiteral("/.local/share/quillmark/Source/Thumbnail/thumbnail.png");
        bool picked = false;
        for (QDeadlineTimer until(60000); !until.hasExpired() && app.state() == QProcess::Running;
             QThread::msleep(50)) {
            // A QImage built from a missing or half-written file is null, so picked becomes true
            // only once a readable image exists.
            picked = !QImage(thumbnail).isNull();
            if (picked)
                break;
        }
        // The program is killed whether or not a thumbnail appeared; its output goes into the
        // failure message.
        app.kill();
        app.waitForFinished();
        EXPECT_TRUE(picked) << (app.readAllStandardOutput() + app.readAllStandardError()).toStdString();
    }
}

TEST_F(InstalledCopy, ASaveWritesConfigIniInThePerUserFolder)
{
    // Fixed in the build folder before moving away, as the photo page tests do.
    Settings::settings_path();
    Themes::themes_path();
    const QString home = root_->filePath(QStringLiteral("home2"));
    const QString xdg = root_->filePath(QStringLiteral("xdg"));
    // qgetenv returns a null array for an unset variable, which is how the restore below tells
    // "unset" apart from "set empty".
    const QByteArray old_home = qgetenv("HOME"), old_xdg = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.toUtf8());
    // With XDG_DATA_HOME set, the per-user folder is xdg/quillmark rather than a folder under
    // HOME, as the next checks expect.
    qputenv("XDG_DATA_HOME", xdg.toUtf8());
    const QString old_cwd = QDir::currentPath();

    // Given the installed bin folder, enter_working_folder returns the folder it entered and also
    // changes this process's current directory; that is why old_cwd was saved.
    const QString working = enter_working_folder(prefix() + QStringLiteral("/bin"));
    const QString user = xdg + QStringLiteral("/quillmark");
    EXPECT_EQ(working, user);
    EXPECT_EQ(QDir::currentPath(), user);
    expect_prepared(user);
    {
        MainWindow window;
        PhotoPage* page = window.photo_page;
        // Ownership of the dialogs moves into the page, and the raw pointer is kept to queue
        // answers and read back what was asked. It stays valid only while the window lives inside
        // this block.
        auto scripted = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs* dialogs = scripted.get();
        page->dialogs = std::move(scripted);
        const QString photo = write_photo(root_->filePath(QStringLiteral("photos")), QStringLiteral("IMG_1.JPG"));
        page->set_font(fixed_font());
        // Queued before the click, so the files dialog that the click opens finds the answer.
        dialogs->files_answers.push_back({photo});
        page->change_button->click();
        // qWaitFor keeps the event loop running until the page is idle, for up to 120 s.
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->idle(); }, 120000));
        // A null save button fails the test here instead of crashing at the click.
        ASSERT_TRUE(page->save_button);
        dialogs->save_answers.push_back(root_->filePath(QStringLiteral("photos/out.jpg")));
        page->save_button->click();
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->idle(); }, 120000));
        // The scripted dialogs recorded exactly one information dialog during the save.
        EXPECT_EQ(dialogs->of_kind("information").size(), 1u);
    }
    // Destroys the objects queued with deleteLater while the window lived; no event loop would
    // otherwise process them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(old_cwd);
    qputenv("HOME", old_home);
    if (old_xdg.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old_xdg);

    // The save left Config.ini and the thumbnail in the per-user folder and nothing under the
    // shared data.
    EXPECT_TRUE(QFileInfo(user + QStringLiteral("/Config.ini")).isFile());
    EXPECT_TRUE(QFileInfo(user + QStringLiteral("/Source/Thumbnail/thumbnail.png")).isFile());
    EXPECT_FALSE(QFileInfo::exists(shared() + QStringLiteral("/Config.ini")));
    EXPECT_FALSE(QFileInfo::exists(shared() + QStringLiteral("/Source/Thumbnail")));
}

// For three setups, checks where the first files dialog and the save dialog start. A stored config
// pointing at the working folder must still yield the Pictures folder.
TEST_F(InstalledCopy, FirstDialogsStartInThePicturesFolderNotTheHiddenOne)
{
    Settings::settings_path();
    Themes::themes_path();
    const QByteArray old_home = qgetenv("HOME"), old_xdg = qgetenv("XDG_DATA_HOME"),
                     old_config = qgetenv("XDG_CONFIG_HOME");
    const QString old_cwd = QDir::currentPath();
    const QString photos = root_->filePath(QStringLiteral("photos3"));
    const QString photo = write_photo(photos, QStringLiteral("IMG_1.JPG"));

    const struct {
        const char* name;
        bool pictures; // the home holds a pictures folder
        QByteArray config; // Config.ini in the working folder, or none
    } cases[] = {
        {"first start", true, {}},
        {"no pictures folder", false, {}},
        // What an earlier version stored after a save proposed the hidden folder.
        {"hidden folder stored", true, "{'last_config': {'path': '{WORK}', 'out_path': '{WORK}'}}"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = root_->filePath(QStringLiteral("home3-%1").arg(++n));
        QDir().mkpath(home);
        if (c.pictures)
            QDir().mkpath(home + QStringLiteral("/Pictures"));
        // For example, home3-2 has no Pictures folder, so both dialogs are expected to start in
        // home3-2 itself.
        const QString expected = c.pictures ? home + QStringLiteral("/Pictures") : home;
        qputenv("HOME", home.toUtf8());
        // With XDG_DATA_HOME unset, the working folder falls under home/.local/share, as asserted
        // below; XDG_CONFIG_HOME is moved into the case's home.
        qunsetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        const QString working = enter_working_folder(prefix() + QStringLiteral("/bin"));
        ASSERT_EQ(working, home + QStringLiteral("/.local/share/quillmark"));
        // Written only after the working folder exists, and {WORK} becomes that folder's real
        // path.
        if (!c.config.isEmpty())
            qm_fixture::write_file(working, QStringLiteral("Config.ini"),
                                   QByteArray(c.config).replace("{WORK}", working.toUtf8()));
        {
            MainWindow window;
            PhotoPage* page = window.photo_page;
            auto scripted = std::make_unique<ScriptedDialogs>();
            ScriptedDialogs* dialogs = scripted.get();
            page->dialogs = std::move(scripted);
            page->set_font(fixed_font());
            dialogs->files_answers.push_back({photo});
            page->change_button->click();
            ASSERT_TRUE(QTest::qWaitFor([page] { return page->idle(); }, 120000));
            ASSERT_TRUE(page->save_button);
            // No save answer was queued, so the save dialog gets none; only its starting path is
            // checked.
            page->save_button->click(); // cancelled
            ASSERT_EQ(dialogs->of_kind("files").size(), 1u);
            EXPECT_EQ(dialogs->of_kind("files")[0].start, expected);
            ASSERT_EQ(dialogs->of_kind("save").size(), 1u);
            // The proposed save path is the start folder plus a name built from the photo's file
            // name.
            EXPECT_EQ(dialogs->of_kind("save")[0].start,
                      expected + QStringLiteral("/QuillMark-IMG_1.JPG"));
        }
        // Deferred deletes are run and the directory restored inside the loop, so that each case
        // starts from the same state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(old_cwd);
    }
    qputenv("HOME", old_home);
    // Each XDG variable that was unset before the test is unset again rather than set to an empty
    // value.
    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_HOME", old_xdg}, std::pair{"XDG_CONFIG_HOME", old_config}}) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

// A folder holding settings.json counts as a run beside the program's data: the call returns the
// current folder and does not change directory.
TEST(WorkingFolder, ABuildFolderRunStaysWhereItStarted)
{
    QTemporaryDir dir;
    qm_fixture::write_file(dir.path(), QStringLiteral("settings.json"), "{}");
    const QString before = QDir::currentPath();
    EXPECT_EQ(enter_working_folder(dir.path()), before);
    EXPECT_EQ(QDir::currentPath(), before);
    // Neither beside the program nor installed: nothing moves either.
    EXPECT_EQ(enter_working_folder(dir.filePath(QStringLiteral("nowhere/bin"))), before);
}

TEST(WorkingFolder, PreparingAgainRepairsLinksAndKeepsTheUsersOwnFiles)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Two fake installs, old and new. Each settings.json holds its own share path as content, so
    // reading through a link tells which install the link points to.
    for (const char* share : {"old/share/quillmark", "new/share/quillmark"}) {
        d.mkpath(QLatin1String(share) + QStringLiteral("/gui"));
        d.mkpath(QLatin1String(share) + QStringLiteral("/Source/Logo"));
        d.mkpath(QLatin1String(share) + QStringLiteral("/Source/Font"));
        qm_fixture::write_file(d.filePath(QLatin1String(share)), QStringLiteral("settings.json"), share);
        qm_fixture::write_file(d.filePath(QLatin1String(share)), QStringLiteral("icon.ico"), "icon");
    }
    const QString user = d.filePath(QStringLiteral("user"));
    // The first preparation links the user folder to the old install.
    Function::prepare_working_dir(user, d.filePath(QStringLiteral("old/share/quillmark")));
    qm_fixture::write_file(user, QStringLiteral("Config.ini"), "kept");
    // The user's own icon replaces its link; the old install goes away.
    QFile::remove(user + QStringLiteral("/icon.ico"));
    qm_fixture::write_file(user, QStringLiteral("icon.ico"), "mine");
    // Removing the old install leaves every remaining link dangling.
    ASSERT_TRUE(QDir(d.filePath(QStringLiteral("old"))).removeRecursively());

    // Preparing against the new install re-points the links, while the regular icon.ico and
    // Config.ini keep their contents.
    Function::prepare_working_dir(user, d.filePath(QStringLiteral("new/share/quillmark")));
    EXPECT_EQ(qm_fixture::read_file(user + QStringLiteral("/settings.json")), "new/share/quillmark");
    EXPECT_EQ(qm_fixture::read_file(user + QStringLiteral("/icon.ico")), "mine");
    EXPECT_EQ(qm_fixture::read_file(user + QStringLiteral("/Config.ini")), "kept");
    // symLinkTarget gives the absolute path of the new gui folder.
    EXPECT_EQ(QFileInfo(user + QStringLiteral("/gui")).symLinkTarget(), d.filePath(QStringLiteral("new/share/quillmark/gui")));

    // A folder that cannot be made is an error, not a crash.
    qm_fixture::write_file(dir.path(), QStringLiteral("file"), "x");
    EXPECT_THROW(Function::prepare_working_dir(d.filePath(QStringLiteral("file/user")),
                                               d.filePath(QStringLiteral("new/share/quillmark"))),
                 Function::EngineError);
    // installed_data_dir maps <prefix>/bin to <prefix>/share/quillmark.
    EXPECT_EQ(Function::installed_data_dir(d.filePath(QStringLiteral("new/bin"))),
              d.filePath(QStringLiteral("new/share/quillmark")));
}
