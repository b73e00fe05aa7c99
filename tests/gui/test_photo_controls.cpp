// The photo page's controls: first start, stored values, placement at the
// first pick, the font choice and the two choice tables.

#include "photo_page_test_support.h"

#include "gui/uis/pages/photo_page/photo_choices.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "row_name.h"

using namespace photo_test;

namespace {

using ControlsTest = PhotoPageTest;

TEST_F(ControlsTest, FirstStartWithoutConfigShowsTheDefaults)
{
    // The premise of the test: were a Config.ini present, the values checked below would come from
    // it instead of the defaults.
    ASSERT_FALSE(QFile::exists(path(QStringLiteral("Config.ini"))));
    // Each value label reads one above its slider's value, as the clamping cases below also show:
    // the font size slider at 99 shows "100" and the quality slider at 80 shows "81".
    EXPECT_EQ(value_labels(), (QStringList{"100", "100", "0", "100", "100", "81"}));
    EXPECT_EQ(page->fontbox->text(), QStringLiteral("暂未选择字体"));
    EXPECT_EQ(page->fontcolor_box->currentText(), QStringLiteral("墨黑"));
    EXPECT_EQ(page->name_box->currentText(), QStringLiteral("QuillMark+原文件名"));
    EXPECT_EQ(page->style_box->currentText(), QStringLiteral("默认"));
    EXPECT_EQ(page->fontsize_slider->value(), 99);
    EXPECT_EQ(page->quality_slider->value(), 80);
    EXPECT_EQ(page->state.rotation, 0);
    EXPECT_EQ(page->file_progress->value, 0);

    // The pickers open in the default folders.
    page->change_button->click();
    page->font_set();
    page->font_button->click();
    // No answers are queued, so each press records one dialog call and changes nothing: the file
    // picker starts in "./" and the font picker in "./Source/Font", in the order they were
    // pressed.
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[0].start, QStringLiteral("./"));
    EXPECT_EQ(dialogs->calls[1].start, QStringLiteral("./Source/Font"));
}

