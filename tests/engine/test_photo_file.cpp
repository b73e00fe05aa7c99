#include "engine/base/photo_file.h"

#include "exif_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using Function::read_photo_file;

TEST(PhotoFile, ReadsARegularFileWhole)
{
    QTemporaryDir dir;
    const QByteArray bytes = qm_fixture::encode_jpeg(QImage(40, 30, QImage::Format_RGB32));
    const QString path = qm_fixture::write_file(dir.path(), QStringLiteral("a.jpg"), bytes);
    EXPECT_EQ(read_photo_file(path), bytes);
}

// Nothing to read gives no bytes, at once: the readers taking the path then
// tell why.
TEST(PhotoFile, NothingForWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    EXPECT_TRUE(read_photo_file(dir.filePath(QStringLiteral("missing.jpg"))).isEmpty());
    EXPECT_TRUE(read_photo_file(dir.path()).isEmpty());
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(read_photo_file(pipe).isEmpty());
    EXPECT_TRUE(read_photo_file(QStringLiteral("/dev/zero")).isEmpty());

    // Too large to hold: a sparse file, so no disk is spent on it.
    QFile big(dir.filePath(QStringLiteral("big.jpg")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(Function::kMaxPhotoFileInMemory + 1));
    big.close();
    EXPECT_TRUE(read_photo_file(big.fileName()).isEmpty());
}
