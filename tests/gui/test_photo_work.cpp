// The page's engine work off the UI thread: the window goes on while it
// runs, slider previews coalesce, and what must not interleave is put in
// order (a new pick, a save, a batch).

#include "photo_page_test_support.h"

#include "heif_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/stream/thumbnail.h"
#include "gui/uis/pages/photo_page/work/page_jobs.h"
#include "gui/uis/pages/photo_page/work/page_work.h"
#include "gui/widgets/py_busy_overlay/py_busy_overlay.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace photo_test;

namespace {

// Stands in front of every engine job of the page: counts them, makes each
// slow on purpose, and holds the next one until released when armed.
class EngineGate {
public:
    // The hook is run before every job of the page on the worker thread, so the counting, the
    // delay and the hold all happen off the UI thread.
    void install(PageWork* work)
    {
        work->before_job = [this] {
            // Counted before the delay and the hold, so a job still held already counts.
            ++jobs;
            // The delay applies to every job, armed or not, to make renders slower than the
            // actions that start them.
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms.load()));
            // exchange clears the flag while reading it, so only the first job after arm is held;
            // jobs that come later pass straight through even while that one waits.
            if (!armed.exchange(false))
                return;
            std::unique_lock<std::mutex> lock(mutex_);
            // holding_ is what holding() reports, and wait_held polls it from the test thread to
            // learn that a job has reached the gate.
            holding_ = true;
            changed_.notify_all();
            // The predicate keeps the worker blocked through spurious wake-ups until release sets
            // released_.
            changed_.wait(lock, [this] { return released_; });
            holding_ = false;
        };
    }
    // released_ is reset under the lock, so a release from an earlier hold cannot let the next
    // held job through at once.
    void arm()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = false;
        armed = true;
    }
    bool holding()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return holding_;
    }
    // Clearing armed as well means a job that arrives after the release is not held, even if no
    // job took the hold.
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        armed = false;
        changed_.notify_all();
    }

    std::atomic<int> jobs{0};
    std::atomic<int> delay_ms{0};
    std::atomic<bool> armed{false};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
};

// How late a 10 ms timer fires at worst: the UI thread's longest stall.
class StallProbe {
public:
    // Every 10 ms tick, restart gives the time since the previous tick; minus 10 that is how late
    // this tick came, so a tick 25 ms after the last counts as a 15 ms stall.
    StallProbe()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { worst_ms = std::max(worst_ms, since_.restart() - 10); });
        since_.start();
        timer_.start();
    }
    qint64 worst_ms = 0;

private:
    QTimer timer_;
    QElapsedTimer since_;
};