// With the value labels reading one above the slider, the quality range 39 to 94 shows as 40 to
// 95.
TEST_F(ControlsTest, SlidersKeepTheirRangesAndItemsTheirOrder)
{
    // Pairs each slider with its expected bounds so that one loop checks all six.
    struct Range {
        PySlider* slider;
        int minimum, maximum;
    } ranges[] = {
        {page->fontsize_slider, 49, 149},         {page->quality_slider, 39, 94},
        {page->logo_slider, 49, 149},             {page->middle_slider, -200, 200},
        {page->bottom_blank_slider, 69, 149},     {page->horizontal_blank_slider, 69, 119},
    };
    for (const Range& r : ranges) {
        EXPECT_EQ(r.slider->minimum(), r.minimum);
        EXPECT_EQ(r.slider->maximum(), r.maximum);
    }
    // Collects the item texts by index, so the comparisons check the order as well as the
    // contents.
    auto items = [](QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    EXPECT_EQ(items(page->fontcolor_box),
              (QStringList{"墨黑", "枫叶红", "靛青", "暗玉紫", "云杉绿"}));
    EXPECT_EQ(items(page->name_box), (QStringList{"QuillMark+原文件名", "QuillMark+自定义名称"}));
    // Every template, the built-in ones first in their order.
    EXPECT_EQ(items(page->style_box),
              (QStringList{"默认", "Mi徕卡", "等边", "暗色", "居中", "纯文字"}));
}

TEST_F(ControlsTest, BeforeTheFirstPickOnlyTheFileButtonIsPlaced)
{
    EXPECT_EQ(widgets(pages->input_layout), QList<QWidget*>{page->change_button});
    EXPECT_EQ(page->change_button->text(), QStringLiteral("选择文件"));
    // Streaming the layout's objectName makes a failure name the slot that is not empty.
    for (QLayout* slot : {static_cast<QLayout*>(pages->fontset_layout), static_cast<QLayout*>(pages->quality_layout),
                          static_cast<QLayout*>(pages->style_layout), static_cast<QLayout*>(pages->picturelayout),
                          static_cast<QLayout*>(pages->button_layout), static_cast<QLayout*>(pages->info_editlayout)})
        EXPECT_EQ(slot->count(), 0) << qPrintable(slot->objectName());
    // Not yet placed in any layout, the slider cannot be visible relative to page_4.
    EXPECT_FALSE(page->fontsize_slider->isVisibleTo(pages->page_4));
    EXPECT_TRUE(pages->file_label->text().isEmpty());
    // Before a single photo was picked, sliders change no label.
    page->logo_slider->setValue(120);
    // The label keeps its starting text even though the slider moved to 120.
    EXPECT_EQ(page->logo_label2->text(), QStringLiteral("100"));
}

TEST_F(ControlsTest, FontSetPlacesEveryControlOnceInItsSlot)
{
    // Calling font_set twice checks that a repeated call neither duplicates nor reorders the
    // placed controls.
    page->font_set();
    page->font_set();
    struct Slot {
        QBoxLayout* layout;
        QList<QWidget*> widgets;
        // For example, fontset_layout with 1 gives font_label stretch 132 and AlignVCenter, while
        // fontbox and font_button get stretch 0 and no alignment.
        int aligned; // how many lead with stretch 132 and AlignVCenter
    } slot_cases[] = {
        {pages->fontset_layout, {page->font_label, page->fontbox, page->font_button}, 1},
        {pages->fontset_layout_2, {page->fontsize_label, page->fontsize_slider, page->fontsize_label2}, 3},
        {pages->fontset_layout_3, {page->fontcolor_label, page->fontcolor_box}, 1},
        {pages->quality_layout, {page->quality_label, page->quality_slider, page->quality_label2}, 3},
        {pages->name_layout, {page->name_label, page->name_box}, 1},
        {pages->logosize_layout, {page->logo_label, page->logo_slider, page->logo_label2}, 3},
        {pages->middle_layout, {page->middle_label, page->middle_slider, page->middle_label2}, 3},
        {pages->bottom_blank_layout,
         {page->bottom_blank_label, page->bottom_blank_slider, page->bottom_blank_label2}, 3},
        {pages->horizontal_blank_layout,
         {page->horizontal_blank_label, page->horizontal_blank_slider, page->horizontal_blank_label2}, 3},
        {pages->style_layout, {page->style_label, page->style_box}, 2},
    };
    for (const Slot& slot : slot_cases) {
        EXPECT_EQ(widgets(slot.layout), slot.widgets) << qPrintable(slot.layout->objectName());
        for (int i = 0; i < slot.layout->count(); ++i) {
            // Items at index below `aligned` take the leading layout; every later item must have
            // stretch 0 and an empty alignment.
            const bool s132 = i < slot.aligned;
            EXPECT_EQ(slot.layout->stretch(i), s132 ? 132 : 0);
            EXPECT_EQ(slot.layout->itemAt(i)->alignment(), s132 ? Qt::AlignVCenter : Qt::Alignment());
        }
    }
    EXPECT_EQ(page->fontsize_slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(page->font_button->minimumWidth(), 80);
    EXPECT_EQ(page->font_button->maximumWidth(), 80);

    // One press, one font dialog; its answer becomes the font label.
    dialogs->file_answers.push_back(QStringLiteral("/fonts/a.ttf"));
    page->font_button->click();
    // Exactly one recorded call shows that a single press opens a single dialog, with no parent
    // widget.
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, QStringLiteral("file"));
    EXPECT_EQ(dialogs->calls[0].parent, nullptr);
    EXPECT_EQ(dialogs->calls[0].caption, QStringLiteral("选取字体"));
    EXPECT_EQ(dialogs->calls[0].filter, QStringLiteral("字体文件(*.ttf *.otf)"));
    EXPECT_EQ(page->fontbox->text(), QStringLiteral("/fonts/a.ttf"));

    // A cancelled one empties it.
    page->font_button->click();
    EXPECT_EQ(page->fontbox->text(), QString());
}

// Checks the two lookup tables directly, without a page.
TEST(PhotoChoices, ColourAndNameTables)
{
    const struct {
        const char* item;
        const char* colour;
    } colours[] = {{"墨黑", "#000000"}, {"枫叶红", "#c21f30"}, {"靛青", "#1661ab"},
                   {"暗玉紫", "#5c2223"}, {"云杉绿", "#15231b"}};
    // Each colour item maps to its hex string.
    for (const auto& c : colours)
        EXPECT_EQ(photo_choices::font_colour(QString::fromUtf8(c.item)), QString::fromLatin1(c.colour));

    const struct {
        const char* item;
        const char* label;
        const char* part;
    } names[] = {
        {"QuillMark+原文件名", "/photos/IMG_1.JPG", "QuillMark-IMG_1.JPG"},
        {"QuillMark+原文件名", "", "QuillMark-"},
        {"QuillMark+原文件名", "IMG_2.JPG", "QuillMark-IMG_2.JPG"},
        {"QuillMark+自定义名称", "/photos/IMG_1.JPG", ""},
    };
    // The original-name choice gives "QuillMark-" followed by the label's file name with any
    // folder removed, so "/photos/IMG_1.JPG" becomes "QuillMark-IMG_1.JPG" and an empty label
    // gives "QuillMark-"; the custom-name choice gives an empty part.
    for (const auto& n : names)
        EXPECT_EQ(photo_choices::name_part(QString::fromUtf8(n.item), QString::fromUtf8(n.label)),
                  QString::fromUtf8(n.part));
}

// ---------------------------------------------------------------- stored values

struct StoredCase {
    // Raw Config.ini text handed to the page, followed by the slider values, label texts and font
    // label it should produce.
    const char* config;
    int fontsize, quality;
    const char* fontsize_label;
    const char* quality_label;
    const char* font;
};

class StoredValuesTest : public PhotoPageTest, public ::testing::WithParamInterface<StoredCase> {
protected:
    // Gives each parameter row its own config text in place of the fixture's default.
    QByteArray config_ini() const override { return QByteArray(GetParam().config); }
};

// Out-of-range stored values are clamped to the slider bounds. For example, font size 200 becomes
// 149, shown as "150", and quality -5 becomes 39, shown as "40"; in-range values such as font size
// 120 are kept as they are.
TEST_P(StoredValuesTest, StoredValuesClampIntoTheSliders)
{
    const StoredCase& c = GetParam();
    EXPECT_EQ(page->fontsize_slider->value(), c.fontsize);
    EXPECT_EQ(page->quality_slider->value(), c.quality);
    EXPECT_EQ(page->fontsize_label2->text(), QString::fromLatin1(c.fontsize_label));
    EXPECT_EQ(page->quality_label2->text(), QString::fromLatin1(c.quality_label));
    EXPECT_EQ(page->fontbox->text(), QString::fromUtf8(c.font));
    // The stored colour is not used.
    EXPECT_EQ(page->fontcolor_box->currentText(), QStringLiteral("墨黑"));
}

// Builds a config string with single-quoted keys. The numeric arguments are stringized, so
// QM_CONFIG(-5, …) writes 'quality': -5. The colour is pasted in as a string literal, which is why
// it must be passed in quotes.
#define QM_CONFIG(quality, fontsize, colour)                                                     \
    "{'last_config': {'path': '/in', 'quality': " #quality ", 'font_path': '/fonts', "          \
    "'font_file': '/fonts/f.ttf', 'fontsize': " #fontsize ", 'fontcolor': '" colour "', "      \
    "'out_path': '/out'}}"

// Five rows: clamping above the bounds, below them, exact defaults, a mixed case, and a truncated
// file that falls back to every default, including the font label.
INSTANTIATE_TEST_SUITE_P(
    Clamping, StoredValuesTest,
    ::testing::Values(StoredCase{QM_CONFIG(100, 200, "#c21f30"), 149, 94, "150", "95", "/fonts/f.ttf"},
                      StoredCase{QM_CONFIG(20, 10, "#1661ab"), 49, 39, "50", "40", "/fonts/f.ttf"},
                      StoredCase{QM_CONFIG(80, 99, "#000000"), 99, 80, "100", "81", "/fonts/f.ttf"},
                      StoredCase{QM_CONFIG(-5, 120, "#000000"), 120, 39, "121", "40", "/fonts/f.ttf"},
                      // A file that does not parse gives the defaults.
                      StoredCase{"{'last_config': ", 99, 80, "100", "81", "暂未选择字体"}),
    [](const auto& row) {
        // Rows are named after their expected labels, with the row index also passed to row_name.
        return qm_test::row_name(row.index, std::string("fontsize ") + row.param.fontsize_label +
                                                " quality " + row.param.quality_label);
    });

} // namespace
