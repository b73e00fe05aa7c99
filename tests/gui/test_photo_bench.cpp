// Benchmark, not a test: the time from a slider's value change to the new
// preview painted, against the engine's own render and thumbnail of the
// same photo. Runs only with QM_BENCH_PHOTO set to a photo's path; a path
// that does not exist yet gets a 6000 x 4000 photo made from a sample.
//
//   QM_BENCH_PHOTO=/tmp/bench24.jpg ./tests/gui_tests --gtest_filter='PhotoBench*'

#include "photo_page_test_support.h"

#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/render_defaults.h"
#include "engine/stream/thumbnail.h"
#include "gui/widgets/py_slider/py_slider.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <algorithm>
#include <cstdio>

using namespace photo_test;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

class PhotoBench : public PhotoPageTest {
protected:
    static constexpr int kSteps = 9;
};

TEST_F(PhotoBench, SliderStepAgainstEnginePreview)
{
    const QString photo = qEnvironmentVariable("QM_BENCH_PHOTO");
    if (photo.isEmpty())
        GTEST_SKIP() << "set QM_BENCH_PHOTO to run the benchmark";
    if (!QFile::exists(photo)) {
        const QImage big = QImage(sample("Canon_EOS_5D_Mark_III.jpg"))
                               .scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qm_fixture::write_file(QFileInfo(photo).absolutePath(), QFileInfo(photo).fileName(),
                               qm_fixture::make_jpeg_with_exif(big, qm_fixture::set_typical_tags));
    }

    // The engine alone, as the page calls it.
    const Function::PhotoRecord record = Function::get_exif(photo);
    std::vector<double> engine_ms;
    for (int i = 0; i <= kSteps; ++i) {
        QElapsedTimer t;
        t.start();
        namespace d = Function::render_default;
        Function::RenderRun run;
        run.thumbnail_png = PhotoPage::kPreviewThumbnailFile;
        Function::render_framed(page->data_root, photo, record, Function::kPreviewQuality, fixed_font(),
                                d::fontsize + i % 2, d::fontcolor, d::logo_size, d::middle,
                                PhotoPage::kPreviewFile, d::bottom_blank, d::horizontal_blank, d::style, 0,
                                QPointF(Function::kPreviewDpi, Function::kPreviewDpi), run);
        if (i > 0) // the first warms the caches
            engine_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    pick_with_font(photo);
    QCoreApplication::processEvents();
    std::vector<double> step_ms;
    for (int i = 0; i <= kSteps; ++i) {
        QElapsedTimer t;
        t.start();
        page->fontsize_slider->setValue(page->fontsize_slider->value() == 99 ? 100 : 99);
        PaintWatch watch;
        ASSERT_TRUE(page->pic_label);
        page->pic_label->installEventFilter(&watch);
        QElapsedTimer limit;
        limit.start();
        while (!watch.painted && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(watch.painted);
        if (i > 0)
            step_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    const double engine = median(engine_ms);
    const double step = median(step_ms);
    const QSize size = QImageReader(photo).size();
    std::printf("photo                    %s (%d x %d)\n", qPrintable(photo), size.width(),
                size.height());
    std::printf("engine preview (median)  %9.1f ms\n", engine);
    std::printf("slider step (median)     %9.1f ms\n", step);
    std::printf("step / engine            %9.3f\n", step / engine);
}

} // namespace