QImage shown_image(QLabel* label)
{
    // Both images are brought to RGB32 so that comparisons depend on the pixels and not on the
    // format each one was stored in.
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

class WorkTest : public PhotoPageTest {
protected:
    void SetUp() override
    {
        PhotoPageTest::SetUp();
        // The gate is installed after the base set-up, which gives page->work the value the hook
        // goes on.
        gate.install(page->work);
    }
    void TearDown() override
    {
        // Nothing may stay held while the window waits for its work.
        gate.release();
        // The release comes first because, by the comment above, the window waits for its work,
        // and a job still held would never end.
        PhotoPageTest::TearDown();
    }

    // The preview the controls give now, rendered apart from the page.
    QImage expected_preview()
    {
        // Only the fields read from the controls are set; every other field of the look keeps its
        // default.
        Function::FrameLook look;
        look.quality = page->quality_slider->value();
        look.font = page->fontbox->text();
        look.fontsize = page->fontsize_slider->value();
        look.middle = page->middle_slider->value();
        look.logo_size = page->logo_slider->value();
        look.bottom_blank = page->bottom_blank_slider->value();
        look.horizontal_blank = page->horizontal_blank_slider->value();
        look.style = page->style_box->currentText();
        look.rotation = page->state.rotation;
        const page_jobs::Order o{page->data_root, pages->file_label->text(), page->state.record,
                                 look};
        // The same pixel ratio as the window, and a cancel flag that is never set, so the picture
        // is made exactly as the page would make it.
        const page_jobs::Previewed p = page_jobs::preview(
            o, path("expected.jpg"), path("expected.png"), window->devicePixelRatioF(),
            std::make_shared<std::atomic<bool>>(false));
        EXPECT_TRUE(p.error.isEmpty()) << qPrintable(p.error);
        return p.picture.convertToFormat(QImage::Format_RGB32);
    }

    // Waits for the page's first engine job to be held at the gate.
    void wait_held()
    {
        // The 60 second bound makes a job that never reaches the gate fail the test instead of
        // hanging it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return gate.holding(); }, 60000));
    }

    EngineGate gate;
};

// Twenty slider steps 15 ms apart, about 300 ms in all, while each render takes 300 ms: most
// changes must be merged into later ones.
TEST_F(WorkTest, ASliderDragCoalescesAndEndsOnTheLatestState)
{
    window->show();
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG"), 300, 200));
    // Each render a third of a second: the drag outpaces the engine.
    gate.delay_ms = 300;
    gate.jobs = 0;
    PreviewCounter previews(page);
    StallProbe probe;
    for (int step = 1; step <= 20; ++step) {
        page->bottom_blank_slider->setValue(80 + 3 * step);
        QTest::qWait(15);
    }
    wait_idle();

    // Renders ran beside the window, never on its thread.
    EXPECT_LT(probe.worst_ms, 300);
    // Fewer than 10 jobs for 20 changes shows the merging; one preview per job shows that no
    // render's result was lost.
    EXPECT_LT(gate.jobs.load(), 10);
    EXPECT_GE(previews.count, 1);
    EXPECT_EQ(previews.count, gate.jobs.load());
    EXPECT_EQ(page->bottom_blank_label2->text(), QStringLiteral("141"));
    ASSERT_TRUE(page->pic_label);
    // The shown picture must match a render of the final control values, so the last change was
    // not dropped.
    EXPECT_EQ(shown_image(page->pic_label), expected_preview());
}

// The preview of photo A is held, B is picked meanwhile, and A's late result must then not replace
// B's picture.
TEST_F(WorkTest, ANewPickDropsTheOldPhotosPreview)
{
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG"), 240, 160));
    PreviewCounter previews(page);
    gate.arm();
    page->preview_button->click();
    wait_held();

    // Photo B comes in while A's preview is held in the engine.
    const QString b = write_photo(path("in"), QStringLiteral("b.JPG"), 160, 240);
    dialogs->files_answers.push_back({b});
    page->change_button->click();
    // B's thumbnail appears while A's job is still held, so the pick does not wait behind that
    // preview.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return page->pic_label &&
                page->pic_label->pixmap().deviceIndependentSize() == QSizeF(160, 240);
        },
        60000));
    const QImage b_thumbnail = shown_image(page->pic_label);

    gate.release();
    wait_idle();
    // No preview counted, the same thumbnail, and no notice: A's result was dropped without a
    // trace.
    EXPECT_EQ(previews.count, 0);
    EXPECT_EQ(pages->file_label->text(), b);
    EXPECT_EQ(shown_image(page->pic_label), b_thumbnail);
    EXPECT_FALSE(page->notice_label->isVisible());
}

