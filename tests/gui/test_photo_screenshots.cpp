// A look at the photo page as a user sees it: saves grab() images of the
// window in its modes. Runs only on request:
//   QM_SCREENSHOT_DIR=/some/folder ./tests/gui_tests --gtest_filter='PhotoScreenshots.*' --gtest_also_run_disabled_tests

#include "photo_page_test_support.h"

#include "heif_fixture.h"
#include "screenshot_folder.h"

#include "gui/uis/pages/photo_page/work/page_work.h"

#include <QThread>

using namespace photo_test;

namespace {

class PhotoScreenshots : public PhotoPageTest {};

TEST_F(PhotoScreenshots, DISABLED_SaveStates)
{
    const QString folder = screenshot::folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set QM_SCREENSHOT_DIR to the folder for the images";
    const auto save = [&](const char* name) {
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };

    save("photo_01_empty.png");
    pick({sample("Canon_IXUS_430.jpg")});
    save("photo_02_picked_no_font.png");
    page->fontbox->setText(fixed_font());
    page->style_box->setCurrentIndex(1);
    wait_idle();
    page->logo_slider->setValue(120);
    wait_idle();
    save("photo_03_preview_split.png");
    page->rotate_button->click();
    wait_idle();
    save("photo_04_rotated.png");
    pick({sample("Sony_Cybershot_7_no_exif.jpg")});
    save("photo_05_no_record.png");

    pick({sample("Nikon_D5000.jpg"), sample("Canon_EOS_REBEL_T3i.jpg"), sample("Olympus_PEN_E-P3.jpg")});
    QCoreApplication::processEvents();
    QDir().mkpath(path("out"));
    dialogs->folder_answers.push_back(path("out"));
    page->save_button->click();
    wait_idle();
    save("photo_06_batch_done.png");
}

TEST_F(PhotoScreenshots, DISABLED_PhonePhotoAndSliderDrag)
{
    const QString folder = screenshot::folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set QM_SCREENSHOT_DIR to the folder for the images";
    const auto save = [&](const char* name) {
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    const QImage pixels = QImage(sample("Apple_iPhone_5s.jpg")).scaled(1600, 1200);
    QDir().mkpath(path("in"));
    const QString heic = qm_fixture::write_file(
        path("in"), QStringLiteral("IMG_0001.HEIC"),
        qm_fixture::make_heif(pixels, 1, qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    page->fontbox->setText(fixed_font());
    pick({heic});
    QTest::qWait(50);
    save("photo_07_heic_picked.png");

    // A drag against an engine slowed down, caught while it works.
    page->work->before_job = [] { QThread::msleep(600); };
    for (int value = 100; value <= 130; value += 2) {
        page->bottom_blank_slider->setValue(value);
        QTest::qWait(10);
    }
    QTest::qWait(300);
    save("photo_08_slider_drag_busy.png");
    wait_idle();
    QTest::qWait(50);
    save("photo_09_slider_drag_done.png");
    page->work->before_job = nullptr;
}

} // namespace
