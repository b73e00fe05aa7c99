// Batch mode: the pick, the snapshot, the run with its progress ring, the
// output names, failures, and the way back to single mode.

#include "photo_page_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <QJsonDocument>
#include <QJsonObject>

#include "engine/batch/batch_outputs.h"
#include "gui/uis/pages/photo_page/photo_messages.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"

using namespace photo_test;

namespace {

// The ring's value at each of its paints.
class PaintRecorder : public QObject {
public:
    // The recorder installs itself as the ring's event filter at once, so every later paint of the
    // ring passes through eventFilter.
    explicit PaintRecorder(PyCircularProgress* ring) : ring_(ring) { ring->installEventFilter(this); }
    QList<int> values;

protected:
    // The value is read before the ring handles the paint, so each entry is the value that paint
    // draws.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == ring_ && event->type() == QEvent::Paint)
            values << ring_->value;
        // Returning false lets the paint proceed normally; the recorder only watches.
        return false;
    }

private:
    PyCircularProgress* ring_;
};

// Only consecutive repeats are collapsed, so {0, 0, 33, 66, 33} becomes {0, 33, 66, 33}; a value
// reached twice at different times stays visible.
QList<int> distinct(const QList<int>& values)
{
    QList<int> out;
    for (int v : values) {
        if (out.isEmpty() || out.back() != v)
            out << v;
    }
    return out;
}

// The values a run painted: the window goes on painting while the first
// photo renders, so the ring's value from before the run may come first.
QList<int> run_values(const QList<int>& values, int before)
{
    // For example, {0, 0, 33, 66, 100} with before 0 becomes {0, 33, 66, 100}, and dropping the
    // front leaves {33, 66, 100}.
    QList<int> out = distinct(values);
    // Only a leading value equal to the earlier one is dropped; a run that begins by painting some
    // other value keeps it.
    if (!out.isEmpty() && out.front() == before)
        out.pop_front();
    return out;
}

// Adds batch helpers to the photo page fixture: sample photos, a whole batch run, and a switch for
// the stop-on-error setting.
class BatchTest : public PhotoPageTest {
protected:
    // The n photos are named IMG_1 to IMG_n, are 120 × 80, and come back in that order, so the
    // output names and progress values follow the list index.
    QStringList photos(int n, const QString& folder = QStringLiteral("in"))
    {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list << write_photo(path(folder), QStringLiteral("IMG_%1.JPG").arg(i), 120, 80);
        return list;
    }

    // A pick of several photos with a font chosen, then "保存" into `folder`.
    void run_batch(const QStringList& sources, const QString& folder)
    {
        // A font is set first, because without one the pick asks for a font and prepares no save
        // button.
        page->set_font(fixed_font());
        pick(sources);
        // Back in the event loop between the pick and the press, as the
        // person's click would be: the ring is shown.
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->save_button);
        QDir().mkpath(folder);
        // The folder answer is queued before the press, because the save button's folder dialog
        // consumes it during click().
        dialogs->folder_answers.push_back(folder);
        // The hook runs after the pick's own repaints, so a test can clear values recorded before
        // the run.
        if (before_press)
            before_press();
        page->save_button->click();
        // The output checks below need the whole run finished, not only the click returned.
        wait_idle();
    }

    // Empty unless a test sets it; run_batch only calls it when it holds a callable.
    std::function<void()> before_press;

    // The settings ask for the old way: a batch ends at its first failure.
    void stop_at_first_failure()
    {
        const QString settings = path("settings.json");
        // The existing settings are read and only the one key is changed, so every other setting
        // stays as the fixture had it.
        QJsonObject object = QJsonDocument::fromJson(qm_fixture::read_file(settings)).object();
        object[QStringLiteral("stop_batch_on_error")] = true;
        // Removing the file first makes the write below create this test's own file instead of
        // writing through the link into the shared one.
        ASSERT_TRUE(QFile::remove(settings)); // the link to the build's file
        qm_fixture::write_file(dir.path(), QStringLiteral("settings.json"),
                               QJsonDocument(object).toJson());
    }
};