// The save must use the control values at the press of the button, here the bottom blank of 140
// still queued behind the held preview.
TEST_F(WorkTest, ASaveFollowsTheControlsAtThePressOfTheButton)
{
    const QString photo = write_photo(path("in"), QStringLiteral("a.JPG"), 300, 200);
    pick_with_font(photo);
    gate.arm();
    page->bottom_blank_slider->setValue(120); // a preview, held
    wait_held();
    page->bottom_blank_slider->setValue(140); // waits behind it

    const QString output = path("saved.JPG");
    dialogs->save_answers.push_back(output);
    bool written_before_message = false;
    // Records whether the output file already existed when the information dialog was raised.
    dialogs->on_call = [&](const DialogCall& call) {
        if (call.kind == QLatin1String("information"))
            written_before_message = QFile::exists(output);
    };
    page->save_button->click();
    // Changed after the press: not in the saved file.
    page->bottom_blank_slider->setValue(80);
    page->fontsize_slider->setValue(130);
    // The held preview keeps the save from running, so nothing has been written yet.
    EXPECT_FALSE(QFile::exists(output));
    // Config.ini is written at the press, before the render.
    EXPECT_TRUE(QFile::exists(QStringLiteral("Config.ini")));

    gate.release();
    wait_idle();
    ASSERT_EQ(dialogs->of_kind("information").size(), 1u);
    EXPECT_TRUE(written_before_message);
    const QString expected = path("expected.JPG");
    // A reference made by the engine with the bottom blank of 140, the value at the press, not the
    // later 80 or font size 130.
    Function::image_borde(page->data_root, photo, Function::get_exif(photo),
                          page->quality_slider->value(), fixed_font(), 99, QStringLiteral("#000000"),
                          page->logo_slider->value(), page->middle_slider->value(), expected, 140,
                          page->horizontal_blank_slider->value(), QStringLiteral("默认"), 0);
    const QImage saved(output);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved, QImage(expected));
    // The picture went on to the latest controls.
    EXPECT_EQ(shown_image(page->pic_label), expected_preview());
}

// Three photos are saved as a batch into one folder while its first job is held at the gate.
TEST_F(WorkTest, ABatchRunsAloneWhileTheWindowPaints)
{
    window->show();
    page->set_font(fixed_font());
    QStringList sources;
    for (int i = 1; i <= 3; ++i)
        sources << write_photo(path("in"), QStringLiteral("IMG_%1.JPG").arg(i), 120, 80);
    pick(sources);
    QDir().mkpath(path("out"));
    dialogs->folder_answers.push_back(path("out"));
    QList<int> ring_values;
    struct RingWatch : QObject {
        QList<int>* values;
        PyCircularProgress* ring;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Only changes are recorded, so repeated paints at the same value add nothing.
            if (event->type() == QEvent::Paint && (values->isEmpty() || values->back() != ring->value))
                *values << ring->value;
            return false;
        }
    } watch;
    watch.values = &ring_values;
    watch.ring = page->file_progress;
    page->file_progress->installEventFilter(&watch);

    gate.arm();
    page->save_button->click();
    wait_held();
    // The controls that would start other work wait for the batch.
    for (QWidget* control : std::initializer_list<QWidget*>{
             page->change_button, page->save_button.data(), page->fontsize_slider,
             page->logo_slider, page->middle_slider, page->bottom_blank_slider,
             page->horizontal_blank_slider, page->fontcolor_box, page->style_box})
        EXPECT_FALSE(control->isEnabled());
    // The window still paints.
    bool painted = false;
    struct PaintWatch : QObject {
        bool* painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *painted = true;
            return false;
        }
    } paint_watch;
    paint_watch.painted = &painted;
    pages->file_label->installEventFilter(&paint_watch);
    // update asks for a paint; it arrives while a worker is blocked at the gate, which shows the
    // UI thread is free.
    pages->file_label->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted; }, 60000));
    pages->file_label->removeEventFilter(&paint_watch);

    gate.release();
    wait_idle();
    page->file_progress->removeEventFilter(&watch);
    // A paint at 0 before the first file ends is dropped, so the list holds only progress values.
    if (!ring_values.isEmpty() && ring_values.front() == 0)
        ring_values.pop_front();
    // Three files give 33, 66 and 100, one step per finished file.
    EXPECT_EQ(ring_values, (QList<int>{33, 66, 100}));
    EXPECT_TRUE(page->change_button->isEnabled());
    EXPECT_TRUE(page->save_button->isEnabled());
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 3);
}

