// The batch runner: several photos at once, outputs committed in list order.
#include "render_fixture.h"

#include "engine/batch/batch_runner.h"
#include "engine/record/exif_record.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

using namespace Function;
using namespace render_fixture;

namespace {

// Fixture shared by the batch tests: make_batch fills sources and outputs as parallel lists, where
// index i of each names the same photo, and settings carries the fixture's font into every run.
class BatchRunner : public RenderTest {
protected:
    // Five photos; the one at `bad` has no shooting time, so it fails.
    void make_batch(int bad)
    {
        // The out folder must exist before a run, and sources are written to the fixture directory
        // itself, so out_files never lists them.
        QDir().mkpath(path(QStringLiteral("out")));
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i + 1);
            // Widths grow by 40 per photo (IMG_1 is 400 x 300, IMG_5 is 560 x 300), so an output's
            // size tells which source it came from.
            sources << qm_fixture::write_file(
                dir_.path(), name,
                qm_fixture::make_jpeg_with_exif(QImage(QSize(400 + 40 * i, 300), QImage::Format_RGB32),
                                                [&](Exiv2::ExifData& e) {
                                                    qm_fixture::set_typical_tags(e);
                                                    // With bad at -1 no index matches, so every photo
                                                    // keeps its shooting time and renders.
                                                    if (i == bad)
                                                        qm_fixture::remove_tag(e, "Exif.Photo.DateTimeOriginal");
                                                }));
            // The requested output is the source's name with a QuillMark- prefix inside out; a run
            // may report a different name when this one is taken.
            outputs << path(QStringLiteral("out/QuillMark-") + name);
        }
        settings.font = font_;
    }

    QStringList out_files() const
    {
        // Hidden entries are listed so a temporary file left by a run shows up, and name order
        // lets results be compared with a literal list.
        return QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QStringList sources, outputs;
    FrameLook settings;
};

struct Seen {
    int index;
    bool ok;
    QStringList present; // outputs in place when the file was reported
};

