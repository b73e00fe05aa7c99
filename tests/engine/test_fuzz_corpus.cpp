// The fuzzers' seed corpora, the inputs they found included, replayed
// through every reader: each input is read or refused with an error, with no
// crash and nothing left behind.
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/record/exif_record.h"
#include "engine/stream/thumbnail.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Function;
using namespace render_fixture;

namespace {

class FuzzCorpus : public RenderTest, public ::testing::WithParamInterface<const char*> {};

// Runs `read`; an engine error is a clean refusal, as long as it says something.
template <typename Read>
void read_or_refuse(Read read)
{
    try {
        read();
    } catch (const EngineError& e) {
        EXPECT_STRNE(e.what(), "");
    }
}

} // namespace

TEST_P(FuzzCorpus, EveryInputIsReadOrRefusedCleanly)
{
    const QDir corpus(QStringLiteral(QM_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(GetParam()));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << qPrintable(corpus.path());
    const QString out = path(QStringLiteral("corpus-out.jpg"));
    const QString thumb = path(QStringLiteral("corpus-thumb.png"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString src = corpus.filePath(name);
        read_or_refuse([&] { get_exif(src); });
        read_or_refuse([&] { make_thumbnail(src, thumb); });
        try {
            render(src, record(), Options(), QStringLiteral("corpus-out.jpg"));
            EXPECT_FALSE(QImage(out).isNull()) << "a render reported success without a readable output";
        } catch (const EngineError& e) {
            EXPECT_STRNE(e.what(), "");
            EXPECT_FALSE(QFile::exists(out)) << "a failed render left an output";
        }
        QFile::remove(out);
        QFile::remove(thumb);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.json")})
            << "temp files left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FuzzCorpus, ::testing::Values("jpeg", "heif"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return std::string(row.param); });
