// How many threads code a render's output: one per core the process may
// use (its affinity), or as many as the caller sets.
#include "render_fixture.h"

#include "engine/base/usable_cores.h"
#include "engine/codec/jpeg_stripes.h"

#include <sched.h>

using namespace Function;
using namespace render_fixture;

namespace {

// Pins the calling thread (and the threads it starts) to its first usable
// processor while it lives.
class OneCpu {
public:
    OneCpu()
    {
        CPU_ZERO(&old_);
        ok_ = sched_getaffinity(0, sizeof old_, &old_) == 0;
        int first = 0;
        while (ok_ && first < CPU_SETSIZE && !CPU_ISSET(first, &old_))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ok_ = ok_ && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCpu() { sched_setaffinity(0, sizeof old_, &old_); }
    bool ok() const { return ok_; }
    int before() const { return CPU_COUNT(&old_); }

private:
    cpu_set_t old_;
    bool ok_ = false;
};

TEST(UsableCores, FollowTheAffinity)
{
    const int all = usable_cores();
    int before = 0;
    {
        OneCpu pinned;
        ASSERT_TRUE(pinned.ok());
        before = pinned.before();
        EXPECT_EQ(usable_cores(), 1);
    }
    EXPECT_EQ(usable_cores(), all);
    EXPECT_EQ(all, before);
}

// Whether a JPEG's header sets a restart interval: the mark of a picture
// coded in stripes on several threads.
bool has_restart_interval(const QByteArray& b)
{
    for (qsizetype at = 2; at + 4 <= b.size() && uchar(b[at]) == 0xFF;) {
        const int marker = uchar(b[at + 1]);
        if (marker == 0xDD)
            return true;
        if (marker == 0xDA)
            return false;
        at += 2 + (uchar(b[at + 2]) << 8 | uchar(b[at + 3]));
    }
    return false;
}

class CoderCount : public RenderTest {
protected:
    // Renders a photo whose canvas spans several stripes, with `coders`.
    QByteArray render_with(int coders)
    {
        const QString src = photo(QStringLiteral("tall.jpg"), 1000, 1600);
        RenderRun run;
        run.coders = coders;
        QSize canvas;
        run.canvas_size = &canvas;
        render_framed(data(), request(src, path(QStringLiteral("o.jpg"))), run);
        EXPECT_GT(canvas.height(), StripeEncoder::stripe_rows(canvas.width()))
            << "the case no longer spans stripes";
        return qm_fixture::read_file(path(QStringLiteral("o.jpg")));
    }
};

TEST_F(CoderCount, SetByTheCaller)
{
    EXPECT_FALSE(has_restart_interval(render_with(1)));
    EXPECT_TRUE(has_restart_interval(render_with(2)));
    // The pixels do not depend on it.
    EXPECT_TRUE(QImage::fromData(render_with(1)) == QImage::fromData(render_with(3)));
}

TEST_F(CoderCount, OneUsableCoreCodesOnOneThread)
{
    OneCpu pinned;
    ASSERT_TRUE(pinned.ok());
    EXPECT_FALSE(has_restart_interval(render_with(0)));
}

} // namespace
