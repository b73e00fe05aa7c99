// Single mode: picking, the fields, the thumbnail, previews, rotation,
// reset and save.

#include "photo_page_test_support.h"

#include "heif_fixture.h"

#include "engine/record/exif_record.h"
#include "engine/settings/last_config.h"
#include "engine/stream/thumbnail.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "gui/widgets/py_toggle/py_toggle.h"

using namespace photo_test;

namespace {

// The reset, rotate, preview and save labels, in the order button_layout holds them once a photo
// is picked.
const QStringList kFourButtons{"重置", "旋转", "预览", "保存"};

// Which quadrant colour of the test pattern a pixel is closest to.
QString quadrant(QColor c)
{
    const struct {
        const char* name;
        QColor colour;
    } quadrants[] = {{"red", QColor(220, 30, 30)},
                     {"green", QColor(30, 200, 30)},
                     {"blue", QColor(30, 30, 220)},
                     {"yellow", QColor(230, 220, 30)}};
    QString best;
    int best_distance = 1 << 30;
    // Picks the reference colour with the smallest sum of absolute channel differences; the
    // starting distance 1 << 30 is larger than the largest possible sum, 765, so the first colour
    // always sets best, and on a tie the earlier colour wins. Example: (200, 40, 40) is 40 from
    // red, 340 from green, 360 from blue and 220 from yellow, so it reads red.
    for (const auto& q : quadrants) {
        const int d = std::abs(c.red() - q.colour.red()) + std::abs(c.green() - q.colour.green())
            + std::abs(c.blue() - q.colour.blue());
        if (d < best_distance) {
            best_distance = d;
            best = QString::fromLatin1(q.name);
        }
    }
    return best;
}

// The colour at the photo's top-left corner inside a framed image: the
// first clearly non-white pixel on the diagonal, a few steps further in.
QString top_left_quadrant(const QImage& image)
{
    // Walks the diagonal from (0, 0); a channel sum below 600 (white is 765) marks the first pixel
    // clearly off white, and the sample is taken three steps further in, clamped to the last
    // diagonal pixel. Example: a 20-pixel white border makes i = 20 the first hit and samples (23,
    // 23); an image that never leaves white reads "white".
    for (int i = 0; i < std::min(image.width(), image.height()); ++i) {
        const QColor c = image.pixelColor(i, i);
        if (c.red() + c.green() + c.blue() < 600) {
            const int j = std::min(i + 3, std::min(image.width(), image.height()) - 1);
            return quadrant(image.pixelColor(j, j));
        }
    }
    return QStringLiteral("white");
}

using SingleTest = PhotoPageTest;

TEST_F(SingleTest, PickFillsTheFieldsAndThumbnailAndPlacesTheButtons)
{
    const QString photo = write_photo(path("in"), QStringLiteral("IMG_1.JPG"), 240, 160);
    pick({photo});

    ASSERT_EQ(dialogs->calls.size(), 1u);
    const DialogCall& call = dialogs->calls[0];
    EXPECT_EQ(call.kind, QStringLiteral("files"));
    EXPECT_EQ(call.parent, nullptr);
    EXPECT_EQ(call.caption, QStringLiteral("选取文件"));
    // Every photo first; then the original filter, unchanged, and HEIF photos.
    const QStringList filters = call.filter.split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0], QStringLiteral("照片 (*.jpg *.jpeg *.heic *.heif *.avif)"));
    EXPECT_EQ(filters[1], QStringLiteral("含有Exif信息的JPG文件 (*.JPG)"));
    EXPECT_TRUE(filters[2].contains(QStringLiteral("*.heic")) &&
                filters[2].contains(QStringLiteral("*.HEIC")));
    EXPECT_EQ(page->state.files, QStringList{photo});

    EXPECT_EQ(pages->file_label->text(), photo);
    // The record is read again straight from the file, so the page's stored record and its fields
    // are checked against an independent reading: labels against the keys and edits against the
    // entries, in the same order.
    const Function::PhotoRecord record = Function::get_exif(photo);
    EXPECT_EQ(page->state.record, record);
    EXPECT_EQ(widget_texts(pages->info_labellayout), Function::PhotoRecord::keys());
    QStringList values;
    for (const auto& entry : record.entries())
        values << entry.second;
    EXPECT_EQ(widget_texts(pages->info_editlayout), values);
    auto* first_edit = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(0)->widget());
    ASSERT_NE(first_edit, nullptr);
    EXPECT_EQ(first_edit->placeholderText(), QStringLiteral("Place holder text"));
    QCoreApplication::processEvents(); // shown, so polished
    EXPECT_EQ(first_edit->font().pointSize(), 14);
    EXPECT_EQ(qobject_cast<QLabel*>(pages->info_labellayout->itemAt(0)->widget())->font().pointSize(), 14);

    // The thumbnail: a photo this small is shown whole, at its own size.
    const QImage thumbnail(QStringLiteral("Source/Thumbnail/thumbnail.png"));
    // 240x160 stays within the thumbnail bounds, so the file on disk and the label's pixmap both
    // keep the photo's own size, in pixels and device-independently.
    EXPECT_EQ(thumbnail.size(), QSize(240, 160));
    EXPECT_EQ(page->pic_label->pixmap().deviceIndependentSize(), QSizeF(240, 160));
    ASSERT_TRUE(page->pic_label);
    EXPECT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->pic_label.data()});
    EXPECT_EQ(pages->picturelayout->itemAt(0)->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(page->pic_label->pixmap().size(), thumbnail.size());

    EXPECT_EQ(widget_texts(pages->button_layout), kFourButtons);
    EXPECT_EQ(pages->button_layout->stretch(0), 132);
    EXPECT_EQ(page->fontsize_slider->parentWidget(), pages->verticalLayoutWidget_8);
}