// A photo without a shooting time, and one cut short: the two ways a batch
// photo fails that a person can do something about.
QString without_time(const QString& folder, const QString& name)
{
    // Dropping the original shooting time is one of the two batch failures the page reports in its
    // own words.
    return write_photo(folder, name, 120, 80, [](Exiv2::ExifData& exif) {
        qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal");
    });
}

QString cut_short(const QString& folder, const QString& name)
{
    // The photo is written whole and then truncated to two thirds of its length, so a 30 000-byte
    // file keeps its first 20 000 bytes.
    const QString photo = write_photo(folder, name, 600, 400);
    QFile file(photo);
    file.open(QIODevice::ReadWrite);
    file.resize(file.size() * 2 / 3);
    return photo;
}

// Picking several photos switches the page to batch mode: no per-field rows, a count line, the
// ring in the picture slot and a single save button.
TEST_F(BatchTest, PickShowsCountRingAndOneSaveButton)
{
    page->set_font(fixed_font());
    const QStringList sources = photos(3);
    pick(sources);

    EXPECT_TRUE(pages->file_label->text().isEmpty());
    // The field label rows are emptied in batch mode, since a batch has no single photo's fields
    // to show.
    EXPECT_EQ(pages->info_labellayout->count(), 0);
    EXPECT_EQ(widget_texts(pages->info_editlayout), QStringList{"共选择了3张照片"});
    EXPECT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->file_progress});
    EXPECT_EQ(pages->picturelayout->itemAt(0)->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(widget_texts(pages->button_layout), QStringList{"保存"});
    // The font size slider stays in its own container through the switch to batch mode.
    EXPECT_EQ(page->fontsize_slider->parentWidget(), pages->verticalLayoutWidget_8);
    EXPECT_TRUE(dialogs->of_kind("warning").empty());
}

// A three-photo run is checked for its ring steps, its output names and the dialogs it opens.
TEST_F(BatchTest, ThreePhotosAdvanceTheRingAndGetTheirNames)
{
    const QStringList sources = photos(3);
    PaintRecorder paints(page->file_progress);
    // Clearing at the press leaves only the paints made during the run.
    before_press = [&] { paints.values.clear(); };
    run_batch(sources, path("out"));

    // The ring repaints after each photo, in order.
    EXPECT_EQ(run_values(paints.values, 0), (QList<int>{33, 66, 100}));
    EXPECT_EQ(page->file_progress->value, 100);
    // After the run the label names the last source handled.
    EXPECT_EQ(pages->file_label->text(), sources.back());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("out/QuillMark-IMG_%1.JPG").arg(i)))) << i;
    const auto folders = dialogs->of_kind("folder");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].parent, window.get());
    EXPECT_EQ(folders[0].caption, QStringLiteral("设置路径"));
    // The folder dialog is parented to the window, has its own caption and starts at the current
    // directory.
    EXPECT_EQ(folders[0].start, QStringLiteral("."));
    EXPECT_TRUE(dialogs->of_kind("warning").empty());
    EXPECT_TRUE(dialogs->of_kind("information").empty());
    // The run leaves no configuration file behind in the working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Config.ini")));
}

// Choosing the second naming entry drops the prefix, so each output keeps its source's name.
TEST_F(BatchTest, CustomNamesKeepTheSourceNames)
{
    const QStringList sources = photos(2);
    page->name_box->setCurrentIndex(1);
    run_batch(sources, path("out"));
    EXPECT_TRUE(QFile::exists(path("out/IMG_1.JPG")));
    EXPECT_TRUE(QFile::exists(path("out/IMG_2.JPG")));
}

