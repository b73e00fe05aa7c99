// One estimate of a render's peak memory, weighed by the render's budget
// check and by the batch's scheduler alike.
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/base/memory_budget.h"
#include "engine/batch/batch_runner.h"
#include "engine/codec/jpeg_stripes.h"

#include <gtest/gtest.h>

using namespace Function;
using namespace render_fixture;

namespace {

// A 6 MP photo on its canvas, streamed, coded in stripes.
RenderPlan striped_plan(int coders)
{
    RenderPlan p;
    p.canvas = QSize(3090, 2500);
    p.photo = QSize(3000, 2000);
    p.stored = p.photo;
    p.coders = coders;
    p.stripe_rows = coders > 1 ? StripeEncoder::stripe_rows(p.canvas.width()) : 0;
    p.logo = QSize(160, 50);
    return p;
}

TEST(MemoryModel, EveryCoderAddsItsStripeBuffer)
{
    const int64_t stripe = int64_t(StripeEncoder::stripe_rows(3090)) * 3090 * 4;
    const int64_t two = peak_render_bytes(striped_plan(2));
    EXPECT_GE(two, peak_render_bytes(striped_plan(1)) + 3 * stripe);
    EXPECT_EQ(peak_render_bytes(striped_plan(4)), two + 2 * stripe);
    EXPECT_EQ(peak_render_bytes(striped_plan(8)), two + 6 * stripe);
}

TEST(MemoryModel, ThePhotoHeldWholeAndTheDecodersStoreCount)
{
    RenderPlan p = striped_plan(1);
    const int64_t streamed = peak_render_bytes(p);
    // The strip's band and 256 rows in flight, the logo and its source.
    EXPECT_EQ(streamed, int64_t(3090) * 4 * (500 + 256) + 160 * 50 * 8);
    p.photo_held = true;
    p.stored = QSize(2000, 3000); // turned a quarter
    EXPECT_EQ(peak_render_bytes(p), streamed + int64_t(2000) * 3000 * 3);
    p.decoder_bytes = 12345;
    EXPECT_EQ(peak_render_bytes(p), streamed + int64_t(2000) * 3000 * 3 + 12345);
}

// Rows that pad the canvas to a ratio are streamed, not held; a canvas
// scaled down as it streams has its stripes at the written width and
// holds what the scaling keeps.
TEST(MemoryModel, PaddingIsStreamedAndScalingDownCountsItsOwn)
{
    RenderPlan p = striped_plan(2);
    const int64_t plain = peak_render_bytes(p);
    p.canvas.setHeight(p.canvas.height() + 1500);
    p.pad_rows = 1500;
    EXPECT_EQ(peak_render_bytes(p), plain);
    p.output = QSize(1000, 1294);
    p.stripe_rows = StripeEncoder::stripe_rows(1000);
    p.downscale_bytes = 54321;
    const int64_t stripe = int64_t(p.stripe_rows) * 1000 * 4;
    EXPECT_EQ(peak_render_bytes(p),
              int64_t(3090) * 4 * (500 + 256) + 160 * 50 * 8 + 3 * stripe + 54321);
}

class MemoryBudget : public RenderTest {};

// The render's budget counts the coders' stripe buffers: a budget between
// the estimates of one coder and of eight lets the first render and refuses
// the second, before anything is written.
TEST_F(MemoryBudget, TheRenderRefusesTheStripeBuffersItHasNoRoomFor)
{
    const QString src = photo(QStringLiteral("p.jpg"), 3000, 2000);
    RenderRun one, eight;
    one.coders = 1;
    eight.coders = 8;
    const RenderRequest q = request(src, path(QStringLiteral("o.jpg")));
    const int64_t need_one = estimate_render_bytes(q, one);
    const int64_t need_eight = estimate_render_bytes(q, eight);
    const int64_t mib = int64_t(1) << 20;
    ASSERT_GT(need_eight - need_one, 4 * mib) << "the case no longer tells the coders apart";
    const int64_t between = (need_one + need_eight) / 2 / mib;
    write_settings(QStringLiteral(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": %1})")
                       .arg(between)
                       .toUtf8()
                       .constData());
    render_framed(data(), q, one);
    EXPECT_TRUE(QFile::exists(q.output));
    const RenderRequest again = request(src, path(QStringLiteral("o8.jpg")));
    try {
        render_framed(data(), again, eight);
        ADD_FAILURE() << "rendered over the budget";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("render_memory_mb")))
            << qPrintable(e.message());
    }
    EXPECT_FALSE(QFile::exists(again.output));
}

// The batch weighs each photo as the render does, and never has more in
// work than its budget holds, however many jobs it may run.
TEST_F(MemoryBudget, TheBatchNeverRunsMoreAtOnceThanItsBudgetHolds)
{
    QStringList sources, outputs;
    QDir().mkpath(path(QStringLiteral("out")));
    for (int i = 0; i < 6; ++i) {
        sources << photo(QStringLiteral("p%1.jpg").arg(i), 1600, 1200);
        outputs << path(QStringLiteral("out/o%1.jpg").arg(i));
    }
    FrameLook look;
    look.font = font_;
    const qint64 each = batch_photo_bytes(data(), sources[0], look);
    RenderRun run;
    run.one_thread = true;
    EXPECT_GT(each, estimate_render_bytes(request(sources[0], outputs[0]), run));
    for (const int fit : {1, 2, 3}) {
        for (const QString& o : outputs)
            QFile::remove(o);
        BatchOptions o;
        o.jobs = 4;
        o.memory_budget = each * fit + each / 2;
        const BatchSummary sum = run_batch(data(), sources, outputs, look, o, {});
        EXPECT_EQ(sum.written, 6) << fit;
        EXPECT_GE(sum.most_at_once, 1) << fit;
        EXPECT_LE(sum.most_at_once, fit) << fit;
    }
}

} // namespace