TEST_F(SingleTest, UnreadableRecordsShowTheTenPlaceholders)
{
    QDir().mkpath(path("in"));
    // Eleven bytes of text with no JPEG structure, from which neither a record nor a thumbnail can
    // come; the sample without Exif still yields a picture.
    const QString garbage =
        qm_fixture::write_file(path("in"), QStringLiteral("broken.JPG"), QByteArray("not a photo"));
    const struct {
        QString photo;
        bool thumbnail; // the picture can still be shown
    } cases[] = {{garbage, false}, {sample("Sony_Cybershot_7_no_exif.jpg"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo.toStdString());
        // Console output is captured around the pick alone, so err holds only what reading this
        // photo printed, and it must be empty exactly when a thumbnail could be made.
        capture_console();
        pick({c.photo});
        const std::string err = captured_console();

        EXPECT_EQ(page->state.record, Function::PhotoRecord::empty());
        ASSERT_EQ(pages->info_editlayout->count(), 10);
        // Each of the ten edits is empty, and its placeholder carries its own key, substituted
        // into %1.
        for (int i = 0; i < 10; ++i) {
            auto* edit = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(i)->widget());
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->text().isEmpty());
            EXPECT_EQ(edit->placeholderText(),
                      QStringLiteral("未 获 取 到  %1, 请 手 动 输 入")
                          .arg(Function::PhotoRecord::keys().at(i)));
        }
        EXPECT_EQ(err.empty(), c.thumbnail) << err;
        // A failing thumbnail stops the pick before the buttons.
        EXPECT_EQ(pages->button_layout->count(), c.thumbnail ? 4 : 0);
    }
    // After the loop the first edit holds the placeholder left by the last pick; comparing it with
    // a literal that spells out the first key checks the %1 substitution itself.
    auto* first = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(0)->widget());
    EXPECT_EQ(first->placeholderText(), QStringLiteral("未 获 取 到  相机品牌, 请 手 动 输 入"));
}

TEST_F(SingleTest, MissingArtistShowsNoneAndRendersIt)
{
    // With Exif.Image.Artist removed, the ninth field (index 8) shows "None", and the record keeps
    // that text through a successful preview instead of treating it as empty.
    const QString photo = write_photo(path("in"), QStringLiteral("a.JPG"), 240, 160,
                                      [](Exiv2::ExifData& exif) { qm_fixture::remove_tag(exif, "Exif.Image.Artist"); });
    pick_with_font(photo);
    auto* artist = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(8)->widget());
    ASSERT_NE(artist, nullptr);
    EXPECT_EQ(artist->text(), QStringLiteral("None"));
    PreviewCounter previews(page);
    page->preview_button->click();
    wait_idle();
    EXPECT_EQ(previews.count, 1);
    EXPECT_EQ(page->state.record.value(Function::key::artist), QStringLiteral("None"));
}

