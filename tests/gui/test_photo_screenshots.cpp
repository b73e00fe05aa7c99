// A look at the photo page as a user sees it: saves grab() images of the
// window in its modes. Runs only on request:
//   QM_SCREENSHOT_DIR=/some/folder ./tests/gui_tests --gtest_filter='PhotoScreenshots.*' --gtest_also_run_disabled_tests

#include "photo_page_test_support.h"

#include "screenshot_folder.h"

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

} // namespace
