// Pipes, devices and folders where files belong: every reader refuses them
// at once, saying what is wrong, without blocking on a pipe or reading a
// device without end. Each run is bounded by a timeout of its own, so a
// regression fails instead of hanging the suite.
#include "exif_fixture.h"

#include "engine/settings/data_root.h"
#include "engine/settings/last_config.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Bound for each command-line run and for the in-process load. A run past it counts as blocked
// rather than hanging the suite.
constexpr int kBoundMs = 30000;

const QString kSample = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Canon_EOS_7D.jpg");
// A record given with --record. The logo cases pair it with a replaced Koadk.png.
const QString kUnknownMake = QStringLiteral(
    R"({"相机品牌": "Nobody", "拍摄时间": "2020:02:02 02:02:02"})");

// `finished` is false when the run outlived kBoundMs and was killed, and also when it ended
// abnormally, as after a crash.
struct CliRun {
    bool finished;
    int code;
    QString out, err;
};

// Runs quillmark-cli from the current directory. On timeout it kills the process and waits for it,
// so no child outlives the test, and returns code -1 with empty output. Output is read only after
// the process has exited.
CliRun cli(const QStringList& args)
{
    QProcess p;
    p.start(QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli")), args);
    if (!p.waitForFinished(kBoundMs)) {
        p.kill();
        p.waitForFinished();
        return {false, -1, QString(), QString()};
    }
    return {p.exitStatus() == QProcess::NormalExit, p.exitCode(),
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// mkfifo fails on an existing path, which is why replaced() removes the file first. A failure is
// fatal, and the caller checks HasFatalFailure.
void make_fifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// A symlink to an endless device: any reader that follows it and reads to the end never stops.
void link_to_zero(const QString& path)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)) << path.toStdString();
}

// A data folder like the build's.
QString data_folder(const QString& root)
{
    // Settings and logos are copied, so a case can replace one of them without touching the
    // build's. The font is only linked.
    const QDir build = QDir::current();
    QDir d(root);
    d.mkpath(QStringLiteral("Source/Logo"));
    d.mkpath(QStringLiteral("Source/Font"));
    QFile::copy(build.filePath(QStringLiteral("settings.json")),
                d.filePath(QStringLiteral("settings.json")));
    QFile::link(build.absoluteFilePath(QStringLiteral("Source/Font/MiSans-Regular.ttf")),
                d.filePath(QStringLiteral("Source/Font/MiSans-Regular.ttf")));
    for (const QString& png :
         QDir(build.filePath(QStringLiteral("Source/Logo"))).entryList({QStringLiteral("*.png")}))
        QFile::copy(build.filePath(QStringLiteral("Source/Logo/") + png),
                    d.filePath(QStringLiteral("Source/Logo/") + png));
    return root;
}

struct SpecialCase {
    const char* name;
    // Makes the special file in `dir` (holding a data folder "data") and
    // gives the arguments; {OUT} is the output.
    std::function<QStringList(const QString& dir)> setup;
    // Every text here must appear in the single error line.
    QStringList says;
};

// Lets gtest print a parameter by its name instead of as raw bytes.
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

