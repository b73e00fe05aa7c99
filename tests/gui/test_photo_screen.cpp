// What the photo page puts on the screen at the window's own interface
// scale: every text whole, nothing left behind by an earlier picture.

#include "photo_page_test_support.h"

#include <QBackingStore>

using namespace photo_test;

namespace {

using ScreenTest = PhotoPageTest;

// The picture area as the window's backing store holds it (what reaches
// the screen), against the same area painted afresh: they differ where an
// earlier picture was not repainted. Compared over a rectangle on whole
// device pixels at 1.25 and 1.5 alike.
void expect_area_repainted(QWidget* window, QWidget* area, const std::string& when)
{
    const QPoint at = area->mapTo(window, QPoint(0, 0));
    const QRect rect(QPoint(at.x() / 4 * 4, at.y() / 4 * 4),
                     QPoint((at.x() + area->width() + 3) / 4 * 4,
                            (at.y() + area->height() + 3) / 4 * 4));
    const qreal dpr = window->devicePixelRatioF();
    auto* store = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    const QRect device(QPoint(qRound(rect.x() * dpr), qRound(rect.y() * dpr)),
                       QSize(qRound(rect.width() * dpr), qRound(rect.height() * dpr)));
    const QImage shown = store->copy(device).convertToFormat(QImage::Format_RGB32);
    const QImage painted = window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(painted.size(), shown.size());
    for (int x = 0; x < shown.width(); ++x) {
        for (int y = 0; y < shown.height(); ++y) {
            if (shown.pixel(x, y) != painted.pixel(x, y)) {
                ADD_FAILURE() << when << ": stale pixel column " << x << " from row " << y
                              << " at ratio " << dpr;
                return;
            }
        }
    }
}

// Lets a change reach the backing store, as it would reach the screen.
void settle()
{
    QTest::qWait(20);
}

TEST_F(ScreenTest, AnEarlierPictureLeavesNoPixelsBehind)
{
    window->show();
    QWidget* area = pages->verticalLayoutWidget_3;
    page->set_font(fixed_font());
    const QStringList batch{write_photo(path("b"), QStringLiteral("1.JPG")),
                            write_photo(path("b"), QStringLiteral("2.JPG"))};
    // Pictures of every width modulo four land on every fraction of a
    // device pixel at 1.25 and 1.5.
    for (int width = 301; width <= 304; ++width) {
        const std::string name = "picture " + std::to_string(width) + " wide";
        pick({write_photo(path("in"), QStringLiteral("p%1.JPG").arg(width), width, 340)});
        settle();
        pick(batch);
        settle();
        expect_area_repainted(window.get(), area, name + ", then a batch");
        pick({write_photo(path("in"), QStringLiteral("q%1.JPG").arg(width), 340, width / 2)});
        settle();
        expect_area_repainted(window.get(), area, name + ", then a wide one");
    }

    // The case as first seen: a turned preview, then a batch.
    pick_with_font(sample("Canon_EOS_5D_Mark_III.jpg"));
    settle();
    page->rotate_button->click();
    wait_idle();
    settle();
    page->style_box->setCurrentIndex(1);
    page->preview_button->click();
    wait_idle();
    settle();
    pick({sample("Nikon_D5000.jpg"), sample("Canon_EOS_REBEL_T3i.jpg")});
    settle();
    expect_area_repainted(window.get(), area, "turned preview, then a batch");
}

// The picture on the page is the whole frame, within the picture box, in
// the frame's own proportions.
void expect_whole_in_box(const QLabel* picture, const QWidget* box, QSize frame)
{
    ASSERT_NE(picture, nullptr);
    const QSizeF shown = picture->pixmap().deviceIndependentSize();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.width(), box->width());
    EXPECT_LE(shown.height(), box->height());
    EXPECT_TRUE(box->rect().contains(picture->geometry()));
    ASSERT_FALSE(frame.isEmpty());
    const qreal want = qreal(frame.width()) / frame.height();
    EXPECT_NEAR(shown.width() / shown.height(), want, want * 0.03)
        << shown.width() << "x" << shown.height() << " for " << frame.width() << "x"
        << frame.height();
}

TEST_F(ScreenTest, ATallFrameIsShownWholeInThePictureBox)
{
    window->show();
    QWidget* box = pages->verticalLayoutWidget_3;
    const struct {
        const char* name;
        QSize photo;
        bool turned;
        int bottom_blank; // the slider's value
    } cases[] = {
        {"a tall phone photo", {300, 3200}, false, -1},
        {"a large photo turned, bottom border at 150", {3200, 1800}, true, 149},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString photo = write_photo(path("in"), QString::fromLatin1(c.name) + ".JPG",
                                          c.photo.width(), c.photo.height());
        pick_with_font(photo);
        settle();
        if (!c.turned)
            expect_whole_in_box(page->pic_label, box, c.photo);
        if (c.bottom_blank >= 0)
            page->bottom_blank_slider->setValue(c.bottom_blank);
        (c.turned ? page->rotate_button : page->preview_button)->click();
        wait_idle();
        settle();
        // The framed preview, strip and all.
        expect_whole_in_box(page->pic_label, box,
                            QImage(QStringLiteral("Source/Thumbnail/preview.jpg")).size());
    }
}

} // namespace