TEST_F(WorkTest, APhonePhotoIsDecodedAtItsPickForItsPreviews)
{
    window->show();
    QDir().mkpath(path("in"));
    // A 320 by 240 green image with its top-left quarter red, so a wrong orientation or crop would
    // show in the comparisons.
    QImage pixels(320, 240, QImage::Format_RGB32);
    pixels.fill(QColor(40, 160, 60));
    QPainter(&pixels).fillRect(0, 0, 160, 120, QColor(220, 30, 30));
    const QString heic = qm_fixture::write_file(
        path("in"), QStringLiteral("IMG_0001.HEIC"),
        qm_fixture::make_heif(pixels, 6, qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    pick_with_font(heic);
    // The thumbnail is the one the engine makes from the file.
    const QSize shown = Function::make_thumbnail(heic, path("engine.png"),
                                                 window->devicePixelRatioF());
    EXPECT_EQ(page->pic_label->pixmap().deviceIndependentSize(), QSizeF(shown));
    EXPECT_EQ(shown_image(page->pic_label),
              QImage(path("engine.png")).convertToFormat(QImage::Format_RGB32));

    // Previews from the pixels kept are those read from the file.
    for (const int bottom : {120, 80}) {
        page->bottom_blank_slider->setValue(bottom);
        wait_idle();
        EXPECT_EQ(shown_image(page->pic_label), expected_preview()) << bottom;
    }
}

TEST_F(WorkTest, LongWorkDimsThePictureUnderASpinnerUntilItEnds)
{
    window->show();
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG")));
    // The overlay is found as a child of the widget that holds the picture.
    auto* overlay = pages->verticalLayoutWidget_3->findChild<PyBusyOverlay*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());

    gate.arm();
    page->preview_button->click();
    wait_held();
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 60000));
    // When shown, the overlay covers the whole of that widget.
    EXPECT_EQ(overlay->geometry(), pages->verticalLayoutWidget_3->rect());

    gate.release();
    wait_idle();
    EXPECT_FALSE(overlay->isVisible());
}

// The first part: a preview that fails only for want of a font is held, a font is chosen
// meanwhile, and no complaint may be left once it ends.
TEST_F(WorkTest, AFontChosenWhileAPreviewFailsForWantOfOneTakesItsComplaintAway)
{
    window->show();
    page->set_font(QString()); // the font dialog was cancelled
    pick({write_photo(path("in"), QStringLiteral("a.JPG"))});
    capture_console();

    // The preview without a font is held; a font is chosen meanwhile.
    gate.arm();
    page->preview_button->click();
    wait_held();
    dialogs->file_answers.push_back(fixed_font());
    page->font_button->click();
    gate.release();
    wait_idle();
    EXPECT_FALSE(page->notice_label->isVisible()) << qPrintable(page->notice_label->text());

    // Another reason stays true whatever font is chosen meanwhile.
    auto* date = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(9)->widget());
    ASSERT_NE(date, nullptr);
    // A date that cannot be read is a reason to fail that choosing a font does not remove, so the
    // notice must stay and name it.
    date->setText(QStringLiteral("yesterday"));
    const QString other_font = path("other.ttf");
    ASSERT_TRUE(QFile::copy(fixed_font(), other_font));
    gate.arm();
    page->preview_button->click();
    wait_held();
    dialogs->file_answers.push_back(other_font);
    page->font_button->click();
    gate.release();
    wait_idle();
    captured_console();
    EXPECT_TRUE(page->notice_label->isVisible());
    EXPECT_TRUE(page->notice_label->text().contains(QStringLiteral("yesterday")))
        << qPrintable(page->notice_label->text());
}