// The settings that apply to a batch are those in force at the pick; changes made afterwards wait
// for the next pick.
TEST_F(BatchTest, TheSnapshotIsTakenAtThePick)
{
    const QStringList sources = photos(2);
    page->set_font(fixed_font());
    pick(sources);
    // The border is changed after the pick, and a rotation is set directly on the page state.
    page->bottom_blank_slider->setValue(149); // after the pick: not in this batch
    page->state.rotation = 3;
    QDir().mkpath(path("first"));
    dialogs->folder_answers.push_back(path("first"));
    page->save_button->click();
    wait_idle();
    const QImage first(path("first/QuillMark-IMG_1.JPG"));

    // The second pick takes the larger border now in force.
    pick(sources); // takes the new border
    QDir().mkpath(path("second"));
    dialogs->folder_answers.push_back(path("second"));
    page->save_button->click();
    wait_idle();
    const QImage second(path("second/QuillMark-IMG_1.JPG"));

    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The 120 × 80 source stays wider than tall: the rotation on the page state does not reach
    // batch outputs.
    EXPECT_GT(first.width(), first.height()); // no rotation in a batch
    EXPECT_EQ(first.width(), second.width());
    // The same width with more height shows that only the bottom border changed between the two
    // runs.
    EXPECT_GT(second.height(), first.height());
}

// With stop-on-error set, the second of three photos lacks its shooting time, so the run ends
// after the first output.
TEST_F(BatchTest, WhenAskedToStopAPhotoWithoutShootingTimeStopsTheRunThere)
{
    // The setting is rewritten before the run, since the run reads it.
    stop_at_first_failure();
    QStringList sources = photos(3);
    sources[1] = write_photo(path("in"), QStringLiteral("IMG_2.JPG"), 120, 80, [](Exiv2::ExifData& exif) {
        qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal");
    });
    // The engine's error text goes to the console, and the warning is expected to quote it.
    capture_console();
    run_batch(sources, path("out"));
    const QString err = QString::fromStdString(captured_console()).trimmed();

    EXPECT_TRUE(QFile::exists(path("out/QuillMark-IMG_1.JPG")));
    EXPECT_FALSE(QFile::exists(path("out/QuillMark-IMG_2.JPG")));
    EXPECT_FALSE(QFile::exists(path("out/QuillMark-IMG_3.JPG")));
    // 33 is the first photo's share of three, so the ring stops at the last photo written.
    EXPECT_EQ(page->file_progress->value, 33);
    // The label names the photo that failed, not the last one in the list.
    EXPECT_EQ(pages->file_label->text(), sources[1]);
    EXPECT_FALSE(err.isEmpty());
    const auto warnings = dialogs->of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].parent, window.get());
    EXPECT_TRUE(warnings[0].start.contains(sources[1])) << qPrintable(warnings[0].start);
    EXPECT_TRUE(warnings[0].start.contains(err)) << qPrintable(warnings[0].start);
}

// Each case checks the first warning line, in batch terms, and the second line, which repeats the
// engine's console text.
TEST_F(BatchTest, WhenAskedToStopAFailureNamesThePhotoAndSaysWhatIsWrongInBatchTerms)
{
    stop_at_first_failure();
    // A case gives a failure's label, how the bad second photo is made in a folder, and the
    // sentence the warning must use for it.
    const struct {
        const char* name;
        std::function<QString(const QString& folder)> make;
        const char* says;
    } cases[] = {
        {"no shooting time",
         [](const QString& folder) {
             return write_photo(folder, QStringLiteral("IMG_2.JPG"), 120, 80,
                                [](Exiv2::ExifData& exif) {
                                    qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal");
                                });
         },
         "照片里没有拍摄时间，无法加边框。可以单独选择这张照片，填写拍摄时间后保存。"},
        {"cut short",
         [](const QString& folder) {
             const QString photo = write_photo(folder, QStringLiteral("IMG_2.JPG"), 600, 400);
             QFile file(photo);
             file.open(QIODevice::ReadWrite);
             file.resize(file.size() * 2 / 3);
             return photo;
         },
         "照片文件不完整或已损坏，无法读出全部画面。"},
    };
    // Numbering the folders keeps each case's sources and outputs apart from the others'.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("case%1").arg(++n));
        QStringList sources{write_photo(folder, QStringLiteral("IMG_1.JPG"), 120, 80),
                            c.make(folder)};
        // Clearing the record means each case's single warning is counted on its own.
        dialogs->calls.clear();
        capture_console();
        run_batch(sources, folder + QStringLiteral("/out"));
        const QString err = QString::fromStdString(captured_console()).trimmed();
        const auto warnings = dialogs->of_kind("warning");
        ASSERT_EQ(warnings.size(), 1u);
        const QStringList lines = warnings[0].start.split(QLatin1Char('\n'));
        // Exactly two lines: the batch sentence and the engine's own text.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0],
                  QStringLiteral("处理 %1 时出错，批量处理已停止：").arg(sources[1]) +
                      QString::fromUtf8(c.says));
        // The engine's own words follow on their line.
        EXPECT_EQ(lines[1], err);
    }
}