// The switch reads the photo's facts again, in the form it names; the
// frame then leaves the empty ones out.
TEST_F(SingleTest, TidySwitchReadsTheFactsAgainInTheirTidyForm)
{
    // A focal length stored as the rational 173/16 (10.8125) shows raw while the switch is off and
    // as 10.8 when it is on; the missing artist changes from "None" to empty.
    const QString photo = write_photo(
        path("in"), QStringLiteral("a.JPG"), 240, 160, [](Exiv2::ExifData& exif) {
            qm_fixture::remove_tag(exif, "Exif.Image.Artist");
            qm_fixture::set_urational(exif, "Exif.Photo.FocalLength", 173, 16);
        });
    pick_with_font(photo);
    auto field = [&](int i) {
        auto* edit = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(i)->widget());
        return edit ? edit->text() : QStringLiteral("<no field>");
    };
    ASSERT_FALSE(page->tidy_toggle->isChecked()) << "off unless the settings file says otherwise";
    EXPECT_EQ(field(6), QStringLiteral("173/16"));
    EXPECT_EQ(field(8), QStringLiteral("None"));
    // Beside the style, in the column of the horizontal offset.
    EXPECT_EQ(pages->tidy_container->y(), pages->verticalLayoutWidget_16->y());
    EXPECT_EQ(pages->tidy_container->x(), pages->verticalLayoutWidget_15->x());
    EXPECT_TRUE(page->tidy_toggle->isVisible());

    // Each flip is drained with wait_idle(), so the record read again reaches the fields before
    // they are checked or previewed.
    page->tidy_toggle->setChecked(true);
    wait_idle();
    EXPECT_EQ(field(6), QStringLiteral("10.8"));
    EXPECT_EQ(field(8), QString());
    EXPECT_EQ(page->state.record.value(Function::key::artist), QString());
    page->preview_button->click();
    wait_idle();
    const QImage tidy = page->pic_label->pixmap().toImage();

    page->tidy_toggle->setChecked(false);
    wait_idle();
    EXPECT_EQ(field(6), QStringLiteral("173/16"));
    page->preview_button->click();
    wait_idle();
    const QImage plain = page->pic_label->pixmap().toImage();
    // With equal sizes, the inequality is a difference in the drawn text, not in the layout.
    ASSERT_EQ(tidy.size(), plain.size());
    EXPECT_NE(tidy, plain) << "the frame prints what the fields hold";
}

TEST_F(SingleTest, FlippingTheTidySwitchPreviewsAtOnce)
{
    pick_with_font(
        write_photo(path("in"), QStringLiteral("a.JPG"), 240, 160, [](Exiv2::ExifData& exif) {
            qm_fixture::set_urational(exif, "Exif.Photo.FocalLength", 173, 16);
        }));
    PreviewCounter previews(page);
    // Set to the opposite of its current state, so a change happens whatever the settings file
    // chose.
    page->tidy_toggle->setChecked(!page->tidy_toggle->isChecked());
    wait_idle();
    // The framed preview, not the bare thumbnail of the facts read again.
    EXPECT_EQ(previews.count, 1);
    EXPECT_EQ(page->pic_label->pixmap().size(),
              QImage(QStringLiteral("Source/Thumbnail/preview_thumbnail.png")).size());
    EXPECT_NE(page->pic_label->pixmap().size(),
              QImage(QStringLiteral("Source/Thumbnail/thumbnail.png")).size());
}

