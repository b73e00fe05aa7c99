// What the page shows when something goes wrong, and photos dropped on it.

#include "photo_page_test_support.h"

#include <QGraphicsEffect>
#include <QMimeData>
#include <QUrl>

using namespace photo_test;

namespace {

using FeedbackTest = PhotoPageTest;

TEST_F(FeedbackTest, AFailedPreviewIsShownUnderTheDimmedPictureUntilTheNextGoodOne)
{
    window->show();
    // Picking with a font set gives a good first preview to compare the failures against.
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG")));
    page->preview_button->click();
    wait_idle();
    ASSERT_TRUE(page->pic_label);
    EXPECT_FALSE(page->notice_label->isVisible());

    const struct {
        const char* name;
        std::function<void()> spoil;
        QString says;
    } cases[] = {
        {"unparsable date",
         [&] {
             // The tenth widget of the info layout is used as the date field.
             auto* date = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(9)->widget());
             date->setText(QStringLiteral("yesterday"));
         },
         QStringLiteral("拍摄时间“yesterday”无法识别")},
        {"no font", [&] { page->set_font(QString()); }, QStringLiteral("还没有选择字体")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capture starts before the spoiling step, so the failure's console line is recorded.
        capture_console();
        c.spoil();
        wait_idle();
        // Keeps the label as it was before the failed preview, to show that the same widget stays
        // rather than a new one.
        QLabel* stale = page->pic_label;
        page->preview_button->click();
        wait_idle();
        // The console line stays.
        EXPECT_FALSE(captured_console().empty());
        EXPECT_TRUE(page->notice_label->isVisible());
        EXPECT_TRUE(page->notice_label->text().startsWith(QStringLiteral("预览失败：")));
        EXPECT_TRUE(page->notice_label->text().contains(c.says)) << page->notice_label->text().toStdString();
        // The old picture stays, dimmed.
        EXPECT_EQ(page->pic_label, stale);
        // A graphics effect on the label is how the dimming shows.
        ASSERT_NE(stale->graphicsEffect(), nullptr);

        // Mended, the next preview clears it all.
        page->set_font(fixed_font());
        // The layout item is looked up again rather than reused from the spoiling step.
        auto* date = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(9)->widget());
        // A date in the "yyyy:MM:dd hh:mm:ss" form that the page reads, replacing whichever value
        // the case spoiled.
        date->setText(QStringLiteral("2023:01:05 14:03:27"));
        page->preview_button->click();
        wait_idle();
        EXPECT_FALSE(page->notice_label->isVisible());
        ASSERT_TRUE(page->pic_label);
        // The dim effect is gone once a preview succeeds.
        EXPECT_EQ(page->pic_label->graphicsEffect(), nullptr);
    }
}

TEST_F(FeedbackTest, ChoosingAFontTakesDownTheLineThatAskedForOne)
{
    window->show();
    pick({write_photo(path("in"), QStringLiteral("a.JPG"))}); // no font yet: asked, cancelled
    capture_console();
    page->preview_button->click(); // asked again, cancelled again: fails for want of a font
    wait_idle();
    // The captured text is read and dropped; only the notice is checked here.
    captured_console();
    ASSERT_TRUE(page->notice_label->isVisible());
    ASSERT_TRUE(page->notice_label->text().contains(QStringLiteral("还没有选择字体")));

    // Queues the file the recorded dialog will answer with at the next font request.
    dialogs->file_answers.push_back(fixed_font());
    page->font_button->click();
    EXPECT_EQ(page->fontbox->text(), fixed_font());
    // The notice is removed because its reason was the missing font.
    EXPECT_FALSE(page->notice_label->isVisible());

    // A line with another reason stays when a font is chosen.
    auto* date = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(9)->widget());
    // An unparsable date fails the preview for a reason that a font choice does not fix.
    date->setText(QStringLiteral("yesterday"));
    capture_console();
    page->preview_button->click();
    wait_idle();
    captured_console();
    ASSERT_TRUE(page->notice_label->isVisible());
    dialogs->file_answers.push_back(fixed_font());
    page->font_button->click();
    EXPECT_TRUE(page->notice_label->isVisible());
}