TEST_F(BatchRunner, FailingMiddleFileKeepsTheOnesBeforeAndCommitsNothingAfter)
{
    make_batch(2);
    // The same expectations hold with one worker and with three, so rendering ahead in parallel
    // must not change what ends up committed.
    for (const int jobs : {1, 3}) {
        // Clearing out between passes keeps the second pass from finding the first pass's files
        // and numbering around them.
        QDir(path(QStringLiteral("out"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("out")));
        std::vector<Seen> seen;
        BatchOptions o;
        o.jobs = jobs;
        const BatchSummary sum = run_batch(data(), sources, outputs, settings, o, [&](const BatchFile& f) {
            seen.push_back({f.index, f.ok, out_files()});
            EXPECT_EQ(f.source, sources[f.index]);
        });
        // With default options the run stops at the failure: IMG_4 and IMG_5 are never reported.
        ASSERT_EQ(seen.size(), 3u) << "jobs " << jobs;
        EXPECT_TRUE(seen[0].ok && seen[1].ok && !seen[2].ok);
        // Each file is reported after its own output is in place and before
        // any later one appears.
        EXPECT_EQ(seen[0].present, QStringList{"QuillMark-IMG_1.jpg"});
        EXPECT_EQ(seen[1].present, (QStringList{"QuillMark-IMG_1.jpg", "QuillMark-IMG_2.jpg"}));
        EXPECT_EQ(seen[2].present, seen[1].present);
        // Files rendered ahead of the failure are gone with their temporary files.
        EXPECT_EQ(out_files(), seen[1].present) << "jobs " << jobs;
        EXPECT_EQ(sum.written, 2);
        EXPECT_EQ(sum.failed, 1);
        // Skipped counts the photos after the failure: 5 - 2 written - 1 failed.
        EXPECT_EQ(sum.skipped, 2);
    }
}

TEST_F(BatchRunner, WithoutStopTheRunGoesOnPastAFailure)
{
    make_batch(1);
    // Kept so the test can check afterwards that a run leaves its sources untouched.
    const QByteArray source_bytes = qm_fixture::read_file(sources[0]);
    std::vector<int> order;
    BatchOptions o;
    o.jobs = 2;
    o.stop_on_error = false;
    const BatchSummary sum = run_batch(data(), sources, outputs, settings, o, [&](const BatchFile& f) {
        order.push_back(f.index);
        EXPECT_EQ(f.ok, f.error.isEmpty());
    });
    // Reports come in list order even with two workers and a failure at index 1.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(sum.written, 4);
    EXPECT_EQ(sum.failed, 1);
    EXPECT_EQ(out_files(), (QStringList{"QuillMark-IMG_1.jpg", "QuillMark-IMG_3.jpg", "QuillMark-IMG_4.jpg",
                                        "QuillMark-IMG_5.jpg"}));
    // The batch output for IMG_5 has the size of a single render of that source with its own EXIF.
    EXPECT_EQ(QImage(outputs[4]).size(), QImage(render(sources[4], get_exif(sources[4]))).size());
    EXPECT_EQ(qm_fixture::read_file(sources[0]), source_bytes);
}

TEST_F(BatchRunner, ABudgetForOnePhotoStillRunsThemAllInOrder)
{
    make_batch(-1);
    std::vector<int> order;
    BatchOptions o;
    o.jobs = 4;
    o.memory_budget = 1; // every photo is larger: they run one at a time
    const BatchSummary sum = run_batch(data(), sources, outputs, settings, o, [&](const BatchFile& f) { order.push_back(f.index); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(sum.written, 5);
    // most_at_once records the peak of photos in flight; the budget holds it at 1 although four
    // jobs were allowed.
    EXPECT_EQ(sum.most_at_once, 1);
    EXPECT_EQ(out_files().size(), 5);
}

TEST_F(BatchRunner, PhotosAreCountedAsTheyFinishNotAsTheFirstIsCommitted)
{
    // The first photo is held back until the others are counted, as a
    // phone's slow HEIC among small JPEGs: they finish while it renders.
    make_batch(-1);
    // Four photos and two workers: while photo 0 is held, the other worker must render photos 1 to
    // 3.
    sources = sources.mid(0, 4);
    outputs = outputs.mid(0, 4);
    BatchOptions o;
    o.jobs = 2;
    std::mutex m;
    std::condition_variable changed;
    std::vector<int> counts; // guarded by m
    // Called with the running count of rendered photos; each call is recorded under m and wakes
    // the wait in before_render.
    o.on_rendered = [&](int count) {
        std::lock_guard<std::mutex> lock(m);
        counts.push_back(count);
        changed.notify_all();
    };
    o.before_render = [&](int index) {
        if (index != 0)
            return;
        // Bounded: a runner that counts only what it commits would never
        // let the first photo go.
        std::unique_lock<std::mutex> lock(m);
        // Three counts with photo 0 held means photos 1 to 3 all finished rendering before it
        // starts.
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return counts.size() >= 3; });
    };
    std::vector<int> counted_before_first;
    const BatchSummary sum = run_batch(data(), sources, outputs, settings, o, [&](const BatchFile& f) {
        std::lock_guard<std::mutex> lock(m);
        // The snapshot is taken when photo 0 is reported, which in list order is the first report.
        if (f.index == 0)
            counted_before_first = counts;
    });
    // By then photo 0 has been counted too, so the count reaches 4 before anything is committed.
    EXPECT_EQ(counted_before_first, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(sum.written, 4);
}

TEST_F(BatchRunner, ACancelledRunKeepsWhatIsCommittedAndLeavesNoPartialFile)
{
    // The cancel comes as photo `at` is about to render, once the photos
    // before it are in place; -1: never.
    const struct {
        int at;
        int jobs;
        QStringList kept;
    } cases[] = {
        {0, 1, {}},
        {2, 1, {"QuillMark-IMG_1.jpg", "QuillMark-IMG_2.jpg"}},
        {2, 3, {"QuillMark-IMG_1.jpg", "QuillMark-IMG_2.jpg"}},
        {-1,
         3,
         {"QuillMark-IMG_1.jpg", "QuillMark-IMG_2.jpg", "QuillMark-IMG_3.jpg",
          "QuillMark-IMG_4.jpg", "QuillMark-IMG_5.jpg"}},
    };
    make_batch(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel at " << c.at << ", jobs " << c.jobs);
        QDir(path(QStringLiteral("out"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("out")));
        std::atomic<bool> cancel{false};
        std::mutex m;
        std::condition_variable changed;
        int committed = 0; // guarded by m
        BatchOptions o;
        o.jobs = c.jobs;
        o.cancel = &cancel;
        // The hook waits until the photos ahead of index at are reported, then cancels; for at = 0
        // the wait ends at once because committed starts at 0.
        o.before_render = [&](int index) {
            if (index != c.at)
                return;
            std::unique_lock<std::mutex> lock(m);
            changed.wait(lock, [&] { return committed >= c.at; });
            cancel = true;
        };
        std::vector<int> told;
        const BatchSummary sum = run_batch(data(), sources, outputs, settings, o,
                                           [&](const BatchFile& f) {
                                               // Each report is counted under m and waiters are
                                               // woken, which is what lets the hook above go on.
                                               told.push_back(f.index);
                                               std::lock_guard<std::mutex> lock(m);
                                               ++committed;
                                               changed.notify_all();
                                           });
        // Hidden temporary files count too: none may stay.
        EXPECT_EQ(out_files(), c.kept);
        // The photo rendering when the cancel came is never reported, only those already
        // committed.
        EXPECT_EQ(int(told.size()), int(c.kept.size()));
        EXPECT_EQ(sum.written, int(c.kept.size()));
        EXPECT_EQ(sum.failed, 0);
        // A cancel is not a failure: for at = 2, two files are written, none failed and three
        // skipped.
        EXPECT_EQ(sum.skipped, 5 - int(c.kept.size()));
    }
}

TEST_F(BatchRunner, OutputsNeverReplaceFilesAlreadyThereAndTakeTheNextFreeName)
{
    make_batch(-1);
    // Not one of the sources: a photo that happens to have an output's name.
    const QString there = qm_fixture::write_file(path(QStringLiteral("out")),
                                                 QStringLiteral("QuillMark-IMG_2.jpg"),
                                                 QByteArray("someone else's photo"));
    BatchOptions o;
    o.jobs = 2;
    QStringList taken;
    run_batch(data(), sources, outputs, settings, o, [&](const BatchFile& f) { taken << f.output; });
    // The foreign file keeps its bytes; IMG_2's output goes to the first free numbered name, with
    // the number placed before the extension.
    EXPECT_EQ(qm_fixture::read_file(there), QByteArray("someone else's photo"));
    EXPECT_EQ(taken[1], path(QStringLiteral("out/QuillMark-IMG_2 (2).jpg")));
    // Photos whose names are free are written exactly where asked.
    EXPECT_EQ(taken[0], outputs[0]);

    // A second run into the same folder keeps every file of the first.
    std::map<QString, QByteArray> before;
    // Snapshot of every file from the first run, the foreign one included, to compare after the
    // second.
    for (const QString& name : out_files())
        before[name] = qm_fixture::read_file(path(QStringLiteral("out/") + name));
    QStringList again;
    run_batch(data(), sources, outputs, settings, o, [&](const BatchFile& f) { again << f.output; });
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(qm_fixture::read_file(path(QStringLiteral("out/") + name)), bytes)
            << qPrintable(name);
    // Each output takes its first free number: IMG_1 has only its plain name taken, so it gets
    // (2); IMG_2 has the plain name and (2) taken, so it gets (3).
    EXPECT_EQ(again[0], path(QStringLiteral("out/QuillMark-IMG_1 (2).jpg")));
    EXPECT_EQ(again[1], path(QStringLiteral("out/QuillMark-IMG_2 (3).jpg")));
    // 11 files: the foreign one, five from the first run and five from the second.
    EXPECT_EQ(out_files().size(), 11);
    // Each reported output holds its own source's photo.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(QImage(again[i]).size(), QImage(taken[i]).size()) << i;
}

TEST_F(BatchRunner, SourcesSharingANameAreNumberedInListOrderAfterAFileAlreadyThere)
{
    make_batch(-1);
    qm_fixture::write_file(path(QStringLiteral("out")), QStringLiteral("same.jpg"),
                           QByteArray("kept"));
    const QString wanted = path(QStringLiteral("out/same.jpg"));
    QStringList taken;
    // Three sources all ask for the same output under default options, so they must share it out
    // by number.
    run_batch(data(), sources.mid(0, 3), {wanted, wanted, wanted}, settings, BatchOptions{},
              [&](const BatchFile& f) {
                  EXPECT_TRUE(f.ok) << qPrintable(f.error);
                  taken << f.output;
              });
    // Numbering starts at (2) because same.jpg already exists, and it follows list order.
    EXPECT_EQ(taken,
              (QStringList{path(QStringLiteral("out/same (2).jpg")),
                           path(QStringLiteral("out/same (3).jpg")),
                           path(QStringLiteral("out/same (4).jpg"))}));
    EXPECT_EQ(qm_fixture::read_file(wanted), QByteArray("kept"));
    // Photo widths differ, so a matching width shows that (4) holds the third source's render.
    EXPECT_EQ(QImage(taken[2]).width(), QImage(render(sources[2], get_exif(sources[2]))).width());
}

} // namespace
