// Photos given on the command line at start-up.

#include "photo_page_test_support.h"

using namespace photo_test;

namespace {

// Puts the page in the state the program starts in before any files are handed over, so each test
// can see whether opening them moved away from the first page.
class StartTest : public PhotoPageTest {
protected:
    // As the program starts: the window shown on its first page, then the files.
    void start_with(const QStringList& files)
    {
        // Going back to page 1 on every call matters in the loops below: without it a later case
        // would start on page 4, left there by the case before it, and the page check would prove
        // nothing.
        MainFunctions::set_page(window.get(), pages->page_1);
        page->open_at_start(files);
        // Events posted while the files open are handled before wait_idle, so the checks see the
        // page after everything the start set going.
        QCoreApplication::processEvents();
        wait_idle();
    }
    QWidget* current_page() const { return pages->pages->currentWidget(); }
};

// A single photo goes straight to page 4 with its exact path in the file label, the full row of
// four buttons and no dialog raised.
TEST_F(StartTest, OnePhotoOpensThePhotoPageWithItPicked)
{
    page->set_font(fixed_font());
    const QString photo = write_photo(path("in"), QStringLiteral("IMG_1.JPG"));
    start_with({photo});
    EXPECT_EQ(current_page(), pages->page_4);
    EXPECT_EQ(pages->file_label->text(), photo);
    EXPECT_EQ(widget_texts(pages->button_layout), (QStringList{"重置", "旋转", "预览", "保存"}));
    EXPECT_TRUE(dialogs->calls.empty());
}

// Two photos, with differently cased extensions, become a batch: the info area holds one count
// line and only the save button remains.
TEST_F(StartTest, SeveralPhotosMakeABatch)
{
    page->set_font(fixed_font());
    start_with({write_photo(path("in"), QStringLiteral("a.jpg")),
                write_photo(path("in"), QStringLiteral("b.JPEG"))});
    EXPECT_EQ(current_page(), pages->page_4);
    EXPECT_EQ(widget_texts(pages->info_editlayout), QStringList{"共选择了2张照片"});
    EXPECT_EQ(widget_texts(pages->button_layout), QStringList{"保存"});
}

// An empty list is not an error: the first page stays current, the label stays empty and no button
// is added.
TEST_F(StartTest, NoFilesLeaveTheStartAsItWas)
{
    start_with({});
    EXPECT_EQ(current_page(), pages->page_1);
    EXPECT_TRUE(pages->file_label->text().isEmpty());
    EXPECT_EQ(pages->button_layout->count(), 0);
}

TEST_F(StartTest, AFileThatCannotBeOpenedShowsTheFailureLine)
{
    // isVisible on the notice is true only when the window itself is shown, so the window must be
    // shown before anything is checked.
    window->show();
    QDir().mkpath(path("in"));
    const QString text = qm_fixture::write_file(path("in"), QStringLiteral("notes.txt"), "x");
    // Two ways to fail: a path with no file behind it, and a file that exists but holds text, not
    // a photo.
    for (const QString& file : {path("in/gone.jpg"), text}) {
        SCOPED_TRACE(file.toStdString());
        start_with({file});
        EXPECT_EQ(current_page(), pages->page_4);
        EXPECT_TRUE(page->notice_label->isVisible());
        EXPECT_TRUE(page->notice_label->text().contains(file))
            << page->notice_label->text().toStdString();
        EXPECT_EQ(pages->button_layout->count(), 0);
    }
}

// The photos among the files open; the line names the one that could not,
// and stays once the picked photo is shown.
TEST_F(StartTest, APhotoBesideAFileThatCannotBeOpenedOpensAndTheLineStays)
{
    window->show();
    page->set_font(fixed_font());
    const QString a = write_photo(path("in"), QStringLiteral("a.jpg"));
    const QString b = write_photo(path("in"), QStringLiteral("b.jpg"));
    const QString gone = path("in/gone.jpg");
    // The unopenable file comes first in one list and between two photos in the other, so it is
    // its presence, not its place, that is tested.
    const struct {
        const char* name;
        QStringList files;
        QStringList buttons;
    } cases[] = {
        {"one photo", {gone, a}, {"重置", "旋转", "预览", "保存"}},
        {"several photos", {a, gone, b}, {"保存"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_with(c.files);
        EXPECT_EQ(widget_texts(pages->button_layout), c.buttons);
        EXPECT_TRUE(page->notice_label->isVisible());
        EXPECT_TRUE(page->notice_label->text().contains(gone))
            << page->notice_label->text().toStdString();
    }
    // The picked photo is not what the line is about: it is not dimmed.
    start_with({a, gone});
    ASSERT_TRUE(page->pic_label);
    // A null graphics effect means no dimming effect was put on the picture label.
    EXPECT_EQ(page->pic_label->graphicsEffect(), nullptr);
}

} // namespace