// With stop-on-error set and five photos, the third fails; outputs after it must not appear even
// if they were already rendered.
TEST_F(BatchTest, WhenAskedToStopAFailingMiddleFileKeepsEarlierOutputsAndCommitsNothingAfter)
{
    stop_at_first_failure();
    // Photos render several at once; outputs, ring and label still move in
    // list order, and what was rendered past the failure is thrown away.
    QStringList sources = photos(5);
    sources[2] = write_photo(path("in"), QStringLiteral("IMG_3.JPG"), 120, 80, [](Exiv2::ExifData& exif) {
        qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal");
    });
    PaintRecorder paints(page->file_progress);
    before_press = [&] { paints.values.clear(); };
    capture_console();
    run_batch(sources, path("out"));
    // Called only to end the capture; the text itself is not checked here.
    captured_console();

    // The ring counts photos as they finish, those rendered ahead of the
    // failure too, and falls back to the outputs in place when it is known.
    const QList<int> shown = run_values(paints.values, 0);
    ASSERT_GE(shown.size(), 2);
    // The first two steps are 20 and 40, the shares of the two photos written before the failure.
    EXPECT_EQ(shown.mid(0, 2), (QList<int>{20, 40}));
    EXPECT_EQ(shown.back(), 40);
    // The ring may climb to 80 (photos 1, 2, 4 and 5 finished) before the failure is known, but
    // never to 100, because the third never counts.
    EXPECT_LE(*std::max_element(shown.begin(), shown.end()), 80);
    EXPECT_EQ(page->file_progress->value, 40);
    EXPECT_EQ(pages->file_label->text(), sources[2]);
    // Hidden files are listed as well, so a leftover temporary file would show up in the names.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"QuillMark-IMG_1.JPG", "QuillMark-IMG_2.JPG"}));
    EXPECT_EQ(dialogs->of_kind("warning").size(), 1u);
}

// Without stop-on-error, failed photos are skipped, every other photo is written, and one summary
// comes at the end.
TEST_F(BatchTest, PhotosItCannotFrameAreToldAtTheEndAndTheOthersAreWritten)
{
    QStringList sources = photos(5);
    sources[1] = without_time(path("in"), QStringLiteral("IMG_2.JPG"));
    sources[3] = cut_short(path("in"), QStringLiteral("IMG_4.JPG"));
    capture_console();
    run_batch(sources, path("out"));
    // One console line is expected per failed photo.
    const QStringList err =
        QString::fromStdString(captured_console()).trimmed().split(QLatin1Char('\n'));

    // Every photo after a failure still gets its output, and no scratch file stays.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"QuillMark-IMG_1.JPG", "QuillMark-IMG_3.JPG", "QuillMark-IMG_5.JPG"}));
    // The ring reaches 100 even though two photos produced no output.
    EXPECT_EQ(page->file_progress->value, 100);
    EXPECT_EQ(pages->file_label->text(), sources.back());
    EXPECT_EQ(err.size(), 2) << qPrintable(err.join(QLatin1Char('\n')));
    // One message, at the end, naming each photo left out and why.
    const auto warnings = dialogs->of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].parent, window.get());
    // The summary line comes first, then one line per skipped photo in list order, each with its
    // path and its reason.
    EXPECT_EQ(warnings[0].start.split(QLatin1Char('\n')),
              (QStringList{
                  QStringLiteral("批量处理已完成：3 张照片已保存，2 张未加边框："),
                  sources[1] +
                      QStringLiteral("：照片里没有拍摄时间，无法加边框。可以单独选择这张照片，"
                                     "填写拍摄时间后保存。"),
                  sources[3] + QStringLiteral("：照片文件不完整或已损坏，无法读出全部画面。"),
              }));
    // The page is free again: the same batch runs once more.
    EXPECT_TRUE(page->save_button->isEnabled());
}