TEST_F(FeedbackTest, AnUnreadablePickShowsTheFailureNotThePreviousPicture)
{
    window->show();
    pick_with_font(write_photo(path("in"), QStringLiteral("good.JPG")));
    ASSERT_TRUE(page->pic_label);
    const QString broken =
        qm_fixture::write_file(path("in"), QStringLiteral("broken.JPG"), QByteArray("not a photo"));
    capture_console();
    pick({broken});
    captured_console();

    // The path of the failed file is still shown, not that of the earlier photo.
    EXPECT_EQ(pages->file_label->text(), broken);
    // The earlier picture is taken down, so a stale image cannot pass for the broken file.
    EXPECT_EQ(pages->picturelayout->count(), 0);
    EXPECT_TRUE(page->notice_label->isVisible());
    EXPECT_EQ(page->notice_label->text(),
              QStringLiteral("无法读取这张照片，它可能不是完好的 JPG 或 HEIF 文件。"));

    pick({write_photo(path("in"), QStringLiteral("good2.JPG"))});
    EXPECT_FALSE(page->notice_label->isVisible());
    // A good pick clears the notice and puts one picture back.
    EXPECT_EQ(pages->picturelayout->count(), 1);
}

TEST_F(FeedbackTest, AFailedSaveSaysWhyWithTheEngineDetailBelow)
{
    pick({write_photo(path("in"), QStringLiteral("a.JPG"))});
    // A font path that is never written, so saving has to fail.
    page->set_font(path("gone.ttf"));
    // The queued answer for the save dialog, so the save goes ahead without a person.
    dialogs->save_answers.push_back(path("out.JPG"));
    capture_console();
    page->save_button->click();
    wait_idle();
    captured_console();
    const auto warnings = dialogs->of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    // The warning's text is the reason on its first line and the detail from below on the second.
    const QStringList lines = warnings[0].start.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("保存失败：找不到字体文件，请重新选择字体。"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("gone.ttf")));
}

// A drop as the toolkit delivers it to the widget under the pointer. File
// managers offer the addresses as plain text too; some applications offer
// that text alone (`text_only`).
void drop_on(QWidget* page, const QStringList& paths, bool text_only = false)
{
    // The data lives on the stack. Both events are sent synchronously, so it outlives their
    // handling.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    // Without URLs, the drop carries only the text of the addresses.
    if (!text_only)
        data.setUrls(urls);
    QStringList addresses;
    // File URLs in text form, one per line, as file managers offer them.
    for (const QUrl& url : urls)
        addresses << url.toString();
    data.setText(addresses.join(QLatin1Char('\n')));
    const QPointF at(page->width() / 2.0, page->height() / 2.0);
    // The enter event is sent first: a drop only follows an accepted enter, as with a real drag.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    // An ASSERT in a void helper returns from the helper on failure, so no drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Runs whatever the drop handler queued.
    QCoreApplication::processEvents();
}

TEST_F(FeedbackTest, DroppedPhotosArePickedAndAnythingElseRefused)
{
    window->show();
    page->set_font(fixed_font());
    const QString one = write_photo(path("in"), QStringLiteral("one.JPG"));
    const QString two = write_photo(path("in"), QStringLiteral("two.jpeg"));

    // page_4 is the photo page; a drop there picks the photo without asking through a dialog.
    drop_on(pages->page_4, {one});
    wait_idle();
    EXPECT_EQ(pages->file_label->text(), one);
    // Four buttons, as for a single photo.
    EXPECT_EQ(pages->button_layout->count(), 4);
    EXPECT_TRUE(dialogs->of_kind("files").empty());
    // Phones' HEIF names are photos too (the content decides how it is read).
    const QString phone = write_photo(path("in"), QStringLiteral("IMG_0001.HEIC"));
    drop_on(pages->page_4, {phone});
    wait_idle();
    EXPECT_EQ(pages->file_label->text(), phone);
    // Puts the JPG back, so each refused drop below can be checked against it.
    drop_on(pages->page_4, {one});
    wait_idle();

    const QString text = qm_fixture::write_file(path("in"), QStringLiteral("notes.txt"), "x");
    const struct {
        const char* name;
        QStringList paths;
    } refused[] = {{"a folder", {path("in")}},
                   {"another file", {text}},
                   {"a photo with a folder", {one, path("in")}},
                   {"a missing photo", {path("in/gone.JPG")}}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        drop_on(pages->page_4, r.paths);
        wait_idle();
        EXPECT_EQ(page->notice_label->text(), QStringLiteral("只能拖入 JPG 或 HEIF 照片。"));
        EXPECT_TRUE(page->notice_label->isVisible());
        // A refused drop leaves the earlier pick and its buttons in place.
        EXPECT_EQ(pages->file_label->text(), one);
        EXPECT_EQ(pages->button_layout->count(), 4);
    }

    // Two photos at once switch the page to its batch layout: a count line and a single save
    // button.
    drop_on(pages->page_4, {one, two});
    wait_idle();
    EXPECT_EQ(widget_texts(pages->info_editlayout), QStringList{QStringLiteral("共选择了2张照片")});
    EXPECT_EQ(widget_texts(pages->button_layout), QStringList{QStringLiteral("保存")});
    EXPECT_FALSE(page->notice_label->isVisible());
}

