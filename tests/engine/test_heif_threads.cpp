// One thread budget per render, kept by the HEIF decode too: a batch that
// runs a photo per core must not start a thread per core in each of them.
// And the HEVC decoder plugin, called by libheif through C function
// pointers, turns its failures into libheif's errors.
#include "engine/base/engine_error.h"
#include "engine/base/usable_cores.h"
#include "engine/batch/batch_runner.h"
#include "engine/codec/heif_reader.h"
#include "engine/codec/hevc_decoder.h"
#include "engine/render/image_borde.h"
#include "heif_fixture.h"
#include "render_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Function;
using namespace render_fixture;

namespace {

// A photo coded as one picture, just over a megapixel: large enough for
// the decoder to want threads of its own.
const QByteArray& one_picture_heif()
{
    static const QByteArray heif = qm_fixture::make_heif(
        qm_fixture::test_pattern(1280, 832), 1, qm_fixture::tiff_block(qm_fixture::set_typical_tags));
    return heif;
}

int cores() { return std::clamp(usable_cores(), 1, 32); }

} // namespace

TEST(HeifThreads, AReaderDecodesWithinTheThreadsItIsGiven)
{
    const struct {
        int given;
        int most; // worker threads one decode may start
    } cases[] = {{1, 1}, {2, std::min(2, cores())}, {0, cores()}};
    for (const auto& c : cases) {
        HeifReader reader(one_picture_heif(), QStringLiteral("one.heic"));
        reader.set_threads(c.given);
        (void)hevc_worker_threads_peak();
        EXPECT_EQ(reader.decode().size(), QSize(1280, 832));
        EXPECT_EQ(hevc_worker_threads_peak(), c.most) << "given " << c.given;
    }
}

TEST(HeifThreads, TheDecodersFailedAllocationIsTheReadersError)
{
    fail_next_hevc_decoder_start();
    HeifReader failing(one_picture_heif(), QStringLiteral("one.heic"));
    try {
        (void)failing.decode();
        ADD_FAILURE() << "decoded without its decoder";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("one.heic: ")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("memory"))) << e.message().toStdString();
    }
    // The failure was the one decode's: the next starts its decoder.
    HeifReader next(one_picture_heif(), QStringLiteral("one.heic"));
    EXPECT_EQ(next.decode().size(), QSize(1280, 832));
}

class HeifRenderThreads : public RenderTest {};

TEST_F(HeifRenderThreads, ARenderAndABatchKeepTheirDecodesWithinTheirBudget)
{
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("a.heic"),
                                               one_picture_heif());
    RenderRun run;
    run.threads = 1;
    (void)hevc_worker_threads_peak();
    render_framed(data(), request(src, path(QStringLiteral("one.jpg"))), run);
    EXPECT_EQ(hevc_worker_threads_peak(), 1);

    // Two photos at once share the cores.
    const QString other = qm_fixture::write_file(dir_.path(), QStringLiteral("b.heic"),
                                                 one_picture_heif());
    QDir().mkpath(path(QStringLiteral("out")));
    FrameLook look;
    look.font = font_;
    BatchOptions o;
    o.jobs = 2;
    int written = 0;
    const BatchSummary sum = run_batch(
        data(), {src, other}, {path(QStringLiteral("out/a.jpg")), path(QStringLiteral("out/b.jpg"))},
        look, o, [&](const BatchFile& f) {
            EXPECT_TRUE(f.ok) << f.error.toStdString();
            written += f.ok;
        });
    EXPECT_EQ(sum.most_at_once, 2);
    EXPECT_EQ(written, 2);
    EXPECT_LE(2 * hevc_worker_threads_peak(), std::max(cores(), 2));
}