// A clean run writes all three outputs and shows no warning at all.
TEST_F(BatchTest, ABatchThatFramesEveryPhotoSaysNothing)
{
    run_batch(photos(3), path("out"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(dialogs->of_kind("warning").empty());
}

// The summary message is built directly from an outcome, with no page or run involved.
TEST(BatchMessages, ALongListNamesTheFirstPhotosAndCountsTheRest)
{
    // Each outcome has 7 photos written and the given number of not-framed entries, all with the
    // same reason.
    const auto outcome = [](int failed) {
        photo_messages::BatchOutcome o;
        o.written = 7;
        for (int i = 1; i <= failed; ++i)
            o.not_framed.append({QStringLiteral("/p/%1.jpg").arg(i), QStringLiteral("why")});
        return o;
    };
    // Up to 12 photos are listed one per line; more than 12 keep 12 lines and add one counting the
    // rest: 13 failures give 14 lines with 1 unlisted, and 162 give 14 lines with 150 unlisted.
    const struct {
        int failed;
        int lines;
        const char* last;
    } cases[] = {
        {1, 2, "/p/1.jpg：why"},
        {12, 13, "/p/12.jpg：why"},
        {13, 14, "……另有 1 张未列出。"},
        {162, 14, "……另有 150 张未列出。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        const QStringList lines =
            photo_messages::batch_not_framed(outcome(c.failed)).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(),
                  QStringLiteral("批量处理已完成：7 张照片已保存，%1 张未加边框：").arg(c.failed));
        EXPECT_EQ(lines.back(), QString::fromUtf8(c.last));
    }
}

// After a run stopped at 33, a new pick and then a repeat of the same batch must both start the
// ring from zero.
TEST_F(BatchTest, ANewBatchStartsItsRingFromNothing)
{
    stop_at_first_failure();
    QStringList sources = photos(3);
    sources[1] = write_photo(
        path("in"), QStringLiteral("IMG_2.JPG"), 120, 80,
        [](Exiv2::ExifData& exif) { qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal"); });
    capture_console();
    run_batch(sources, path("out"));
    captured_console();
    // This is the stopped run's value that the later checks depend on resetting.
    ASSERT_EQ(page->file_progress->value, 33);

    // Picked again: the ring shows no share before the run, then each photo's.
    const QStringList next = photos(2, QStringLiteral("next"));
    pick(next);
    QCoreApplication::processEvents();
    // The pick alone resets the ring to zero, before any run.
    EXPECT_EQ(page->file_progress->value, 0);
    // The recorder is attached after the pick, so the reset to zero is already painted and
    // run_values strips any repeat of it.
    PaintRecorder paints(page->file_progress);
    QDir().mkpath(path("out2"));
    dialogs->folder_answers.push_back(path("out2"));
    page->save_button->click();
    wait_idle();
    // Two photos give steps of 50 and 100.
    EXPECT_EQ(run_values(paints.values, 0), (QList<int>{50, 100}));

    // The same batch run again starts from nothing as well.
    paints.values.clear();
    // A new folder for the repeat, so its outputs do not clash with the previous run's.
    QDir().mkpath(path("out3"));
    dialogs->folder_answers.push_back(path("out3"));
    page->save_button->click();
    wait_idle();
    // distinct is used here, not run_values: with no pick in between, the run must paint zero
    // before its first step.
    EXPECT_EQ(distinct(paints.values), (QList<int>{0, 50, 100}));
}

// Writing into the sources' own folder under the sources' names would replace them, so the run is
// refused before any photo.
TEST_F(BatchTest, ABatchNeverOverwritesItsSources)
{
    const QStringList sources = photos(2);
    const QByteArray before = qm_fixture::read_file(sources[0]);
    page->name_box->setCurrentIndex(1); // keep the source names
    capture_console();
    run_batch(sources, path("in")); // into the sources' own folder
    captured_console();

    EXPECT_EQ(qm_fixture::read_file(sources[0]), before);
    // Still only the two sources: nothing was written.
    EXPECT_EQ(QDir(path("in")).entryList(QDir::Files).size(), 2);
    // The ring never moved, because the refusal came before the first photo.
    EXPECT_EQ(page->file_progress->value, 0);
    const auto warnings = dialogs->of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    // The warning names the source that would have been overwritten.
    EXPECT_TRUE(warnings[0].start.contains(sources[0])) << qPrintable(warnings[0].start);
}

// Three sources with the same file name from three folders must give three distinct outputs in the
// same run.
TEST_F(BatchTest, SameFileNamesInOneRunGetNumberedOutputs)
{
    const QStringList sources{write_photo(path("a"), QStringLiteral("IMG_1.JPG"), 120, 80),
                              write_photo(path("b"), QStringLiteral("IMG_1.JPG"), 80, 120),
                              write_photo(path("c"), QStringLiteral("IMG_1.JPG"), 100, 100)};
    run_batch(sources, path("out"));
    const QStringList names = QDir(path("out")).entryList(QDir::Files, QDir::Name);
    // Sorted by name, " (2)" comes before ".JPG" because a space sorts before a dot.
    EXPECT_EQ(names, (QStringList{"QuillMark-IMG_1 (2).JPG", "QuillMark-IMG_1 (3).JPG",
                                  "QuillMark-IMG_1.JPG"}));
    // Each output is its own source's: the second one is the portrait.
    const QImage second(path("out/QuillMark-IMG_1 (2).JPG"));
    // The second source was 80 × 120, so its output is the portrait one.
    EXPECT_GT(second.height(), second.width());
}

// The second run numbers its outputs past the names already present, leaving the first run's files
// untouched.
TEST_F(BatchTest, ASecondBatchIntoTheSameFolderKeepsTheFirstOnesPhotos)
{
    run_batch(photos(2), path("out"));
    const QByteArray first = qm_fixture::read_file(path("out/QuillMark-IMG_1.JPG"));
    // The same names again, other photos: numbered past what is there.
    const QStringList again{write_photo(path("in2"), QStringLiteral("IMG_1.JPG"), 80, 120),
                            write_photo(path("in2"), QStringLiteral("IMG_2.JPG"), 80, 120)};
    run_batch(again, path("out"));
    // Byte equality shows the first run's file was not rewritten.
    EXPECT_EQ(qm_fixture::read_file(path("out/QuillMark-IMG_1.JPG")), first);
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files, QDir::Name),
              (QStringList{"QuillMark-IMG_1 (2).JPG", "QuillMark-IMG_1.JPG", "QuillMark-IMG_2 (2).JPG",
                           "QuillMark-IMG_2.JPG"}));
    const QImage second(path("out/QuillMark-IMG_1 (2).JPG"));
    EXPECT_GT(second.height(), second.width());
}

// With no font set, the batch pick still shows the count and the ring, but no save button, and it
// asks for a font.
TEST_F(BatchTest, WithoutAFontThePickAsksAndPreparesNothing)
{
    pick(photos(2));
    EXPECT_EQ(widget_texts(pages->info_editlayout), QStringList{"共选择了2张照片"});
    EXPECT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->file_progress});
    EXPECT_EQ(pages->button_layout->count(), 0);
    ASSERT_EQ(dialogs->of_kind("warning").size(), 1u);
    EXPECT_EQ(dialogs->of_kind("warning")[0].start, QStringLiteral("请选择字体"));
    // The font is asked for through a file dialog; with no answer queued it is cancelled, so the
    // font box stays empty.
    EXPECT_EQ(dialogs->of_kind("file").size(), 1u);
    EXPECT_EQ(page->fontbox->text(), QString()); // cancelled
}

