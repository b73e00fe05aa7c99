// quillmark-cli as a script would use it.
#include "exif_fixture.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code;
    QString out, err;
};

// Run in the build folder (the data folder by default) unless `in` is given.
CliRun cli(const QStringList& args, const QString& in = QString())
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
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

const QString kSamples = QStringLiteral(QM_SAMPLES_DIR "/jpeg/");

} // namespace

TEST(Cli, RecordPrintsOneJsonLinePerFileInRecordOrder)
{
    const CliRun r = cli({QStringLiteral("record"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"),
                       kSamples + QStringLiteral("Sony_Cybershot_7_no_exif.jpg")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject ok = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_TRUE(ok.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(ok.value(QStringLiteral("record")).toObject().value(QStringLiteral("拍摄者")).toString(),
              QStringLiteral("Peter Bemmann"));
    // Keys in record order, not sorted.
    EXPECT_LT(lines[0].indexOf(QStringLiteral("相机品牌")), lines[0].indexOf(QStringLiteral("拍摄时间")));
    EXPECT_LT(lines[0].indexOf(QStringLiteral("光圈")), lines[0].indexOf(QStringLiteral("ISO")));
    const QJsonObject bad = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_FALSE(bad.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(bad.value(QStringLiteral("error")).toString().isEmpty());
}

TEST(Cli, RenderWritesTheFramedPhotoOrOneErrorLine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("o.jpg"));
    CliRun r = cli({QStringLiteral("render"), QStringLiteral("--style"), QStringLiteral("Mi徕卡"),
                 QStringLiteral("--quality"), QStringLiteral("90"), kSamples + QStringLiteral("Canon_EOS_7D.jpg"), out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(618, 1026));

    // A record given on the command line replaces the photo's own.
    const QString typed = dir.filePath(QStringLiteral("t.jpg"));
    r = cli({QStringLiteral("render"), QStringLiteral("--record"),
             QStringLiteral(R"({"相机品牌": "Canon", "拍摄时间": "2020:02:02 02:02:02"})"),
             kSamples + QStringLiteral("Sony_Cybershot_7_no_exif.jpg"), typed});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(typed));

    // No EXIF, so no record and no shooting time: one error line, exit 1.
    const QString none = dir.filePath(QStringLiteral("n.jpg"));
    r = cli({QStringLiteral("render"), kSamples + QStringLiteral("Sony_Cybershot_7_no_exif.jpg"), none});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(none));

    r = cli({QStringLiteral("render"), QStringLiteral("--quality")});
    EXPECT_EQ(r.code, 1);
}

TEST(Cli, DataFolderIsTheOneGivenAndPathsAreTheCallers)
{
    // From a folder of the caller's, with the build folder as data: the
    // relative source and output are the caller's.
    QTemporaryDir work;
    QFile::copy(kSamples + QStringLiteral("Canon_EOS_7D.jpg"), work.filePath(QStringLiteral("a.jpg")));
    CliRun r = cli({QStringLiteral("--data"), QDir::currentPath(), QStringLiteral("render"), QStringLiteral("a.jpg"),
                    QStringLiteral("out.jpg")},
                   work.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(work.filePath(QStringLiteral("out.jpg"))).isNull());

    // A data folder without settings.json fails, though the working folder
    // has one.
    QTemporaryDir empty;
    const QString out = work.filePath(QStringLiteral("none.jpg"));
    r = cli({QStringLiteral("--data"), empty.path(), QStringLiteral("render"),
             kSamples + QStringLiteral("Canon_EOS_7D.jpg"), out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QDir(empty.path()).filePath(QStringLiteral("settings.json")))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}