TEST_F(WorkTest, AJobThatThrowsEndsAsTheErrorOfThatJob)
{
    // A job's exception becomes its result's error text, whatever it throws.
    PageWork work;
    QString text_error;
    QString unknown_error;
    page_jobs::Picked picked;
    page_jobs::Previewed previewed;
    int done = 0;
    // A std::bad_alloc thrown by a job must reach its callback as the text std::bad_alloc.
    work.run<QString>([]() -> QString { throw std::bad_alloc(); },
                      [&](QString error) {
                          text_error = error;
                          ++done;
                      });
    // A thrown int is no exception class, yet it must still come back as some non-empty error
    // text.
    work.run<QString>([]() -> QString { throw 7; },
                      [&](QString error) {
                          unknown_error = error;
                          ++done;
                      });
    work.run<page_jobs::Picked>(
        []() -> page_jobs::Picked {
            throw Function::EngineError(QStringLiteral("big.jpg: too large"));
        },
        [&](page_jobs::Picked p) {
            picked = p;
            ++done;
        });
    work.run<page_jobs::Previewed>(
        []() -> page_jobs::Previewed { throw std::runtime_error("no memory"); },
        [&](page_jobs::Previewed p) {
            previewed = p;
            ++done;
        });
    // All four callbacks must run: one job that throws does not keep the others from ending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 4; }, 60000));
    EXPECT_EQ(text_error, QStringLiteral("std::bad_alloc"));
    EXPECT_FALSE(unknown_error.isEmpty());
    EXPECT_EQ(picked.error, QStringLiteral("big.jpg: too large"));
    // A failed pick carries no thumbnail and only the entries of an empty record.
    EXPECT_TRUE(picked.thumbnail.isNull());
    EXPECT_EQ(picked.record.entries().size(), Function::PhotoRecord::empty().entries().size());
    EXPECT_EQ(previewed.error, QStringLiteral("no memory"));
    EXPECT_EQ(work.running(), 0);

    // On the page: a pick whose engine throws says it cannot be read.
    page->work->before_job = [] { throw std::bad_alloc(); };
    capture_console();
    pick({write_photo(path("in"), QStringLiteral("a.JPG"))});
    const QString err = QString::fromStdString(captured_console());
    EXPECT_TRUE(err.contains(QStringLiteral("bad_alloc"))) << qPrintable(err);
    EXPECT_EQ(page->notice_label->text(),
              QStringLiteral("无法读取这张照片，它可能不是完好的 JPG 或 HEIF 文件。"));
}

TEST_F(WorkTest, ANewPickDoesNotWaitBehindAnOldDecode)
{
    const QString a = write_photo(path("in"), QStringLiteral("a.JPG"), 240, 160);
    const QString b = write_photo(path("in"), QStringLiteral("b.JPG"), 160, 240);
    const QString png = path("thumbnail.png");
    // latest holds the number of the newest pick: 1 at first, 2 once the second pick starts.
    auto latest = std::make_shared<std::atomic<quint64>>(1);
    page_jobs::DecodedPhoto decoded;
    decoded.reset(1);
    std::mutex m;
    std::condition_variable changed;
    bool a_held = false;
    bool a_released = false;
    page_jobs::Picked a_picked;
    // The old pick is held inside its own hook, as a slow decode would be, until a_released is
    // set.
    std::thread old_pick([&] {
        a_picked = page_jobs::pick(page->data_root, a, png, 1.0, latest, 1, decoded,
                                   Function::RecordForm::Plain, [&] {
                                       std::unique_lock<std::mutex> lock(m);
                                       a_held = true;
                                       changed.notify_all();
                                       changed.wait(lock, [&] { return a_released; });
                                   });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return a_held; });
    }
    latest->store(2);
    // The second pick raises the newest number to 2 and resets the decoded cache for it while the
    // first is still held.
    decoded.reset(2);
    auto new_pick = std::async(std::launch::async, [&] {
        return page_jobs::pick(page->data_root, b, png, 1.0, latest, 2, decoded);
    });
    // Bounded: a pick stuck behind the held one would never end.
    const bool ended = new_pick.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(m);
        a_released = true;
        changed.notify_all();
    }
    old_pick.join();
    ASSERT_TRUE(ended);
    const page_jobs::Picked b_picked = new_pick.get();
    EXPECT_FALSE(b_picked.dropped);
    EXPECT_EQ(b_picked.shown, QSize(160, 240));
    // The old pick, now older than the newest number, ends as dropped, and the thumbnail file on
    // disk has the size of B's.
    EXPECT_TRUE(a_picked.dropped) << "the older pick writes nothing";
    EXPECT_EQ(QImage(png).size(), b_picked.thumbnail.size());
}

