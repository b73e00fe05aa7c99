// The page's table of controls: every entry reaches the look, previews as
// the table says, and has its place; the logo box's items.

#include "photo_page_test_support.h"

#include "gui/uis/pages/photo_page/page_controls.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_toggle/py_toggle.h"

using namespace photo_test;

namespace {

using TableTest = PhotoPageTest;

// Every field a control of the table can set.
QStringList look_fields(const Function::FrameLook& l)
{
    // Numbers are turned into text so that one list comparison covers every field, whatever its
    // type.
    return {l.style,
            l.font,
            QString::number(l.fontsize),
            l.fontcolor,
            QString::number(l.logo_size),
            QString::number(l.middle),
            QString::number(l.bottom_blank),
            QString::number(l.horizontal_blank),
            QString::number(l.quality),
            QString::number(l.tidy_values),
            QString::number(l.focal_35mm),
            l.logo};
}

// Moves a control to another value; false when it has no other.
bool change(QWidget* widget)
{
    // A slider at its maximum steps down instead of up, so on a 0 to 100 slider 50 becomes 51 and
    // 100 becomes 99; either way the value always moves.
    if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(slider->value() < slider->maximum() ? slider->value() + 1
                                                             : slider->value() - 1);
        return true;
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // A box with fewer than two items has nothing else to choose, so the caller skips that
        // control.
        if (box->count() < 2)
            return false;
        // The index wraps around: index 2 of three items goes back to 0.
        box->setCurrentIndex((box->currentIndex() + 1) % box->count());
        return true;
    }
    // Any widget that is neither a slider nor a combo box is taken to be a check box.
    auto* toggle = qobject_cast<QCheckBox*>(widget);
    toggle->setChecked(!toggle->isChecked());
    return true;
}

// For each placed control: one with an into entry must change some field of the look, one without
// must leave every field alone, and exactly one preview must follow only when the table marks it
// as previewing.
TEST_F(TableTest, EachControlSetsItsFieldOfTheLookAndPreviewsAsTheTableSays)
{
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG")));
    // The page must have placed one control for each table entry, or the loop would miss some.
    ASSERT_EQ(page->controls.size(), page_controls::table().size());
    for (const PhotoPage::Placed& p : page->controls) {
        SCOPED_TRACE(p.control->name);
        const QStringList before = look_fields(page->state.look);
        // A fresh counter for each control counts only the previews that this one change starts.
        PreviewCounter previews(page);
        if (!change(p.widget))
            continue;
        // Waiting first lets a preview started by the change finish and be counted before the
        // checks.
        wait_idle();
        if (p.control->into)
            EXPECT_NE(look_fields(page->state.look), before);
        else
            EXPECT_EQ(look_fields(page->state.look), before);
        EXPECT_EQ(previews.count, p.control->previews ? 1 : 0);
    }
}

TEST_F(TableTest, TheFocalSwitchAndTheLogoBoxHaveTheirOwnPlacesAtTheFirstPick)
{
    // Before the first pick the focal switch is not shown on page 4; the pick is what places it.
    EXPECT_FALSE(page->focal_toggle->isVisibleTo(pages->page_4));
    pick_with_font(write_photo(path("in"), QStringLiteral("a.JPG")));
    const struct {
        QLayout* slot;
        QList<QWidget*> widgets;
    } cases[] = {
        {pages->focal_layout, {page->focal_label, page->focal_toggle}},
        {pages->own_logo_layout, {page->logo_choice_label, page->logo_box}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.slot->objectName()));
        // Each slot holds exactly its label and its widget, in that order, and both are visible
        // within page 4.
        ASSERT_EQ(c.slot->count(), c.widgets.size());
        for (int i = 0; i < c.widgets.size(); ++i) {
            EXPECT_EQ(c.slot->itemAt(i)->widget(), c.widgets[i]);
            EXPECT_TRUE(c.widgets[i]->isVisibleTo(pages->page_4));
        }
    }
    EXPECT_EQ(page->focal_label->text(), QStringLiteral("等效焦距"));
    EXPECT_FALSE(page->focal_toggle->isChecked());
    EXPECT_EQ(page->logo_box->itemText(0), QStringLiteral("相机品牌"));
    // The make's logo: no file of the person's own.
    EXPECT_TRUE(page->state.look.logo.isEmpty());
}

// The make's logo, with empty data, comes first; the png and svg files of the folder follow, and
// the text file and the .bak file are expected to be left out.
TEST_F(TableTest, TheLogoBoxOffersTheMakesLogoThenThePersonsPngAndSvgFiles)
{
    const QString folder = path("logos");
    QDir().mkpath(folder);
    for (const char* name : {"b.svg", "A.png", "notes.txt", "c.PNG.bak"})
        qm_fixture::write_file(folder, QString::fromLatin1(name), "x");
    const QList<page_controls::Item> items = page_controls::logo_items(folder);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].text, QStringLiteral("相机品牌"));
    EXPECT_EQ(items[0].data, QString());
    EXPECT_EQ(items[1].text, QStringLiteral("A.png"));
    // The shown text is the bare file name, while the data holds the absolute path used for the
    // look.
    EXPECT_EQ(items[1].data, QDir(folder).absoluteFilePath(QStringLiteral("A.png")));
    EXPECT_EQ(items[2].text, QStringLiteral("b.svg"));
    // No folder: the make's logo alone.
    EXPECT_EQ(page_controls::logo_items(path("gone")).size(), 1);
}

// A change of the box's index reaches state.look.logo at once, with no wait; going back to index
// 0, the make's logo, empties it again.
TEST_F(TableTest, AChosenLogoFileGoesIntoTheLook)
{
    page->logo_box->addItem(QStringLiteral("mine.png"), path("mine.png"));
    page->logo_box->setCurrentIndex(page->logo_box->count() - 1);
    EXPECT_EQ(page->state.look.logo, path("mine.png"));
    page->logo_box->setCurrentIndex(0);
    EXPECT_TRUE(page->state.look.logo.isEmpty());
}

} // namespace
