// Benchmark, not a test: the time from a slider's value change to the new
// preview painted, against the engine's own render and thumbnail of the
// same photo; a pick to its thumbnail on screen, a save and a batch; and
// the UI thread's longest stall during each (how late a 10 ms timer
// fires). Runs only with QM_BENCH_PHOTO set to a photo's path; a path that
// does not exist yet gets a 6000 x 4000 JPEG made from a sample, or a
// 4032 x 3024 HEIF coded in 512 px tiles, as a phone's, when it ends in .heic.
//
//   QM_BENCH_PHOTO=/tmp/bench24.jpg ./tests/gui_tests --gtest_filter='PhotoBench*'
//   QM_BENCH_PHOTO=/tmp/bench12.heic ./tests/gui_tests --gtest_filter='PhotoBench*'

#include "photo_page_test_support.h"

#include "heif_tiled_photo.h"

#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/render_defaults.h"
#include "engine/stream/photo_source.h"
#include "engine/stream/thumbnail.h"
#include "gui/widgets/py_slider/py_slider.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace photo_test;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every widget painted since it was made, wherever the paint comes from.
class PaintWatch : public QObject {
public:
    PaintWatch() { QCoreApplication::instance()->installEventFilter(this); }
    QSet<QObject*> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
};

// How late a 10 ms timer fires at worst: the UI thread's longest stall.
class StallProbe {
public:
    StallProbe()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            worst_ms = std::max(worst_ms, double(since_.nsecsElapsed()) / 1e6 - 10);
            since_.restart();
        });
        since_.start();
        timer_.start();
    }
    // The worst so far, and a new start.
    double take()
    {
        const double worst = worst_ms;
        worst_ms = 0;
        return worst;
    }
    double worst_ms = 0;

private:
    QTimer timer_;
    QElapsedTimer since_;
};

class PhotoBench : public PhotoPageTest {
protected:
    static constexpr int kSteps = 9;

    // Runs the event loop until `shown`, then until the picture label it
    // left has been painted; false after a minute. It sleeps between
    // events, as the window's own loop does: a loop that spun would take a
    // core from the engine's workers.
    bool wait_painted(const std::function<bool()>& shown)
    {
        PaintWatch watch;
        QElapsedTimer limit;
        limit.start();
        // Wakes the loop now and then, whatever else comes.
        QTimer tick;
        tick.start(10);
        constexpr auto kWait = QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents;
        while (!shown() && limit.elapsed() < 60000)
            QCoreApplication::processEvents(kWait);
        while (page->pic_label && !watch.painted.contains(page->pic_label.data()) &&
               limit.elapsed() < 60000)
            QCoreApplication::processEvents(kWait);
        return page->pic_label && watch.painted.contains(page->pic_label.data());
    }
};

// A photo for the benchmark: a path that does not exist yet gets one made
// from a sample, 6000 x 4000 as JPEG, or 4032 x 3024 (a phone's 12 MP) as
// HEIF when its name ends in .heic: a grid of 512 px tiles at the size a
// phone's file has, about 2 MB.
void make_bench_photo(const QString& photo)
{
    const bool heif = photo.endsWith(QLatin1String(".heic"), Qt::CaseInsensitive);
    const QSize size = heif ? QSize(4032, 3024) : QSize(6000, 4000);
    const QImage big = QImage(sample("Canon_EOS_5D_Mark_III.jpg"))
                           .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray bytes = heif
        ? qm_fixture::make_tiled_heif(big, 512, qm_fixture::tiff_block(qm_fixture::set_typical_tags),
                                     50)
        : qm_fixture::make_jpeg_with_exif(big, qm_fixture::set_typical_tags);
    qm_fixture::write_file(QFileInfo(photo).absolutePath(), QFileInfo(photo).fileName(), bytes);
}