// Cancelling the folder dialog leaves the ring, the label and the folder as they were.
TEST_F(BatchTest, CancelledFolderWritesNothing)
{
    page->set_font(fixed_font());
    pick(photos(2));
    // No folder answer was queued, so the dialog returns as cancelled.
    page->save_button->click(); // no folder answer: cancelled
    EXPECT_EQ(page->file_progress->value, 0);
    EXPECT_TRUE(pages->file_label->text().isEmpty());
    EXPECT_TRUE(dialogs->of_kind("warning").empty());
}

// Picking one photo after a batch restores the single-photo buttons, the thumbnail and the field
// rows.
TEST_F(BatchTest, SingleAfterBatchBringsBackTheFourButtonsAndTheThumbnail)
{
    const QString single = write_photo(path("one"), QStringLiteral("s.JPG"));
    pick_with_font(single);
    run_batch(photos(2), path("out"));
    // The QPointer becomes null if the ring is deleted, which is how the test tells removal from
    // deletion.
    const QPointer<PyCircularProgress> ring = page->file_progress;

    pick({single});
    EXPECT_EQ(widget_texts(pages->button_layout), (QStringList{"重置", "旋转", "预览", "保存"}));
    ASSERT_TRUE(page->pic_label);
    EXPECT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->pic_label.data()});
    // The single-photo view brings back its ten label and ten edit rows.
    EXPECT_EQ(pages->info_labellayout->count(), 10);
    EXPECT_EQ(pages->info_editlayout->count(), 10);
    // The ring is only taken out, ready for the next batch.
    ASSERT_TRUE(ring);
    // The ring is hidden from the page but keeps its last value until the next batch resets it.
    EXPECT_FALSE(ring->isVisibleTo(pages->page_4));
    EXPECT_EQ(ring->value, 100);

    // The controls kept their one connection: one change, one preview.
    PreviewCounter previews(page);
    // A single slider change has to produce exactly one preview, so the switches between modes
    // must not have added duplicate connections.
    page->logo_slider->setValue(120);
    wait_idle();
    EXPECT_EQ(previews.count, 1);
}

