// Every real sample photo through the renderer with the program's own data
// (settings, logos, fixed font): a framed JPEG or a clean error, never a
// crash, and never a touched source.
#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/record/exif_record.h"
#include "engine/record/shot_date.h"
#include "engine/render/image_borde.h"
#include "engine/settings/render_defaults.h"

#include "exif_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Function;

namespace {

// A SHA-256 of the whole file, taken before and after the renders so any change to the source
// shows.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Used when get_exif throws: a make, a model and a shot date, so the render can still be tried.
PhotoRecord stand_in()
{
    PhotoRecord r = PhotoRecord::empty();
    r.set(key::make, QStringLiteral("Canon"));
    r.set(key::model, QStringLiteral("EOS"));
    r.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
    return r;
}

} // namespace

TEST(SampleRenders, EveryPhotoFramesOrFailsCleanly)
{
    QTemporaryDir out;
    const QDir samples(QStringLiteral(QM_SAMPLES_DIR "/jpeg"));
    const QStringList files = samples.entryList(QDir::Files);
    // At least 40 files must be found, so a missing or empty sample folder fails instead of
    // passing with nothing tested.
    ASSERT_GE(files.size(), 40);
    int rendered = 0;
    for (const QString& name : files) {
        const QString src = samples.filePath(name);
        const QByteArray before = digest(src);
        PhotoRecord r;
        try {
            r = get_exif(src);
        } catch (const EngineError&) {
            r = stand_in();
        }
        // A date that ShotDate::parse rejects is one of the two reasons a render is allowed to
        // fail.
        bool date_ok = true;
        try {
            ShotDate::parse(r.value(key::datetime));
        } catch (const EngineError&) {
            date_ok = false;
        }
        // Damaged on purpose, or holding a DNL marker. (Sony_E5823 lacks only
        // its end marker: it must render.)
        const bool damaged
            = name.startsWith(QStringLiteral("fuzzed_")) || name == QStringLiteral("beach_no_exif_dnl.jpg");
        // Each photo is framed in two styles, so 40 files give at least 80 renders tried.
        for (const char* style : {"默认", "Mi徕卡"}) {
            const QString target = out.filePath(name + QString::fromUtf8(style) + QStringLiteral(".jpg"));
            try {
                namespace d = render_default;
                image_borde(DataRoot::working_folder(), src, r, d::quality, kFixedFontPath, d::fontsize,
                            d::fontcolor, d::logo_size, d::middle, target, d::bottom_blank, d::horizontal_blank,
                            QString::fromUtf8(style), 0);
                const QImage img(target);
                EXPECT_FALSE(img.isNull()) << name.toStdString();
                const QSize raw = JpegReader(src).size();
                // The framed image must be at least as wide as the source's shorter side. A 640 by
                // 480 source needs a width of 480 or more, whichever way it ends up turned.
                EXPECT_GE(img.width(), std::min(raw.width(), raw.height())) << name.toStdString();
                ++rendered;
            } catch (const EngineError& e) {
                // A failure is accepted only for a damaged file or a bad date; it must leave no
                // output file and must carry a message.
                EXPECT_TRUE(damaged || !date_ok) << name.toStdString() << ": " << e.what();
                EXPECT_FALSE(QFile::exists(target)) << name.toStdString();
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
        EXPECT_EQ(digest(src), before) << name.toStdString();
    }
    // At least 60 successful renders are needed across all files and both styles.
    EXPECT_GE(rendered, 60);
}