TEST_F(WorkTest, WhileAPickLoadsItsOldFactsCannotBeEditedAndTheLineSaysSo)
{
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG")));
    const QString b = write_photo(
        path("in"), QStringLiteral("b.JPG"), 240, 160,
        [](Exiv2::ExifData& exif) { exif["Exif.Image.Model"] = "Another Model"; });
    const auto fields = [&] {
        QList<QLineEdit*> edits;
        for (QWidget* widget : widgets(pages->info_editlayout))
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                edits << edit;
        return edits;
    };
    // Ten line edits hold the photo's facts.
    ASSERT_EQ(fields().size(), 10);

    gate.arm();
    dialogs->files_answers.push_back({b});
    page->change_button->click();
    wait_held();
    // While B loads, every field still holds A's facts and none may be edited.
    for (QLineEdit* edit : fields())
        EXPECT_FALSE(edit->isEnabled()) << qPrintable(edit->text());
    EXPECT_TRUE(page->notice_label->isVisibleTo(pages->page_4));
    EXPECT_EQ(page->notice_label->text(), QStringLiteral("正在读取照片……"));
    // A save takes the fields at its press: it waits for the new ones.
    EXPECT_FALSE(page->save_button->isEnabled());
    EXPECT_TRUE(page->preview_button->isEnabled());

    gate.release();
    wait_idle();
    QStringList shown;
    for (QLineEdit* edit : fields()) {
        EXPECT_TRUE(edit->isEnabled());
        shown << edit->text();
    }
    QStringList expected;
    const Function::PhotoRecord record = Function::get_exif(b);
    for (const auto& [key, value] : record.entries())
        expected << value;
    // After the load the fields hold B's record values, in the order of its entries.
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains(QStringLiteral("Another Model")));
    EXPECT_TRUE(page->save_button->isEnabled());
    EXPECT_FALSE(page->notice_label->isVisibleTo(pages->page_4));
}

// A preview pressed while a pick is held is not lost: it runs once, after the pick, and shows the
// new photo.
TEST_F(WorkTest, APreviewPressedWhileAPickLoadsRunsWhenItEnds)
{
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG"), 240, 160));
    const QString b = write_photo(path("in"), QStringLiteral("b.JPG"), 160, 240);
    PreviewCounter previews(page);
    gate.arm();
    dialogs->files_answers.push_back({b});
    page->change_button->click();
    wait_held();
    page->preview_button->click();
    gate.release();
    wait_idle();
    EXPECT_EQ(previews.count, 1);
    EXPECT_EQ(shown_image(page->pic_label), expected_preview());
}

// On a first pick the four buttons are already placed while the photo loads, but stay disabled
// until it shows.
TEST_F(WorkTest, AFirstPicksButtonsStandDisabledUntilItsPhotoShows)
{
    page->set_font(fixed_font());
    gate.arm();
    dialogs->files_answers.push_back({write_photo(path("in"), QStringLiteral("a.JPG"))});
    page->change_button->click();
    wait_held();
    const QList<QWidget*> buttons = widgets(pages->button_layout);
    EXPECT_EQ(widget_texts(pages->button_layout), (QStringList{"重置", "旋转", "预览", "保存"}));
    for (QWidget* button : buttons)
        EXPECT_FALSE(button->isEnabled());

    gate.release();
    wait_idle();
    // The same button widgets stay in place after the load and are only enabled, not made again.
    EXPECT_EQ(widgets(pages->button_layout), buttons);
    for (QWidget* button : buttons)
        EXPECT_TRUE(button->isEnabled());
    PreviewCounter previews(page);
    page->preview_button->click();
    wait_idle();
    EXPECT_EQ(previews.count, 1);
}

} // namespace
