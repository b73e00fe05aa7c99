// A source cut short or rewritten while it is rendered: that render fails
// with one line naming the photo, or completes when it had already read all
// it needed; no signal ends the process and nothing is left behind.
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/stream/canvas_stream.h"

#include <QRandomGenerator>

#include <string>

#include <unistd.h>

using namespace Function;
using namespace render_fixture;

namespace {

enum class Change { Truncate, Rewrite };

struct ChangeCase {
    const char* name;
    Change change;
    bool one_thread;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Changes the source once the canvas has passed the given row.
class ChangeAtRow : public RowSink {
public:
    ChangeAtRow(int at, std::function<void()> change) : at_(at), change_(std::move(change)) {}
    void put(const uchar* const*, int count) override
    {
        seen_ += count;
        if (!changed_ && seen_ >= at_) {
            changed_ = true;
            change_();
        }
    }
    bool changed() const { return changed_; }

private:
    int at_;
    int seen_ = 0;
    bool changed_ = false;
    std::function<void()> change_;
};

class ChangingSource : public RenderTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // Noise codes large: the decoder is far from the end of the file when
    // the change comes.
    QString noisy_photo(const QString& name, int w, int h, quint32 seed)
    {
        QImage img(w, h, QImage::Format_RGB32);
        QRandomGenerator random(seed);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        return qm_fixture::write_file(
            dir_.path(), name, qm_fixture::make_jpeg_with_exif(img, qm_fixture::set_typical_tags));
    }
};

TEST_P(ChangingSource, FailsWithOneLineOrCompletesAndLeavesNothingHalfWritten)
{
    const QString src = noisy_photo(QStringLiteral("src.jpg"), 2400, 1600, 1);
    const QByteArray other = qm_fixture::read_file(
        noisy_photo(QStringLiteral("other.jpg"), 1200, 800, 2));
    ASSERT_GT(QFileInfo(src).size(), qint64(2) << 20);
    const QString out = path(QStringLiteral("out/o.jpg"));
    QDir().mkpath(path(QStringLiteral("out")));

    ChangeAtRow sink(400, [&] {
        if (GetParam().change == Change::Truncate) {
            ASSERT_EQ(::truncate(QFile::encodeName(src).constData(), 64 << 10), 0);
        } else {
            // As cp does: the same file, cut and written again.
            QFile f(src);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(other);
        }
    });
    RenderRun run;
    run.one_thread = GetParam().one_thread;
    run.canvas_rows = &sink;
    bool failed = false;
    try {
        render_framed(data(), request(src, out, 80), run);
    } catch (const EngineError& e) {
        failed = true;
        EXPECT_TRUE(e.message().contains(src)) << e.what();
        EXPECT_FALSE(e.message().contains(u'\n')) << e.what();
    }
    EXPECT_TRUE(sink.changed());
    // A cut source cannot hold the rows still to come.
    if (GetParam().change == Change::Truncate) {
        EXPECT_TRUE(failed);
    }
    const QStringList left = QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, failed ? QStringList() : QStringList{QStringLiteral("o.jpg")});
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingSource,
                         ::testing::Values(ChangeCase{"TruncatedOneThread", Change::Truncate, true},
                                           ChangeCase{"TruncatedTwoThreads", Change::Truncate, false},
                                           ChangeCase{"RewrittenOneThread", Change::Rewrite, true},
                                           ChangeCase{"RewrittenTwoThreads", Change::Rewrite, false}),
                         [](const ::testing::TestParamInfo<ChangeCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