TEST_F(FeedbackTest, APhotoDroppedOnTheHomePageOpensInThePhotoPage)
{
    window->show();
    page->set_font(fixed_font());
    const QString one = write_photo(path("in"), QStringLiteral("one.JPG"));
    // Moves to the home page first, so the drop has to switch pages.
    MainFunctions::set_page(window.get(), pages->page_1);
    QCoreApplication::processEvents();

    drop_on(pages->page_1, {one});
    wait_idle();
    // The drop brings the photo page forward.
    EXPECT_EQ(pages->pages->currentWidget(), pages->page_4);
    EXPECT_EQ(pages->file_label->text(), one);
    // The four buttons of a single photo.
    EXPECT_EQ(widget_texts(pages->button_layout), (QStringList{"重置", "旋转", "预览", "保存"}));
    EXPECT_TRUE(dialogs->of_kind("files").empty());

    // An AVIF name is a photo's too: the page reads it by its content.
    const QString avif = write_photo(path("in"), QStringLiteral("phone.avif"));
    MainFunctions::set_page(window.get(), pages->page_1);
    drop_on(pages->page_1, {avif});
    wait_idle();
    EXPECT_EQ(pages->pages->currentWidget(), pages->page_4);
    EXPECT_EQ(pages->file_label->text(), avif);
    EXPECT_FALSE(page->notice_label->isVisible());
}

TEST_F(FeedbackTest, APhotoDroppedOnAFieldIsPickedAndTheFieldKeepsItsText)
{
    window->show();
    const QString one = write_photo(path("in"), QStringLiteral("one.JPG"));
    // The second photo is written at a size of its own, unlike the first.
    const QString two = write_photo(path("in"), QStringLiteral("two.jpg"), 160, 240);
    // Runs once with URLs and once with the addresses as text alone, the case where a line edit
    // could take the text in.
    for (const bool text_only : {false, true}) {
        SCOPED_TRACE(text_only ? "addresses as text alone" : "addresses");
        // Picks the first photo again on each pass, so both passes start alike.
        pick_with_font(one);
        auto* model = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(1)->widget());
        ASSERT_NE(model, nullptr);
        const QString before = model->text();
        // A cursor in the middle of the text would show any insertion the drop made.
        model->setCursorPosition(2);

        drop_on(model, {two}, text_only);
        // Checked right after the drop, before the new photo's fields replace this widget.
        EXPECT_EQ(model->text(), before);
        EXPECT_EQ(pages->file_label->text(), two);
        wait_idle();
        // The fields are the new photo's, none holding the file's address.
        model = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(1)->widget());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->text(), before);
        for (int i = 0; i < pages->info_editlayout->count(); ++i) {
            auto* field = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(i)->widget());
            // "file:" would show that a dropped address was typed into a field.
            EXPECT_FALSE(field->text().contains(QStringLiteral("file:"))) << i;
        }
    }
}

TEST_F(FeedbackTest, LongPathsShowTheirEndsAndKeepTheWholePath)
{
    window->show();
    const QString photo = write_photo(path("a folder whose name is long/and deeper still/and deeper"),
                                      QStringLiteral("IMG_0001.JPG"));
    pick_with_font(photo);
    QCoreApplication::processEvents();
    for (QLabel* label : {pages->file_label, page->fontbox}) {
        // Grabbing paints the label once, so the tooltip and text checked below are what a first
        // paint leaves.
        label->grab(); // painted once, as on screen
        // The tooltip holds the full text, for when the label cannot show all of it.
        EXPECT_EQ(label->toolTip(), label->text());
        // The text is wider than the label, so only part of it can be drawn.
        EXPECT_GT(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
    // The label's text keeps the whole path; only the drawing is cut.
    EXPECT_EQ(pages->file_label->text(), photo);
    EXPECT_EQ(page->fontbox->text(), fixed_font());
}

} // namespace

TEST_F(FeedbackTest, AFailureLineReachesTheConsoleWhileADecodeQuietsStderr)
{
    QDir().mkpath(path("in"));
    const QString broken = qm_fixture::write_file(path("in"), QStringLiteral("broken.JPG"),
                                                  QByteArray("not a photo"));
    capture_console();
    {
        // As a HEIF decode on another thread holds it.
        const Function::QuietStderr quiet;
        pick({broken});
    }
    // The failure line, naming the file, is expected in the captured console even though stderr
    // was quieted during the pick.
    const QString err = QString::fromStdString(captured_console());
    EXPECT_TRUE(err.contains(broken)) << qPrintable(err);
    EXPECT_TRUE(page->notice_label->isVisible());
}