TEST_F(SingleTest, RepeatedPicksPlaceNothingTwiceAndRunOnePreviewPerChange)
{
    const QString a = write_photo(path("in"), QStringLiteral("a.JPG"));
    const QString b = write_photo(path("in"), QStringLiteral("b.JPG"), 160, 240);
    pick_with_font(a);
    // The button widgets are recorded after the first pick; later picks of b and then a again must
    // reuse these same objects and leave every layout at the count a single pick gives.
    const QList<QWidget*> buttons = widgets(pages->button_layout);
    pick({b});
    pick({a});

    EXPECT_EQ(widgets(pages->button_layout), buttons);
    EXPECT_EQ(pages->info_labellayout->count(), 10);
    EXPECT_EQ(pages->info_editlayout->count(), 10);
    EXPECT_EQ(pages->picturelayout->count(), 1);
    for (QLayout* slot : {static_cast<QLayout*>(pages->fontset_layout_2),
                          static_cast<QLayout*>(pages->quality_layout),
                          static_cast<QLayout*>(pages->logosize_layout)})
        EXPECT_EQ(slot->count(), 3);
    EXPECT_EQ(pages->style_layout->count(), 2);

    // Each change gets its own counter and is drained with wait_idle(); quality, name and a font
    // button answered with fixed_font() expect no render, every other control exactly one.
    const struct {
        const char* what;
        std::function<void()> change;
        int previews;
    } changes[] = {
        {"font scale", [&] { page->fontsize_slider->setValue(110); }, 1},
        {"logo", [&] { page->logo_slider->setValue(90); }, 1},
        {"spacing", [&] { page->middle_slider->setValue(-20); }, 1},
        {"bottom border", [&] { page->bottom_blank_slider->setValue(120); }, 1},
        {"horizontal offset", [&] { page->horizontal_blank_slider->setValue(110); }, 1},
        {"colour", [&] { page->fontcolor_box->setCurrentIndex(2); }, 1},
        {"quality", [&] { page->quality_slider->setValue(60); }, 0},
        {"style", [&] { page->style_box->setCurrentIndex(1); }, 1},
        {"name", [&] { page->name_box->setCurrentIndex(1); }, 0},
        {"font button answered",
         [&] {
             dialogs->file_answers.push_back(fixed_font());
             page->font_button->click();
         },
         0},
    };
    for (const auto& c : changes) {
        PreviewCounter previews(page);
        c.change();
        wait_idle();
        EXPECT_EQ(previews.count, c.previews) << c.what;
    }
    // The values set, 110, 90, -20, 120, 110 and 60, come back on the labels as 111, 91, -20, 121,
    // 111 and 61: each non-negative value one higher, the negative spacing unchanged.
    EXPECT_EQ(page->quality_label2->text(), QStringLiteral("61"));
    // The preview rewrote the labels with its own rule.
    EXPECT_EQ(value_labels(), (QStringList{"111", "91", "-20", "121", "111", "61"}));
    EXPECT_EQ(widgets(pages->picturelayout), QList<QWidget*>{page->pic_label.data()});
    EXPECT_EQ(page->pic_label->pixmap().size(),
              QImage(QStringLiteral("Source/Thumbnail/preview_thumbnail.png")).size());
    // The preview is the light JPEG: 10 dots per inch in its JFIF header.
    const QByteArray preview = qm_fixture::read_file(QStringLiteral("Source/Thumbnail/preview.jpg"));
    ASSERT_GT(preview.size(), 18);
    EXPECT_EQ(preview.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(preview[13], 1); // dots per inch
    EXPECT_EQ((uchar(preview[14]) << 8) | uchar(preview[15]), 10);
}

TEST_F(SingleTest, EditedFieldsReachTheRender)
{
    // Only the shooting time is missing, so the first preview's failure comes from that field
    // alone.
    const QString photo = write_photo(path("in"), QStringLiteral("a.JPG"), 240, 160, [](Exiv2::ExifData& exif) {
        qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal");
    });
    pick_with_font(photo);
    PreviewCounter previews(page);

    // The shooting time the photo lacks cannot be drawn: console only.
    capture_console();
    page->preview_button->click();
    wait_idle();
    EXPECT_FALSE(captured_console().empty());
    EXPECT_EQ(previews.count, 0);
    EXPECT_TRUE(dialogs->of_kind("warning").empty());

    auto* time_edit = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(9)->widget());
    auto* model_edit = qobject_cast<QLineEdit*>(pages->info_editlayout->itemAt(1)->widget());
    ASSERT_TRUE(time_edit && model_edit);
    // Filling index 9 (shooting time) and index 1 (model) changes only the edits; the record takes
    // them up when the next preview reads the fields.
    time_edit->setText(QStringLiteral("2023:01:05 14:03:27"));
    model_edit->setText(QStringLiteral("Edited Model"));
    // Typing alone renders nothing.
    EXPECT_EQ(previews.count, 0);

    capture_console();
    page->preview_button->click();
    wait_idle();
    EXPECT_EQ(captured_console(), "");
    EXPECT_EQ(previews.count, 1);
    EXPECT_EQ(page->state.record.value(Function::key::datetime),
              QStringLiteral("2023:01:05 14:03:27"));
    EXPECT_EQ(page->state.record.value(Function::key::model), QStringLiteral("Edited Model"));
    // Edited values replace entries in place, so the record still has ten.
    EXPECT_EQ(page->state.record.entries().size(), 10);
}

TEST_F(SingleTest, ATurnStaysWithItsPhotoAndResetClearsIt)
{
    const QString a = write_photo(path("in"), QStringLiteral("a.JPG"), 300, 200);
    const QString b = write_photo(path("in"), QStringLiteral("b.JPG"), 300, 200);
    pick_with_font(a);
    PreviewCounter previews(page);
    // Each click adds a quarter turn and one preview; rotation counts the turns, 1 after the first
    // click.
    page->rotate_button->click();
    wait_idle();
    EXPECT_EQ(page->state.rotation, 1);
    // A quarter turn stands the landscape photo upright.
    const QImage once(QStringLiteral("Source/Thumbnail/preview.jpg"));
    EXPECT_GT(once.height(), once.width());
    page->rotate_button->click();
    wait_idle();
    EXPECT_EQ(previews.count, 2);

    // The next photo starts upright: its preview and save are not turned.
    pick({b});
    // The turn belongs to the photo it was made on: picking b sets rotation back to 0, and b's
    // preview keeps the pattern's red in the top-left as it was written.
    EXPECT_EQ(page->state.rotation, 0);
    page->preview_button->click();
    wait_idle();
    const QImage upright(QStringLiteral("Source/Thumbnail/preview.jpg"));
    EXPECT_GT(upright.width(), upright.height());
    EXPECT_EQ(top_left_quadrant(upright), QStringLiteral("red"));
    EXPECT_EQ(page->pic_label->pixmap().size(),
              QImage(QStringLiteral("Source/Thumbnail/preview_thumbnail.png")).size());

    // Reset takes a turn back, and the picture follows even when nothing
    // else changed (a first reset brings the controls to its values).
    page->reset_button->click();
    wait_idle();
    // The second reset meets controls that are already at their reset values, so the one extra
    // preview it causes comes from the turn alone.
    page->rotate_button->click();
    wait_idle();
    const int before = previews.count;
    page->reset_button->click();
    wait_idle();
    EXPECT_EQ(page->state.rotation, 0);
    EXPECT_EQ(previews.count, before + 1);
    const QImage reset(QStringLiteral("Source/Thumbnail/preview.jpg"));
    EXPECT_GT(reset.width(), reset.height());
}

