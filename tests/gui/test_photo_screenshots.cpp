// A look at the photo page as a user sees it: saves grab() images of the
// window in its modes and of its dialogs. Runs only on request:
//   QM_SCREENSHOT_DIR=/some/folder ./tests/gui_tests --gtest_filter='PhotoScreenshots.*' --gtest_also_run_disabled_tests

#include "photo_page_test_support.h"

#include "heif_fixture.h"
#include "screenshot_folder.h"

#include "gui/qt_translations.h"
#include "gui/uis/pages/photo_page/work/page_work.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

using namespace photo_test;

namespace {

// Reuses PhotoPageTest's window, page and scripted dialogs as they are; every test here is
// DISABLED_, so it runs only with --gtest_also_run_disabled_tests, and each one skips when
// screenshot::folder() is empty instead of writing images anywhere else.
class PhotoScreenshots : public PhotoPageTest {};

TEST_F(PhotoScreenshots, DISABLED_SaveStates)
{
    const QString folder = screenshot::folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set QM_SCREENSHOT_DIR to the folder for the images";
    // The 50 ms wait lets queued layout and repaint events run before grab(); a failed save is
    // only an EXPECT, so one unwritable image still lets the later states be captured.
    const auto save = [&](const char* name) {
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };

    save("photo_01_empty.png");
    pick({sample("Canon_IXUS_430.jpg")});
    save("photo_02_picked_no_font.png");
    page->set_font(fixed_font());
    page->style_box->setCurrentIndex(1);
    wait_idle();
    // The style change is drained with wait_idle() before the logo slider moves, so the split
    // preview grabbed next reflects both settings.
    page->logo_slider->setValue(120);
    wait_idle();
    save("photo_03_preview_split.png");
    page->rotate_button->click();
    wait_idle();
    save("photo_04_rotated.png");
    pick({sample("Sony_Cybershot_7_no_exif.jpg")});
    save("photo_05_no_record.png");

    // Three photos switch the page to its batch form; the queued folder answer is what the save
    // button's folder dialog returns, and the folder is created first so the batch has somewhere
    // to write.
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
    // scaled() in its default ignore-aspect mode forces 1600x1200 whatever the sample's
    // proportions, and the HEIC written from it carries the fixture's typical tags.
    const QImage pixels = QImage(sample("Apple_iPhone_5s.jpg")).scaled(1600, 1200);
    QDir().mkpath(path("in"));
    const QString heic = qm_fixture::write_file(
        path("in"), QStringLiteral("IMG_0001.HEIC"),
        qm_fixture::make_heif(pixels, 1, qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    page->set_font(fixed_font());
    pick({heic});
    QTest::qWait(50);
    save("photo_07_heic_picked.png");

    // A drag against an engine slowed down, caught while it works.
    page->work->before_job = [] { QThread::msleep(600); };
    // With before_job sleeping 600 ms ahead of each engine job, the sixteen slider steps 100, 102
    // … 130, 10 ms apart, arrive while the engine is held up; the grab 300 ms later catches the
    // page busy, and the one after wait_idle() shows its settled state.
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

TEST_F(PhotoScreenshots, DISABLED_TallFrames)
{
    const QString folder = screenshot::folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set QM_SCREENSHOT_DIR to the folder for the images";
    const auto save = [&](const char* name) {
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };
    // A phone's tall photo, as a 1848x4000 HEIC is.
    const QImage tall = QImage(sample("Apple_iPhone_5s.jpg")).scaled(1848, 4000);
    QDir().mkpath(path("in"));
    const QString heic = qm_fixture::write_file(
        path("in"), QStringLiteral("IMG_0002.HEIC"),
        qm_fixture::make_heif(tall, 1, qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    // The tall HEIC, and later a landscape sample turned with the bottom border slider at 149, are
    // the same two cases the screen test checks for fitting within the picture box.
    pick_with_font(heic);
    save("photo_10_tall_picked.png");
    page->preview_button->click();
    wait_idle();
    save("photo_11_tall_preview.png");
    pick({sample("Canon_EOS_5D_Mark_III.jpg")});
    page->bottom_blank_slider->setValue(149);
    wait_idle();
    page->rotate_button->click();
    wait_idle();
    save("photo_12_turned_bottom_150.png");
}

TEST_F(PhotoScreenshots, DISABLED_Dialogs)
{
    const QString folder = screenshot::folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set QM_SCREENSHOT_DIR to the folder for the images";
    // Translations are installed before any dialog is built, so the buttons the dialogs draw for
    // themselves appear translated; the window is shown so that dialogs parented to it have a
    // visible parent.
    install_qt_translations();
    window->show();
    const ThemedPhotoDialogs themed(*window->themes);
    // Shows the dialog, waits until the window system exposes it plus 100 ms for painting, then
    // grabs and closes it; each caller passes .get() of a temporary, which lives until the end of
    // that full expression, so the dialog stays alive for the whole call.
    const auto save = [&](QWidget* dialog, const char* name) {
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(100);
        EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
        dialog->close();
    };

    save(themed
             .message_box(window.get(), QMessageBox::Warning, QStringLiteral("提示"),
                          QStringLiteral("请选择字体"))
             .get(),
         "dialog_01_font_missing.png");
    save(themed
             .message_box(window.get(), QMessageBox::Warning, QStringLiteral("提示"),
                          QStringLiteral("保存失败：处理没有成功。\n/photos/IMG_1.JPG: premature "
                                         "end of data"))
             .get(),
         "dialog_02_failure.png");

    QDir().mkpath(path("photos/旅行"));
    write_photo(path("photos"), QStringLiteral("IMG_1.JPG"));
    write_photo(path("photos"), QStringLiteral("b.jpeg"));
    save(themed
             .file_dialog_box(nullptr, QStringLiteral("选取文件"), path("photos"),
                              QStringLiteral("照片 (*.jpg *.jpeg *.heic *.heif)"),
                              QFileDialog::ExistingFiles, false)
             .get(),
         "dialog_03_open_photos.png");
    save(themed
             .file_dialog_box(window.get(), QStringLiteral("设置路径"),
                              path("photos/QuillMark-IMG_1.JPG"),
                              QStringLiteral("JPEG Files (*.JPG)"), QFileDialog::AnyFile, true)
             .get(),
         "dialog_04_save.png");

    // The questions the file dialog asks by itself, and its popups.
    const auto save_popup = [&](const char* name) {
        // Armed before the step that opens the popup, because that step may not return while the
        // popup is up: after 300 ms it grabs the active popup, or else the active modal window,
        // and closes it so the step can return; name is copied because the lambda runs after
        // save_popup has returned.
        QTimer::singleShot(300, [&, name] {
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown)
                shown = QApplication::activeModalWidget();
            if (shown) {
                EXPECT_TRUE(shown->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
                shown->close();
            } else {
                ADD_FAILURE() << name << " not shown";
            }
        });
    };
    // The proposed name is an existing file, so accepting the dialog makes it ask whether to
    // overwrite, and that question is what the timer armed next grabs.
    auto overwrite = themed.file_dialog_box(
        window.get(), QStringLiteral("设置路径"), path("photos/IMG_1.JPG"),
        QStringLiteral("JPEG Files (*.JPG)"), QFileDialog::AnyFile, true);
    overwrite->show();
    QTest::qWait(100);
    save_popup("dialog_05_overwrite_question.png");
    QMetaObject::invokeMethod(overwrite.get(), "accept");
    overwrite->close();
    auto types = themed.file_dialog_box(nullptr, QStringLiteral("选取文件"), path("photos"),
                                        QStringLiteral("照片 (*.jpg);;HEIF照片 (*.heic)"),
                                        QFileDialog::ExistingFiles, false);
    types->show();
    QTest::qWait(100);
    // fileTypeCombo and listView are the object names of the filter combo and the file list among
    // the file dialog's widgets; the combo's popup is a window of its own, so its view's window()
    // is what gets grabbed.
    auto* type_box = types->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(type_box, nullptr);
    type_box->showPopup();
    QTest::qWait(100);
    EXPECT_TRUE(type_box->view()->window()->grab().save(
        QDir(folder).filePath(QStringLiteral("dialog_06_types_popup.png"))));
    type_box->hidePopup();
    auto* view = types->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    save_popup("dialog_07_context_menu.png");
    // The event is sent synchronously to the list's viewport at (20, 20), with its global position
    // mapped from the same point; the menu it opens is grabbed and closed by the timer armed just
    // before.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                           view->viewport()->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(view->viewport(), &menu);
}

} // namespace