// Sets up a data folder and an empty out folder, then lets the case make its special file and
// arguments. It expects exit code 1, exactly one line on stderr containing every expected text,
// and nothing written to the out folder.
TEST_P(SpecialFiles, RenderRefusesAtOnceWithOneLine)
{
    QTemporaryDir dir;
    data_folder(dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    const QString out = dir.filePath(QStringLiteral("out/o.jpg"));
    QStringList args = GetParam().setup(dir.path());
    // An ASSERT inside setup (make_fifo, link_to_zero) returns only from its helper. This check
    // stops the test there instead of running the CLI without the special file.
    if (HasFatalFailure())
        return;
    // The output path is known only now, after the temporary folder exists.
    args.replaceInStrings(QStringLiteral("{OUT}"), out);
    const CliRun r = cli(args);
    ASSERT_TRUE(r.finished) << "blocked or crashed";
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    for (const QString& s : GetParam().says)
        EXPECT_TRUE(r.err.contains(s))
            << "\"" << s.toStdString() << "\" not in " << r.err.toStdString();
    // Hidden files count too, so a leftover temporary output would also fail the test.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

// Builds "--data <dir>/data render <options> <src> {OUT}", with the Canon sample as the default
// source.
QStringList render_with_data(const QString& dir, const QStringList& options,
                             const QString& src = kSample)
{
    return QStringList{QStringLiteral("--data"), dir + QStringLiteral("/data"),
                       QStringLiteral("render")} +
        options + QStringList{src, QStringLiteral("{OUT}")};
}

// Removes the data folder's own file first, because both mkfifo and QFile::link fail on an
// existing path.
QString replaced(const QString& dir, const QString& relative, void (*make)(const QString&))
{
    const QString path = dir + QStringLiteral("/data/") + relative;
    QFile::remove(path);
    make(path);
    return path;
}

const QString kNotRegular = QStringLiteral("not a regular file");

INSTANTIATE_TEST_SUITE_P(
    Table, SpecialFiles,
    ::testing::Values(
        SpecialCase{"PipeAsSource",
                    [](const QString& d) {
                        make_fifo(d + QStringLiteral("/p.jpg"));
                        return render_with_data(d, {}, d + QStringLiteral("/p.jpg"));
                    },
                    {QStringLiteral("p.jpg"), kNotRegular}},
        SpecialCase{"PipeAsSourceWithARecord",
                    [](const QString& d) {
                        make_fifo(d + QStringLiteral("/p.jpg"));
                        return render_with_data(d, {QStringLiteral("--record"), kUnknownMake},
                                                d + QStringLiteral("/p.jpg"));
                    },
                    {QStringLiteral("p.jpg"), kNotRegular}},
        SpecialCase{"PipeAsTheBenchsSource",
                    [](const QString& d) {
                        make_fifo(d + QStringLiteral("/p.jpg"));
                        return QStringList{QStringLiteral("--data"), d + QStringLiteral("/data"),
                                           QStringLiteral("bench"),  QStringLiteral("--batch"),
                                           QStringLiteral("2"),      QStringLiteral("--repeat"),
                                           QStringLiteral("1"),      d + QStringLiteral("/p.jpg")};
                    },
                    {QStringLiteral("p.jpg"), kNotRegular}},
        SpecialCase{
            "FolderAsSource",
            [](const QString& d) { return render_with_data(d, {}, d + QStringLiteral("/data")); },
            {QStringLiteral("folder")}},
        SpecialCase{"PipeAsSettings",
                    [](const QString& d) {
                        replaced(d, QStringLiteral("settings.json"), make_fifo);
                        return render_with_data(d, {});
                    },
                    {QStringLiteral("settings.json"), kNotRegular}},
        SpecialCase{"DevZeroAsSettings",
                    [](const QString& d) {
                        replaced(d, QStringLiteral("settings.json"), link_to_zero);
                        return render_with_data(d, {});
                    },
                    {QStringLiteral("settings.json"), kNotRegular}},
        SpecialCase{"PipeAsLogo",
                    [](const QString& d) {
                        replaced(d, QStringLiteral("Source/Logo/Koadk.png"), make_fifo);
                        return render_with_data(d, {QStringLiteral("--record"), kUnknownMake});
                    },
                    {QStringLiteral("Koadk.png"), kNotRegular}},
        SpecialCase{"DevZeroAsLogo",
                    [](const QString& d) {
                        replaced(d, QStringLiteral("Source/Logo/Koadk.png"), link_to_zero);
                        return render_with_data(d, {QStringLiteral("--record"), kUnknownMake});
                    },
                    {QStringLiteral("Koadk.png"), kNotRegular}},
        SpecialCase{"PipeAsFont",
                    [](const QString& d) {
                        make_fifo(d + QStringLiteral("/f.ttf"));
                        return render_with_data(
                            d, {QStringLiteral("--font"), d + QStringLiteral("/f.ttf")});
                    },
                    {QStringLiteral("f.ttf"), kNotRegular}},
        SpecialCase{
            "DevZeroAsFont",
            [](const QString& d) {
                // /dev/zero is passed as the font directly, not through a link.
                return render_with_data(d, {QStringLiteral("--font"), QStringLiteral("/dev/zero")});
            },
            {QStringLiteral("/dev/zero"), kNotRegular}}),
    [](const ::testing::TestParamInfo<SpecialCase>& i) { return std::string(i.param.name); });

// Runs without --data, with three sources: a pipe, a folder named like a photo, and the Canon
// sample. Stdout carries one JSON line per source, in the given order. The bad two carry an
// "error" text, and only the sample's output, named QuillMark-<source name>, is written. The exit
// code is 1, not the 2 of a batch stopped by its settings.
TEST(SpecialFilesInABatch, PipeAndFolderFailAloneAndTheBatchGoesOn)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    QDir().mkpath(dir.filePath(QStringLiteral("folder.jpg")));
    make_fifo(dir.filePath(QStringLiteral("pipe.jpg")));
    const QStringList files{dir.filePath(QStringLiteral("pipe.jpg")),
                            dir.filePath(QStringLiteral("folder.jpg")), kSample};
    const CliRun r = cli(QStringList{QStringLiteral("batch"), QStringLiteral("--out"),
                                     dir.filePath(QStringLiteral("out"))} +
                         files);
    ASSERT_TRUE(r.finished) << "blocked or crashed";
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    const auto error_of = [&](int i) {
        return QJsonDocument::fromJson(lines[i].toUtf8())
            .object()
            .value(QStringLiteral("error"))
            .toString();
    };
    EXPECT_TRUE(error_of(0).contains(kNotRegular)) << error_of(0).toStdString();
    EXPECT_TRUE(error_of(1).contains(QStringLiteral("is a folder"))) << error_of(1).toStdString();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files),
              QStringList{QStringLiteral("QuillMark-Canon_EOS_7D.jpg")});
}

// Opening a pipe for reading blocks until a writer opens it, so load_config runs on its own thread
// and is given kBoundMs. It must return the default quality without waiting.
TEST(SpecialFilesInProcess, ConfigIniAsAPipeGivesTheDefaultsAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("Config.ini"));
    make_fifo(fifo);
    const Function::DataRoot data(dir.path());
    auto loaded = std::async(std::launch::async,
                             [&] { return Function::load_config(data).quality(); });
    // The future from std::async waits in its destructor. Without unblocking the reader first, the
    // test would hang on leaving the scope even after FAIL.
    if (loaded.wait_for(std::chrono::milliseconds(kBoundMs)) != std::future_status::ready) {
        // Lets the blocked open() return, so the test ends.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        FAIL() << "load_config blocked on a pipe";
    }
    EXPECT_EQ(loaded.get(), Function::LastConfig::defaults().quality());
}

} // namespace