// The output planner is called directly on real files, with no page involved.
TEST(BatchOutputs, NamesAndClashes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    QDir().mkpath(root + "/a");
    QDir().mkpath(root + "/b");
    QDir().mkpath(root + "/out");
    const QString a1 = write_photo(root + "/a", QStringLiteral("IMG_1.JPG"), 16, 16);
    const QString b1 = write_photo(root + "/b", QStringLiteral("IMG_1.JPG"), 16, 16);
    const QString a2 = write_photo(root + "/a", QStringLiteral("IMG_2.JPG"), 16, 16);
    const QString noext = write_photo(root + "/b", QStringLiteral("photo"), 16, 16);
    // The link lets a case reach folder a by another path, to check that a clash is still found
    // that way.
    ASSERT_TRUE(QFile::link(root + "/a", root + "/link_to_a"));

    // A case gives a label, the target folder, the name prefix, the sources, the outputs expected
    // and the source expected to clash, empty when nothing clashes.
    const struct {
        const char* what;
        QString folder;
        QString name;
        QStringList sources;
        QStringList outputs;
        QString clash;
    } cases[] = {
        {"original names", "/out", "QuillMark-", {"/a/IMG_1.JPG", "/b/IMG_2.JPG"},
         {"/out/QuillMark-IMG_1.JPG", "/out/QuillMark-IMG_2.JPG"}, {}},
        {"custom names", "/out", "", {"/a/IMG_1.JPG", "/b/IMG_2.JPG"},
         {"/out/IMG_1.JPG", "/out/IMG_2.JPG"}, {}},
        {"same names numbered", root + "/out", "QuillMark-", {a1, b1, a2, noext, noext},
         {root + "/out/QuillMark-IMG_1.JPG", root + "/out/QuillMark-IMG_1 (2).JPG",
          root + "/out/QuillMark-IMG_2.JPG", root + "/out/QuillMark-photo.jpg",
          root + "/out/QuillMark-photo (2).jpg"},
         {}},
        // The output is a JPEG: other names take ".jpg", and may then meet a JPEG's name.
        {"HEIF and AVIF names", "/out", "QuillMark-",
         {"/a/IMG_1.HEIC", "/b/IMG_2.heif", "/c/IMG_1.jpg", "/d/x.heic.JPG", "/e/phone.avif", "/f/scan.jpeg"},
         {"/out/QuillMark-IMG_1.jpg", "/out/QuillMark-IMG_2.jpg", "/out/QuillMark-IMG_1 (2).jpg",
          "/out/QuillMark-x.heic.JPG", "/out/QuillMark-phone.jpg", "/out/QuillMark-scan.jpeg"},
         {}},
        {"own folder, custom names", root + "/a", "", {a2, a1}, {}, a2},
        {"own folder through a link", root + "/link_to_a", "", {b1, a2}, {}, a2},
        {"own folder, original names", root + "/a", "QuillMark-", {a1, a2},
         {root + "/a/QuillMark-IMG_1.JPG", root + "/a/QuillMark-IMG_2.JPG"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The planner is given only the folder, the prefix and the sources, so each case depends
        // only on them and on the files on disk.
        const BatchOutputs plan = plan_batch_outputs(c.folder, c.name, c.sources);
        EXPECT_EQ(plan.clash_source, c.clash);
        // clashes() must agree with clash_source being non-empty.
        EXPECT_EQ(plan.clashes(), !c.clash.isEmpty());
        // Outputs are only compared when a case expects some; a clashing case expects none.
        if (!c.outputs.isEmpty()) {
            EXPECT_EQ(plan.outputs, c.outputs);
            // Numbers are the run's to give, past whatever the folder holds.
            for (qsizetype i = 0; i < plan.wanted.size(); ++i)
                EXPECT_FALSE(plan.wanted[i].contains(QLatin1String(" (")));
        }
    }

    // An existing output that is a hard link to a source.
    ASSERT_TRUE(::link(QFile::encodeName(a1).constData(),
                       QFile::encodeName(root + "/out/QuillMark-IMG_2.JPG").constData()) == 0);
    // Here an existing output is the same file as a source through a hard link, and it counts as a
    // clash even though the names differ.
    const BatchOutputs linked = plan_batch_outputs(root + "/out", QStringLiteral("QuillMark-"), {a1, a2});
    EXPECT_EQ(linked.clash_source, a1);
}

} // namespace

// After a batch the controls must not trigger previews, so the ring stays in the picture slot.
TEST_F(BatchTest, AfterABatchTheControlsLeaveTheRingInPlace)
{
    // A single photo first: the controls are wired to its previews.
    page->set_font(fixed_font());
    // This pick wires the controls to single-photo previews first, which the batch has to undo.
    pick({write_photo(path("single"), QStringLiteral("one.JPG"))});
    run_batch(photos(2), path("out"));
    ASSERT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->file_progress});

    PreviewCounter previews(page);
    // Three kinds of control are changed (slider, colour box and style box), so each connection is
    // checked.
    page->bottom_blank_slider->setValue(page->bottom_blank_slider->value() + 5);
    page->fontcolor_box->setCurrentIndex(2);
    page->style_box->setCurrentIndex(1);
    wait_idle();
    // No preview at all, since a preview would replace the ring with a picture.
    EXPECT_EQ(previews.count, 0);
    EXPECT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->file_progress});
}

