// Threads that fail: a thread the system refuses, a coder that fails, a
// render abandoned before it starts. Each is an error of its own render or
// batch, never the end of the process, and leaves no file behind.
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/base/thread_start.h"
#include "engine/batch/batch_runner.h"
#include "engine/codec/jpeg_row_writer.h"
#include "engine/codec/jpeg_stripes.h"
#include "engine/stream/canvas_stream.h"
#include "engine/stream/photo_rows.h"

#include <atomic>
#include <thread>

using namespace Function;
using namespace render_fixture;

namespace {

QStringList files_in(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The seams are process-wide: each test leaves them off.
struct SeamsOff {
    ~SeamsOff()
    {
        fail_thread_start_after(-1);
        fail_stripe_output_for_test(-1);
    }
};

// Writes a grey picture of `size` row by row; the first error is returned.
QString write_picture(const QString& path, QSize size, int threads)
{
    std::vector<uchar> row(size_t(size.width()) * 4, 0x80);
    const uchar* rows[1] = {row.data()};
    try {
        JpegRowWriter w(path, size, JpegWriteOptions{}, threads);
        for (int y = 0; y < size.height(); ++y)
            w.write_rows(rows, 1);
        w.finish();
        w.commit();
    } catch (const EngineError& e) {
        return e.message();
    }
    return QString();
}

struct RefusedCase {
    const char* name;
    int threads;
    int started; // threads that start before the refusal
};

class RefusedCoder : public ::testing::TestWithParam<RefusedCase> {};

// The first coder refused, or one after others have started (which must
// then be stopped and joined, not left joinable).
TEST_P(RefusedCoder, IsAnErrorNamingTheFileAndLeavesNothing)
{
    const RefusedCase& c = GetParam();
    SeamsOff off;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("o.jpg"));
    const QSize size(1000, 3 * StripeEncoder::stripe_rows(1000));
    fail_thread_start_after(c.started);
    const QString error = write_picture(out, size, c.threads);
    EXPECT_TRUE(error.contains(out) && error.contains(QLatin1String("cannot start a thread")))
        << qPrintable(error);
    EXPECT_EQ(files_in(dir.path()), QStringList{});
    // The seam was used, and the next picture codes.
    EXPECT_EQ(write_picture(out, size, c.threads), QString());
    EXPECT_EQ(QImage(out).size(), size);
}

const RefusedCase kRefusedCases[] = {
    {"first_of_two", 2, 0},
    {"last_of_three", 3, 2},
    {"middle_of_four", 4, 1},
};

INSTANTIATE_TEST_SUITE_P(Starts, RefusedCoder, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) {
                             return std::string(i.param.name);
                         });

class FailingCoder : public ::testing::TestWithParam<int> {};

// A coder that runs out of memory for its stripe's bytes, in the header's
// stripe, one in the middle or the last: the writer reports it (no
// exception through libjpeg's frames) and leaves nothing.
TEST_P(FailingCoder, IsAnErrorOfThatPictureAndLeavesNothing)
{
    const int stripes = 5;
    const int failing = GetParam() < 0 ? stripes - 1 : GetParam();
    SeamsOff off;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("o.jpg"));
    const QSize size(1000, stripes * StripeEncoder::stripe_rows(1000));
    fail_stripe_output_for_test(failing);
    const QString error = write_picture(out, size, 2);
    EXPECT_TRUE(error.contains(out) && error.contains(QLatin1String("cannot encode: out of memory")))
        << qPrintable(error);
    EXPECT_EQ(files_in(dir.path()), QStringList{});
    fail_stripe_output_for_test(-1);
    EXPECT_EQ(write_picture(out, size, 2), QString());
}

INSTANTIATE_TEST_SUITE_P(Stripes, FailingCoder, ::testing::Values(0, 2, -1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? "HeaderStripe"
                                 : i.param < 0   ? "LastStripe"
                                                 : "MiddleStripe";
                         });

class ThreadFailure : public RenderTest {};

// In a render on two threads the coders are fed from the decoding thread:
// a coder's failure comes back through it as the render's error.
TEST_F(ThreadFailure, FailingCoderFailsTheTwoThreadRender)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: the render codes on one thread, without stripes";
    SeamsOff off;
    const QString src = photo(QStringLiteral("a.jpg"), 2400, 1600);
    const QByteArray before = qm_fixture::read_file(src);
    QDir().mkpath(path(QStringLiteral("out")));
    fail_stripe_output_for_test(1);
    try {
        render_framed(data(), request(src, path(QStringLiteral("out/o.jpg"))));
        ADD_FAILURE() << "rendered";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("cannot encode: out of memory")))
            << qPrintable(e.message());
    }
    EXPECT_EQ(files_in(path(QStringLiteral("out"))), QStringList{});
    EXPECT_EQ(qm_fixture::read_file(src), before);
}

// The decoding thread refused: an error, not a stream without its thread.
TEST_F(ThreadFailure, RefusedDecodingThreadIsAnError)
{
    SeamsOff off;
    const QString src = photo(QStringLiteral("a.jpg"), 64, 48);
    JpegReader reader(src);
    auto rows = streamed_rows(reader, PixelTurn{});
    fail_thread_start_after(0);
    EXPECT_THROW(CanvasStream(CanvasPlan{QSize(80, 90), QPoint(8, 8)}, *rows, 0, true), EngineError);
}

// A batch whose second worker is refused ends with that error, after the
// first worker has stopped, and commits nothing.
TEST_F(ThreadFailure, RefusedBatchWorkerEndsTheBatchWithNothingWritten)
{
    SeamsOff off;
    QStringList sources, outputs;
    QDir().mkpath(path(QStringLiteral("out")));
    for (int i = 0; i < 4; ++i) {
        sources << photo(QStringLiteral("p%1.jpg").arg(i), 300, 200);
        outputs << path(QStringLiteral("out/o%1.jpg").arg(i));
    }
    FrameLook settings;
    settings.font = font_;
    BatchOptions o;
    o.jobs = 3;
    int reported = 0;
    fail_thread_start_after(1);
    try {
        run_batch(data(), sources, outputs, settings, o, [&](const BatchFile&) { ++reported; });
        ADD_FAILURE() << "the batch ran";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("cannot start a thread")))
            << qPrintable(e.message());
    }
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(files_in(path(QStringLiteral("out"))), QStringList{});
}

// A render abandoned before it starts (a stopped batch) reads nothing, not
// even its source, and writes nothing.
TEST_F(ThreadFailure, AbandonedRenderStartsNothing)
{
    const std::atomic<bool> cancel{true};
    RenderRun run;
    run.cancel = &cancel;
    QDir().mkpath(path(QStringLiteral("out")));
    try {
        render_framed(
            data(),
            request(path(QStringLiteral("no such photo.jpg")), path(QStringLiteral("out/o.jpg"))),
            run);
        ADD_FAILURE() << "rendered";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().endsWith(QLatin1String("o.jpg: abandoned")))
            << qPrintable(e.message());
    }
    EXPECT_EQ(files_in(path(QStringLiteral("out"))), QStringList{});
}

} // namespace