TEST_F(PhotoBench, SliderStepAgainstEnginePreview)
{
    const QString photo = qEnvironmentVariable("QM_BENCH_PHOTO");
    if (photo.isEmpty())
        GTEST_SKIP() << "set QM_BENCH_PHOTO to run the benchmark";
    if (!QFile::exists(photo))
        make_bench_photo(photo);

    // The engine alone, as the page calls it, from the file each time.
    const Function::PhotoRecord record = Function::get_exif(photo);
    std::vector<double> engine_ms;
    for (int i = 0; i <= kSteps; ++i) {
        QElapsedTimer t;
        t.start();
        Function::RenderRun run;
        run.thumbnail_png = PhotoPage::kPreviewThumbnailFile;
        Function::RenderRequest q{photo, record, {}, PhotoPage::kPreviewFile};
        q.look.quality = Function::kPreviewQuality;
        q.look.font = fixed_font();
        q.look.fontsize += i % 2;
        q.look.dpi = QPointF(Function::kPreviewDpi, Function::kPreviewDpi);
        Function::render_framed(page->data_root, q, run);
        if (i > 0) // the first warms the caches
            engine_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    window->show();
    QCoreApplication::processEvents();
    StallProbe probe;
    page->set_font(fixed_font());

    // The pick, to its thumbnail on screen.
    QElapsedTimer pick_timer;
    pick_timer.start();
    dialogs->files_answers.push_back({photo});
    page->change_button->click();
    ASSERT_TRUE(wait_painted([&] { return page->idle(); }));
    const double pick_ms = double(pick_timer.nsecsElapsed()) / 1e6;
    const double pick_stall = probe.take();

    // Slider steps, each from the change to the new picture on screen; the
    // first decodes the photo for the rest.
    std::vector<double> step_ms;
    for (int i = 0; i <= kSteps; ++i) {
        int shown = 0;
        const QMetaObject::Connection c = QObject::connect(page, &PhotoPage::preview_shown,
                                                           [&] { ++shown; });
        QElapsedTimer t;
        t.start();
        page->fontsize_slider->setValue(page->fontsize_slider->value() == 99 ? 100 : 99);
        ASSERT_TRUE(wait_painted([&] { return shown > 0; }));
        QObject::disconnect(c);
        if (i > 0)
            step_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        wait_idle();
    }
    const double step_stall = probe.take();

    // The save, from the press to its message.
    QElapsedTimer save_timer;
    save_timer.start();
    dialogs->save_answers.push_back(path("saved.jpg"));
    page->save_button->click();
    wait_idle();
    const double save_ms = double(save_timer.nsecsElapsed()) / 1e6;
    const double save_stall = probe.take();

    // A batch of four copies of the photo.
    pick({photo, photo, photo, photo});
    QDir().mkpath(path("out"));
    dialogs->folder_answers.push_back(path("out"));
    probe.take();
    QElapsedTimer batch_timer;
    batch_timer.start();
    page->save_button->click();
    wait_idle();
    const double batch_ms = double(batch_timer.nsecsElapsed()) / 1e6;
    const double batch_stall = probe.take();

    const double engine = median(engine_ms);
    const double step = median(step_ms);
    const QSize size = Function::PhotoSource(photo).size();
    std::printf("photo                    %s (%d x %d)\n", qPrintable(photo), size.width(),
                size.height());
    std::printf("engine preview (median)  %9.1f ms\n", engine);
    std::printf("slider step (median)     %9.1f ms\n", step);
    std::printf("step / engine            %9.3f\n", step / engine);
    std::printf("pick to thumbnail        %9.1f ms\n", pick_ms);
    std::printf("save                     %9.1f ms\n", save_ms);
    std::printf("batch of 4               %9.1f ms\n", batch_ms);
    std::printf(
        "longest UI stall: pick %.1f ms, slider steps %.1f ms, save %.1f ms, batch %.1f ms\n",
        pick_stall, step_stall, save_stall, batch_stall);
}

} // namespace