// Destroying the window during a run has to stop the run and leave only the outputs already
// written.
TEST_F(BatchTest, ClosingTheWindowStopsARunningBatchAndKeepsWhatIsInPlace)
{
    const QStringList sources = photos(4);
    const QString out = path("out");
    QDir().mkpath(out);
    // Every photo after the first waits until the page goes; bounded, so
    // that a page unable to stop its batch fails instead of hanging.
    page->before_batch_render = [cancel = page->batch_cancel](int index) {
        // Every photo but the first waits in 1 ms steps until cancellation is set, bounded at 20
        // 000 steps, which is about 20 seconds; photo 0 skips the wait.
        for (int i = 0; index > 0 && i < 20000 && !cancel->load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    page->set_font(fixed_font());
    pick(sources);
    dialogs->folder_answers.push_back(out);
    page->save_button->click();
    const QString first = QDir(out).filePath(QStringLiteral("QuillMark-IMG_1.JPG"));
    // Waits up to 60 seconds for the first output, which shows the run is underway and the second
    // photo is waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(first); }, 60000));

    // Destroying the window has to set the cancel flag that releases the waiting photos and to
    // stop the run before the folder is listed.
    window.reset();
    // Hidden temporary files count too: none may stay.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"QuillMark-IMG_1.JPG"});
}