TEST_F(SingleTest, ThumbnailAndPreviewFollowTheExifOrientation)
{
    // Stored sideways, shown upright: orientation 6 turns it a quarter clockwise.
    const QString photo = write_photo(path("in"), QStringLiteral("o.JPG"), 300, 200, [](Exiv2::ExifData& exif) {
        qm_fixture::set_ushort(exif, "Exif.Image.Orientation", 6);
    });
    pick_with_font(photo);
    const QImage thumbnail(QStringLiteral("Source/Thumbnail/thumbnail.png"));
    EXPECT_GT(thumbnail.height(), thumbnail.width());
    // Turned clockwise, the stored bottom-left (blue) is the top-left.
    EXPECT_EQ(top_left_quadrant(thumbnail), QStringLiteral("blue"));
    // The preview follows the orientation as well: it is taller than wide with blue at the
    // top-left, not turned back to the stored layout.
    page->preview_button->click();
    wait_idle();
    const QImage preview(QStringLiteral("Source/Thumbnail/preview.jpg"));
    EXPECT_GT(preview.height(), preview.width());
    EXPECT_EQ(top_left_quadrant(preview), QStringLiteral("blue"));
}

// A photo is read once, at its pick: its previews, turned or not, are
// composed from the pixels kept then, so a file gone since changes none.
TEST_F(SingleTest, PreviewsComeFromThePixelsKeptAtThePick)
{
    QDir().mkpath(path("in"));
    const QString jpeg = write_photo(path("in"), QStringLiteral("a.JPG"), 300, 200);
    const QString heif = qm_fixture::write_file(
        path("in"), QStringLiteral("b.heic"),
        qm_fixture::make_heif(qm_fixture::quadrant_photo(300, 200), 1,
                              qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    for (const QString& photo : {jpeg, heif}) {
        pick_with_font(photo);
        ASSERT_TRUE(QFile::remove(photo));
        PreviewCounter previews(page);
        capture_console();
        // Switching between 110 and 111 guarantees a real slider change whatever the current
        // value; with the file gone, both this preview and the turned one must run without console
        // output, for a count of 2.
        page->fontsize_slider->setValue(page->fontsize_slider->value() == 110 ? 111 : 110);
        wait_idle();
        page->rotate_button->click();
        wait_idle();
        EXPECT_EQ(captured_console(), "") << qPrintable(photo);
        EXPECT_EQ(previews.count, 2) << qPrintable(photo);
        // Turned from the same pixels: the frame stands upright.
        const QImage turned(QStringLiteral("Source/Thumbnail/preview.jpg"));
        EXPECT_GT(turned.height(), turned.width()) << qPrintable(photo);
        // A second turn gives a third preview from the same kept pixels.
        page->rotate_button->click();
        wait_idle();
        EXPECT_EQ(previews.count, 3) << qPrintable(photo);
    }
}

TEST_F(SingleTest, ResetPreviewsEachChangedControlThenWritesItsOwnLabels)
{
    // The setup moves colour, spacing, quality, style, name and rotation away from their reset
    // values; the final wait_idle() leaves the page settled before the reset.
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG")));
    page->fontcolor_box->setCurrentIndex(3);
    wait_idle();
    page->middle_slider->setValue(12);
    wait_idle();
    page->quality_slider->setValue(50);
    page->style_box->setCurrentIndex(1);
    wait_idle();
    page->name_box->setCurrentIndex(1);
    page->rotate_button->click();
    wait_idle();

    // Counting starts here, so only what the reset causes is counted.
    PreviewCounter previews(page);
    page->reset_button->click();
    wait_idle();
    // Font scale 99 -> 100, logo 99 -> 100, spacing 12 -> 0, colour (the
    // borders were at their reset values already): four changes, of which
    // the first renders at once and the other three make one more render,
    // of the state they leave.
    EXPECT_EQ(previews.count, 2);
    // The reset writes labels by its own rule: quality shows 80 while its slider holds 79, and
    // both border labels show 100.
    EXPECT_EQ(value_labels(), (QStringList{"100", "100", "0", "100", "100", "80"}));
    EXPECT_EQ(page->fontsize_slider->value(), 100);
    EXPECT_EQ(page->quality_slider->value(), 79);
    EXPECT_EQ(page->fontcolor_box->currentText(), QStringLiteral("墨黑"));
    EXPECT_EQ(page->name_box->currentText(), QStringLiteral("QuillMark+原文件名"));
    EXPECT_EQ(page->style_box->currentText(), QStringLiteral("Mi徕卡"));
    EXPECT_EQ(page->state.rotation, 0);

    // The next preview rewrites them by its own rule.
    page->preview_button->click();
    wait_idle();
    // Rendered again, the font scale and logo labels for sliders at 100 read 101, while spacing,
    // borders and quality keep the text the reset wrote.
    EXPECT_EQ(value_labels(), (QStringList{"101", "101", "0", "100", "100", "80"}));
}

TEST_F(SingleTest, PreviewAsksForAFontFirst)
{
    // pick() rather than pick_with_font(), so the font box still shows the no-font text; the
    // queued font path is the answer the font dialog gives after the warning.
    pick({write_photo(path("in"), QStringLiteral("a.JPG"))});
    ASSERT_EQ(page->fontbox->text(), QStringLiteral("暂未选择字体"));
    PreviewCounter previews(page);
    dialogs->file_answers.push_back(fixed_font());
    page->preview_button->click();
    wait_idle();
    const auto warnings = dialogs->of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].parent, window.get());
    EXPECT_EQ(warnings[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(warnings[0].start, QStringLiteral("请选择字体"));
    EXPECT_EQ(dialogs->of_kind("file").size(), 1u);
    EXPECT_EQ(page->fontbox->text(), fixed_font());
    EXPECT_EQ(previews.count, 1);

    // A cancelled font dialog leaves an empty font: the preview fails on
    // the console and asks nothing more.
    page->set_font(QStringLiteral("暂未选择字体"));
    // No answer is queued this time, so the font dialog comes back empty and the font box takes
    // that empty text; the warning and the font dialog each appear once more, yet no preview
    // follows.
    capture_console();
    page->preview_button->click();
    wait_idle();
    EXPECT_FALSE(captured_console().empty());
    EXPECT_EQ(page->fontbox->text(), QString());
    EXPECT_EQ(dialogs->of_kind("warning").size(), 2u);
    EXPECT_EQ(dialogs->of_kind("file").size(), 2u);
    EXPECT_EQ(previews.count, 1);
}

// ------------------------------------------------------------------ save

class SaveTest : public PhotoPageTest {
protected:
    // SaveTest starts from its own settings file, with quality 80, font scale 99, colour #000000,
    // fixed_font() as the font file and /out as the output folder, so save proposals begin in
    // /out.
    QByteArray config_ini() const override
    {
        return QStringLiteral("{'last_config': {'path': '/in', 'quality': 80, 'font_path': '/fonts', "
                              "'font_file': '%1', 'fontsize': 99, 'fontcolor': '#000000', "
                              "'out_path': '/out'}}")
            .arg(fixed_font())
            .toUtf8();
    }
};

TEST_F(SaveTest, SaveDialogProposesTheOutputFolderAndNamePart)
{
    const QString photo = write_photo(path("photos"), QStringLiteral("IMG_1.JPG"));
    pick({photo});
    const QByteArray config_before = qm_fixture::read_file(QStringLiteral("Config.ini"));
    // Name choice 0 proposes the output folder plus a prefixed original name, and choice 1 the
    // folder alone; no save answer is queued, so each dialog counts as cancelled.
    const struct {
        int name_choice;
        const char* proposal;
    } cases[] = {{0, "/out/QuillMark-IMG_1.JPG"}, {1, "/out/"}};
    for (const auto& c : cases) {
        page->name_box->setCurrentIndex(c.name_choice);
        wait_idle();
        page->save_button->click();
        wait_idle();
        const DialogCall save = dialogs->of_kind("save").back();
        EXPECT_EQ(save.parent, window.get());
        EXPECT_EQ(save.caption, QStringLiteral("设置路径"));
        EXPECT_EQ(save.start, QString::fromUtf8(c.proposal));
        // One filter per output format; JPEG first, in the page's own words.
        const QStringList filters = save.filter.split(QStringLiteral(";;"));
        ASSERT_EQ(filters.size(), 2);
        EXPECT_EQ(filters[0], QStringLiteral("JPEG Files (*.JPG)"));
        EXPECT_EQ(filters[1], QStringLiteral("PNG (*.png)"));
    }
    // Cancelled: nothing written, nothing said.
    EXPECT_EQ(qm_fixture::read_file(QStringLiteral("Config.ini")), config_before);
    EXPECT_TRUE(dialogs->of_kind("information").empty());
    EXPECT_TRUE(dialogs->of_kind("warning").empty());
}

TEST_F(SaveTest, AHeicPhotoIsProposedAndSavedAsAJpeg)
{
    QDir().mkpath(path("photos"));
    const QString photo = qm_fixture::write_file(
        path("photos"), QStringLiteral("photo.heic"),
        qm_fixture::make_heif(qm_fixture::quadrant_photo(240, 160), 1,
                              qm_fixture::tiff_block(qm_fixture::set_typical_tags)));
    pick({photo});
    page->save_button->click(); // cancelled: only the proposal is seen
    wait_idle();
    const QString proposal = dialogs->of_kind("save").back().start;
    EXPECT_EQ(proposal, QStringLiteral("/out/QuillMark-photo.jpg"));

    // The proposed name, accepted as it is, saves.
    const QString output = path(QFileInfo(proposal).fileName());
    dialogs->save_answers.push_back(output);
    page->save_button->click();
    wait_idle();
    EXPECT_TRUE(dialogs->of_kind("warning").empty()) << qPrintable(dialogs->of_kind("warning")[0].start);
    EXPECT_EQ(dialogs->of_kind("information").size(), 1u);
    EXPECT_FALSE(QImage(output).isNull());
}

TEST_F(SaveTest, TheChosenFilterGivesTheFormatOfANameWithoutOne)
{
    const QString photo = write_photo(path("photos"), QStringLiteral("IMG_5.JPG"));
    pick({photo});
    // PNG files start with 0x89 'PNG' and JPEG files with 0xFF 0xD8, so the first bytes tell which
    // encoder wrote each file.
    const QByteArray png_start("\x89PNG", 4);
    const QByteArray jpeg_start("\xff\xd8", 2);
    // A name without a suffix takes the suffix of the chosen filter; a name that has one keeps it
    // and is written in that format whatever the filter says.
    const struct {
        const char* name;
        const char* answer; // the name the dialog gives
        const char* filter;
        const char* written;
        QByteArray starts;
    } cases[] = {
        {"png chosen, no suffix", "a", "PNG (*.png)", "a.png", png_start},
        {"jpeg chosen, no suffix", "b", "JPEG Files (*.JPG)", "b.jpg", jpeg_start},
        {"a png name under the jpeg filter", "c.png", "JPEG Files (*.JPG)", "c.png", png_start},
        {"a jpeg name under the png filter", "d.JPG", "PNG (*.png)", "d.JPG", jpeg_start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The calls are cleared for each case, so the warning and information counts describe that
        // save alone.
        dialogs->calls.clear();
        dialogs->save_answers.push_back(path(QString::fromUtf8(c.answer)));
        dialogs->save_filter_answers.push_back(QString::fromUtf8(c.filter));
        page->save_button->click();
        wait_idle();
        EXPECT_TRUE(dialogs->of_kind("warning").empty());
        EXPECT_EQ(dialogs->of_kind("information").size(), 1u);
        EXPECT_TRUE(qm_fixture::read_file(path(QString::fromUtf8(c.written))).startsWith(c.starts));
        // Where a suffix was added, nothing may be left under the bare name.
        if (QString::fromUtf8(c.written) != QString::fromUtf8(c.answer)) {
            EXPECT_FALSE(QFile::exists(path(QString::fromUtf8(c.answer))));
        }
    }
}

// filter_suffix takes the first pattern inside the parentheses, drops its "*." and lower-cases the
// rest: "JPEG (*.jpeg *.jpg)" gives "jpeg", and the catch-all "*" gives an empty suffix.
TEST(SaveFilters, TheDefaultSuffixIsTheFirstPatternsInLowerCase)
{
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"JPEG Files (*.JPG)", "jpg"},
        {"PNG (*.png)", "png"},
        {"JPEG (*.jpeg *.jpg)", "jpeg"},
        {"All (*)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter_suffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix))
            << c.filter;
}

TEST_F(SaveTest, SaveStoresTheConfigurationRendersAndConfirms)
{
    const QString photo = write_photo(path("photos"), QStringLiteral("IMG_1.JPG"), 300, 200);
    pick({photo});
    // Quality 70, colour index 1 and a quarter turn are set before saving; together with the ini's
    // font scale 99, these are the values the stored Config.ini must hold, with the colour as
    // #c21f30.
    page->quality_slider->setValue(70);
    page->fontcolor_box->setCurrentIndex(1);
    wait_idle();
    page->rotate_button->click();
    wait_idle();
    const QString output = path("out/QuillMark-IMG_1.JPG");
    QDir().mkpath(path("out"));
    dialogs->save_answers.push_back(output);
    page->save_button->click();
    wait_idle();

    // The whole file is compared byte for byte with what to_literal() makes of make_config(), so
    // any difference in a field, its order or its quoting fails.
    EXPECT_EQ(qm_fixture::read_file(QStringLiteral("Config.ini")),
              Function::to_literal(Function::make_config(photo, 70, fixed_font(), 99,
                                                         QStringLiteral("#c21f30"), output))
                  .toUtf8());
    const QImage saved(output);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(saved.height(), saved.width()); // the rotation count reaches the save
    const auto infos = dialogs->of_kind("information");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].parent, window.get());
    EXPECT_EQ(infos[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(infos[0].start, QStringLiteral("处理完毕"));
    EXPECT_TRUE(dialogs->of_kind("warning").empty());
}

TEST_F(SaveTest, FailingSaveKeepsTheConfigurationAndSaysSo)
{
    // The missing shooting time makes the render fail only after the settings are stored, which is
    // what lets the stored configuration be checked against an output that was never written.
    const QString photo = write_photo(path("photos"), QStringLiteral("IMG_2.JPG"), 240, 160, [](Exiv2::ExifData& exif) {
        qm_fixture::remove_tag(exif, "Exif.Photo.DateTimeOriginal");
    });
    pick({photo});
    const QString output = path("QuillMark-IMG_2.JPG");
    dialogs->save_answers.push_back(output);
    capture_console();
    page->save_button->click();
    wait_idle();
    const QString err = QString::fromStdString(captured_console()).trimmed();

    // Config.ini is written before the render fails.
    const Function::LastConfig stored = Function::load_config(page->data_root);
    // The stored paths are folders: the photo's folder, and the temporary root that would have
    // held the output.
    EXPECT_EQ(stored.path(), path("photos"));
    EXPECT_EQ(stored.out_path(), dir.path());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(dialogs->of_kind("information").empty());
    const auto warnings = dialogs->of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].parent, window.get());
    EXPECT_EQ(warnings[0].caption, QStringLiteral("提示"));
    // The warning text must contain the trimmed console error, which ties the dialog to the
    // engine's own message.
    EXPECT_TRUE(warnings[0].start.contains(err)) << qPrintable(warnings[0].start);
}

TEST_F(SaveTest, SavingOverTheSourceIsRefused)
{
    const QString photo = write_photo(path("photos"), QStringLiteral("IMG_3.JPG"));
    const QByteArray before = qm_fixture::read_file(photo);
    pick({photo});
    // The answer names the source photo itself; the console is captured, then read only to discard
    // what the refusal prints.
    dialogs->save_answers.push_back(photo);
    capture_console();
    page->save_button->click();
    wait_idle();
    captured_console();
    EXPECT_EQ(qm_fixture::read_file(photo), before);
    EXPECT_EQ(dialogs->of_kind("warning").size(), 1u);
    EXPECT_TRUE(dialogs->of_kind("information").empty());
}

// Three outputs fail for three reasons: a suffix that is not .jpg, .jpeg or .png, the source photo
// itself, and a folder that does not exist.
TEST_F(SaveTest, AFailedSaveSaysWhatIsWrongWithTheOutput)
{
    const QString photo = write_photo(path("photos"), QStringLiteral("IMG_4.JPG"));
    pick({photo});
    const struct {
        const char* name;
        QString output;
        const char* says;
    } cases[] = {
        {"a phone's extension", path("QuillMark-IMG_4.heic"),
         "保存失败：保存的文件名要以 .jpg、.jpeg 或 .png 结尾，请换一个文件名。"},
        {"the photo itself", photo, "保存失败：不能保存到原照片上，请换一个文件名或文件夹。"},
        {"a folder that is not there", path("gone/QuillMark-IMG_4.JPG"),
         "保存失败：输出文件无法写入，请检查文件夹是否可写、磁盘空间是否足够。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->calls.clear();
        dialogs->save_answers.push_back(c.output);
        capture_console();
        page->save_button->click();
        wait_idle();
        // Captured for each case, so err is this save's console text alone, trimmed of surrounding
        // whitespace.
        const QString err = QString::fromStdString(captured_console()).trimmed();
        const auto warnings = dialogs->of_kind("warning");
        ASSERT_EQ(warnings.size(), 1u);
        const QStringList lines = warnings[0].start.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << qPrintable(warnings[0].start);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.says));
        // The engine's own words follow on their line.
        EXPECT_EQ(lines[1], err);
        EXPECT_TRUE(dialogs->of_kind("information").empty());
    }
}

} // namespace
