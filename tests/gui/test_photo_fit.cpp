// Every caption, value and choice of the photo page is readable whole: each
// control is given at least the room its text needs. Runs at the window's
// interface scale and, through CTest, at 1.0 and 1.5 too.

#include "photo_page_test_support.h"

#include <QStyleOptionComboBox>

using namespace photo_test;

namespace {

class FitTest : public PhotoPageTest {
protected:
    // Lets queued layout requests settle.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static std::string name_of(const QWidget* widget)
    {
        if (auto* label = qobject_cast<const QLabel*>(widget))
            return "label \"" + label->text().toStdString() + "\"";
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            return "button \"" + button->text().toStdString() + "\"";
        return widget->metaObject()->className();
    }

    // The widget gets the room it asks for, and lies inside its container.
    static void expect_room(const QWidget* widget)
    {
        SCOPED_TRACE(name_of(widget));
        const QSize needed = widget->minimumSizeHint().expandedTo(widget->minimumSize());
        EXPECT_GE(widget->width(), needed.width());
        EXPECT_GE(widget->height(), needed.height());
        const QWidget* container = widget->parentWidget();
        EXPECT_TRUE(container->rect().contains(widget->geometry()))
            << "outside " << container->objectName().toStdString();
    }

    // Each item's text fits the box's text field.
    static void expect_items_fit(QComboBox* box)
    {
        for (int i = 0; i < box->count(); ++i) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.currentText = box->itemText(i);
            option.editable = box->isEditable();
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)))
                << box->itemText(i).toStdString();
        }
    }

    QList<QWidget*> slot_widgets() const
    {
        QList<QWidget*> all;
        for (QLayout* slot : std::initializer_list<QLayout*>{
                 pages->fontset_layout, pages->fontset_layout_2, pages->fontset_layout_3,
                 pages->quality_layout, pages->name_layout, pages->logosize_layout,
                 pages->middle_layout, pages->bottom_blank_layout,
                 pages->horizontal_blank_layout, pages->style_layout, pages->button_layout,
                 pages->info_labellayout, pages->input_layout})
            all << widgets(slot);
        return all;
    }
};

TEST_F(FitTest, RunsAtTheScaleAskedFor)
{
    // The extra CTest runs set the font resolution; the scale follows it.
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    ASSERT_GT(dpi, 0);
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), dpi / 96.0);
}

TEST_F(FitTest, EveryControlHasTheRoomItsTextNeeds)
{
    window->show();
    pick_with_font(write_photo(path("a rather long folder name/and another one"),
                               QStringLiteral("Canon_EOS_5D_Mark_III_0001.JPG")));
    settle();

    const QList<QWidget*> placed = slot_widgets();
    ASSERT_GT(placed.size(), 40);
    for (QWidget* widget : placed) {
        // The path label draws what fits; its own test shows how.
        if (widget != page->fontbox)
            expect_room(widget);
    }
    for (Pycombobox* box : {page->fontcolor_box, page->name_box, page->style_box})
        expect_items_fit(box);

    // The value labels at the ends of their sliders.
    const struct {
        PySlider* slider;
        QLabel* label;
    } values[] = {{page->fontsize_slider, page->fontsize_label2},
                  {page->quality_slider, page->quality_label2},
                  {page->logo_slider, page->logo_label2},
                  {page->middle_slider, page->middle_label2},
                  {page->bottom_blank_slider, page->bottom_blank_label2},
                  {page->horizontal_blank_slider, page->horizontal_blank_label2}};
    for (const auto& v : values) {
        for (int end : {v.slider->minimum(), v.slider->maximum()}) {
            v.label->setText(QString::number(end + (v.label == page->middle_label2 ? 0 : 1)));
            settle();
            expect_room(v.label);
            // Clear of the slider's handle, which reaches past its end.
            EXPECT_GE(v.label->x() + v.label->contentsMargins().left(), v.slider->geometry().right() + 4);
        }
    }

    // No two slots overlap (the fixed rows share one pixel row).
    QList<QWidget*> containers;
    for (QWidget* widget : placed) {
        if (!containers.contains(widget->parentWidget()))
            containers << widget->parentWidget();
    }
    for (int i = 0; i < containers.size(); ++i) {
        for (int j = i + 1; j < containers.size(); ++j)
            EXPECT_LE((containers[i]->geometry() & containers[j]->geometry()).height(), 1)
                << containers[i]->objectName().toStdString() << " and "
                << containers[j]->objectName().toStdString();
    }
}

TEST_F(FitTest, BatchModeTextsFit)
{
    window->show();
    page->set_font(fixed_font());
    QStringList photos;
    for (int i = 0; i < 12; ++i)
        photos << write_photo(path("in"), QStringLiteral("%1.JPG").arg(i));
    pick(photos);
    settle();
    for (QWidget* widget : widgets(pages->info_editlayout) + widgets(pages->button_layout))
        expect_room(widget);
}

} // namespace
