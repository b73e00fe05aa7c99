// The page and column layout builders, and the sample content placed in them.

#include <QSvgWidget>

#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/columns/ui_right_column.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_icon_button/py_icon_button.h"
#include "gui/widgets/py_left_column/py_left_column.h"
#include "gui/widgets/py_table_widget/py_table_widget.h"
#include "shell_test_support.h"

using shell_test::ShellTest;

namespace {

// The point size a label's text is drawn at once its style sheet applies.
int drawn_points(QLabel* label)
{
    // Style-sheet font sizes are only applied when the widget is polished, so without this call
    // font() could still report the default size and every comparison below would see equal sizes.
    label->ensurePolished();
    // QFontInfo reports the font as actually resolved, which is what the label draws with, rather
    // than the size that was merely requested.
    return QFontInfo(label->font()).pointSize();
}

} // namespace

// Builds the pages into a bare container, with no main window, so only what setupUi itself creates
// and sets is checked.
TEST(MainPagesBuilder, HomeShowsFirstAndEachPageItsTexts)
{
    QWidget container;
    Ui_MainPages pages;
    pages.setupUi(&container);

    // The stack holds the photo page first; the home page is the one shown.
    ASSERT_EQ(pages.pages->count(), 4);
    // The shown page is not the one at index 0, so the builder has to choose the current page
    // explicitly and cannot rely on the stack's default.
    EXPECT_EQ(pages.pages->widget(0), pages.page_4);
    EXPECT_EQ(pages.pages->widget(1), pages.page_1);
    EXPECT_EQ(pages.pages->widget(2), pages.page_2);
    EXPECT_EQ(pages.pages->widget(3), pages.page_3);
    EXPECT_EQ(pages.pages->currentWidget(), pages.page_1);

    // The welcome text is one label holding two lines joined by a newline, not two separate
    // labels.
    EXPECT_EQ(pages.label->text(), QStringLiteral("Welcome To Lumivane\n欢迎使用Lumivane"));
    EXPECT_EQ(pages.title_label->text(), QStringLiteral("Custom Widgets Page"));
    EXPECT_FALSE(pages.description_label->text().isEmpty());
    // Word wrap matters because the description is long free text in a column whose width is
    // fixed.
    EXPECT_TRUE(pages.description_label->wordWrap());
    EXPECT_EQ(pages.empty_page_label->text(), QStringLiteral("Empty Page"));
    // Titles stand out from the text under them.
    EXPECT_GT(drawn_points(pages.title_label), drawn_points(pages.description_label));
    EXPECT_GT(drawn_points(pages.empty_page_label), drawn_points(pages.description_label));
}

// Every container on the photo page is placed by absolute geometry, so this test checks positions,
// parents and overlaps instead of layout order.
TEST(MainPagesBuilder, PhotoPageContainersSitApartOnThePage)
{
    QWidget container;
    Ui_MainPages pages;
    pages.setupUi(&container);

    // Each case pairs a container with the layout it must carry; the name is there only to label
    // failure messages.
    struct Case {
        QWidget* container;
        const char* name;
        QLayout* layout;
    };
    const Case cases[] = {
        {pages.verticalLayoutWidget, "verticalLayoutWidget", pages.info_editlayout},
        {pages.verticalLayoutWidget_2, "verticalLayoutWidget_2", pages.info_labellayout},
        {pages.verticalLayoutWidget_3, "verticalLayoutWidget_3", pages.picturelayout},
        {pages.layoutWidget, "layoutWidget", pages.horizontalLayout_3},
        {pages.verticalLayoutWidget_7, "verticalLayoutWidget_7", pages.fontset_layout},
        {pages.verticalLayoutWidget_8, "verticalLayoutWidget_8", pages.fontset_layout_2},
        {pages.verticalLayoutWidget_9, "verticalLayoutWidget_9", pages.fontset_layout_3},
        {pages.verticalLayoutWidget_11, "verticalLayoutWidget_11", pages.middle_layout},
        {pages.verticalLayoutWidget_12, "verticalLayoutWidget_12", pages.quality_layout},
        {pages.verticalLayoutWidget_13, "verticalLayoutWidget_13", pages.name_layout},
        {pages.verticalLayoutWidget_14, "verticalLayoutWidget_14", pages.logosize_layout},
        {pages.horizontalLayoutWidget, "horizontalLayoutWidget", pages.button_layout},
        {pages.verticalLayoutWidget_10, "verticalLayoutWidget_10", pages.bottom_blank_layout},
        {pages.verticalLayoutWidget_15, "verticalLayoutWidget_15", pages.horizontal_blank_layout},
        {pages.verticalLayoutWidget_16, "verticalLayoutWidget_16", pages.style_layout},
        {pages.tidy_container, "tidy_container", pages.tidy_layout},
        {pages.focal_container, "focal_container", pages.focal_layout},
        {pages.own_logo_container, "own_logo_container", pages.own_logo_layout},
    };
    // The photo page has no layout of its own, which is why its children keep the fixed rectangles
    // checked here and why resizing the window leaves them where they are.
    EXPECT_EQ(pages.page_4->layout(), nullptr);
    for (const Case& c : cases) {
        ASSERT_NE(c.container, nullptr) << c.name;
        // A container with any other parent would be positioned in that parent's coordinates, and
        // the bounds check below would be meaningless.
        EXPECT_EQ(c.container->parentWidget(), pages.page_4) << c.name;
        // Inside the page's fixed area.
        EXPECT_TRUE(QRect(0, 0, 1294, 724).contains(c.container->geometry())) << c.name;
        // Comparing pointers catches a layout that was built and then attached to the wrong
        // container.
        EXPECT_EQ(c.container->layout(), c.layout) << c.name;
    }

    // No control covers another beyond a shared one-pixel seam, except the
    // picture over the file row's right end (below).
    for (const Case& a : cases)
        for (const Case& b : cases) {
            // Comparing element addresses visits each unordered pair once and skips a container
            // paired with itself: 18 cases give 153 pairs, less the one known exception.
            if (&a >= &b || (a.container == pages.verticalLayoutWidget_3 && b.container == pages.layoutWidget))
                continue;
            // QRect's & operator is the intersection; rectangles that do not meet give an empty
            // rectangle whose width is zero, so they pass.
            const QRect both = a.container->geometry() & b.container->geometry();
            // Because right() and bottom() are inclusive, two rectangles that merely touch share
            // one column or row, and that seam is allowed.
            EXPECT_TRUE(both.width() <= 1 || both.height() <= 1) << a.name << " and " << b.name;
        }
    // The field labels stand left of their fields, the picture right of both.
    EXPECT_LE(pages.verticalLayoutWidget_2->geometry().right(), pages.verticalLayoutWidget->geometry().left());
    // LE rather than LT for the same reason: right() is inclusive, so a shared edge column is
    // permitted.
    EXPECT_LE(pages.verticalLayoutWidget->geometry().right(), pages.verticalLayoutWidget_3->geometry().left());

    // Stacking: the file row lowest, the others in creation order, so the
    // picture container covers the file row where they overlap.
    const QObjectList stacked = pages.page_4->children();
    EXPECT_EQ(stacked.first(), pages.layoutWidget);
    EXPECT_GT(stacked.indexOf(pages.verticalLayoutWidget_3), stacked.indexOf(pages.layoutWidget));
    EXPECT_EQ(stacked.last(), pages.own_logo_container);

    // The file row: the input slot, then the file name.
    EXPECT_EQ(pages.horizontalLayout_3->itemAt(0)->widget(), pages.frame_input);
    EXPECT_EQ(pages.horizontalLayout_3->itemAt(1)->widget(), pages.frame);
    EXPECT_EQ(pages.horizontalLayout_2->itemAt(0)->widget(), pages.file_label);
}

// Both column builders are run on plain containers, and their menu stacks, slot layouts and texts
// are checked.
TEST(ColumnBuilders, MenusSlotsAndTexts)
{
    QWidget left_container;
    Ui_LeftColumn left;
    left.setupUi(&left_container);
    EXPECT_EQ(left.menus->currentWidget(), left.menu_1);
    // Sample buttons are later inserted into these slot widgets, so the order of the first menu's
    // items is part of the contract.
    const QList<QWidget*> left_menu_1 = {left.btn_1_widget, left.btn_2_widget, left.btn_3_widget, left.label_1};
    for (int i = 0; i < left_menu_1.size(); ++i)
        EXPECT_EQ(left.verticalLayout->itemAt(i)->widget(), left_menu_1[i]);
    EXPECT_EQ(left.verticalLayout_2->itemAt(0)->widget(), left.btn_4_widget);
    EXPECT_EQ(left.label_1->text(), QStringLiteral("Menu 1 - Left Menu"));
    EXPECT_EQ(left.label_2->text(), QStringLiteral("Menu 2 - Left Menu"));
    // The menu title must be drawn larger than the wrapped body text under it.
    EXPECT_GT(drawn_points(left.label_1), drawn_points(left.label_3));
    EXPECT_TRUE(left.label_3->wordWrap());
    EXPECT_EQ(left.label_3->text(), QStringLiteral("This is just an example menu.\nAdd Qt Widgets or your custom widgets here."));

    // A case gives the object name set on the container before setupUi and the name expected after
    // it.
    struct Case {
        QString name;
        QString expected;
    };
    // An unnamed container receives a default name from the builder, whereas a name set beforehand
    // survives, so the window's own frame keeps the name it was given.
    for (const Case& c : {Case{QString(), QStringLiteral("RightColumn")},
                          Case{QStringLiteral("content_area_right_bg_frame"), QStringLiteral("content_area_right_bg_frame")}}) {
        QFrame right_container;
        right_container.setObjectName(c.name);
        Ui_RightColumn right;
        right.setupUi(&right_container);
        EXPECT_EQ(right_container.objectName(), c.expected);
        // The right column opens on its second menu, unlike the left column, which opens on its
        // first.
        EXPECT_EQ(right.menus->currentWidget(), right.menu_2);
        EXPECT_EQ(right.verticalLayout->itemAt(0)->widget(), right.btn_1_widget);
        EXPECT_EQ(right.verticalLayout_2->itemAt(0)->widget(), right.btn_2_widget);
        EXPECT_EQ(right.label_1->text(), QStringLiteral("Menu 1 - Right Menu"));
        EXPECT_EQ(right.label_2->text(), QStringLiteral("Menu 2 - Right Menu"));
        // Both columns share the same example body text.
        EXPECT_EQ(right.label_3->text(), left.label_3->text());
    }
}

TEST_F(ShellTest, PhotoPageDoesNotFollowTheWindowSize)
{
    Ui_MainPages* pages = window->ui->load_pages.get();
    // Both rectangles are recorded before the resize so the comparison afterwards is against the
    // builder's placement.
    const QRect picture = pages->verticalLayoutWidget_3->geometry();
    const QRect buttons = pages->horizontalLayoutWidget->geometry();
    window->resize(1600, 1000);
    // QTRY_COMPARE keeps processing events until the window reports the new size, because a resize
    // can be applied asynchronously.
    QTRY_COMPARE(window->size(), QSize(1600, 1000));
    // Flushes any pending layout requests, so a layout-driven move would already have happened
    // before the geometry is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(pages->verticalLayoutWidget_3->geometry(), picture);
    EXPECT_EQ(pages->horizontalLayoutWidget->geometry(), buttons);
}

TEST_F(ShellTest, SampleContentFillsTheSlots)
{
    Ui_MainPages* pages = window->ui->load_pages.get();
    Ui_LeftColumn* left = window->ui->left_column_menus.get();

    EXPECT_EQ(left->btn_1_layout->itemAt(0)->widget(), static_cast<QWidget*>(window->left_btn_1));
    EXPECT_EQ(left->btn_2_layout->itemAt(0)->widget(), static_cast<QWidget*>(window->left_btn_2));
    EXPECT_EQ(left->btn_3_layout->itemAt(0)->widget(), static_cast<QWidget*>(window->left_btn_3));
    EXPECT_EQ(window->left_btn_1->text(), QStringLiteral("Btn 1"));
    EXPECT_EQ(window->left_btn_3->text(), QStringLiteral("Default QPushButton"));
    // Comparing meta-objects exactly proves the third button is a plain QPushButton and not a
    // styled subclass.
    EXPECT_EQ(window->left_btn_3->metaObject(), &QPushButton::staticMetaObject);
    EXPECT_EQ(window->right_btn_1->text(), QStringLiteral("Show Menu 2"));
    EXPECT_EQ(window->ui->right_column->btn_2_layout->itemAt(0)->widget(),
              static_cast<QWidget*>(window->right_btn_2));

    // The logo layout must hold exactly the one SVG widget before its stretch and alignment are
    // read at index 0.
    ASSERT_EQ(pages->logo_layout->count(), 1);
    EXPECT_EQ(pages->logo_layout->itemAt(0)->widget(), static_cast<QWidget*>(window->logo_svg));
    EXPECT_EQ(pages->logo_layout->stretch(0), 132);
    EXPECT_EQ(pages->logo_layout->itemAt(0)->alignment(), Qt::AlignCenter);
    // A valid renderer means the SVG data was actually loaded and parsed, not just that an empty
    // widget was inserted.
    EXPECT_TRUE(window->logo_svg->renderer()->isValid());

    const MainWindow* w = window.get();
    // The expected widgets of each showcase row, in the order they must appear in that row's
    // layout.
    const QList<QList<QWidget*>> rows = {
        {w->circular_progress_1, w->circular_progress_2, w->circular_progress_3},
        {w->vertical_slider_1, w->vertical_slider_2, w->vertical_slider_3, w->vertical_slider_4},
        {w->icon_button_1, w->icon_button_2, w->icon_button_3, w->push_button_1, w->push_button_2,
         w->toggle_button},
        {w->line_edit},
        {w->table_widget},
    };
    const QList<QBoxLayout*> row_layouts = {pages->row_1_layout, pages->row_2_layout, pages->row_3_layout,
                                            pages->row_4_layout, pages->row_5_layout};
    for (int r = 0; r < rows.size(); ++r) {
        // Asserting the count first keeps itemAt(i) below from reaching past the end of a row
        // whose count is wrong.
        ASSERT_EQ(row_layouts[r]->count(), rows[r].size()) << "row " << r + 1;
        for (int i = 0; i < rows[r].size(); ++i)
            EXPECT_EQ(row_layouts[r]->itemAt(i)->widget(), rows[r][i]) << "row " << r + 1 << " item " << i;
    }
    // Only the third icon button starts in the active state.
    EXPECT_TRUE(window->icon_button_3->is_active());
    EXPECT_FALSE(window->icon_button_1->is_active());
    EXPECT_EQ(window->vertical_slider_1->orientation(), Qt::Vertical);
    // The third slider is expected to be horizontal, whatever its name says.
    EXPECT_EQ(window->vertical_slider_3->orientation(), Qt::Horizontal);
    EXPECT_EQ(window->line_edit->placeholderText(), QStringLiteral("Place holder text"));
}

TEST_F(ShellTest, ShowcaseTableHasTenSampleRows)
{
    QTableWidget* table = window->table_widget;
    // Both sizes are asserted because item() returns null for a cell that does not exist, and the
    // loop below would dereference it.
    ASSERT_EQ(table->columnCount(), 3);
    ASSERT_EQ(table->rowCount(), 10);
    const QStringList headers = {QStringLiteral("NAME"), QStringLiteral("NICK"), QStringLiteral("PASS")};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers[column]);
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::Stretch);
    }
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(table->item(r, 0)->text(), QStringLiteral("Kestrand"));
        // The nickname carries its row number, so row 3 ends in 3.
        EXPECT_EQ(table->item(r, 1)->text(), QStringLiteral("kestrel_ink_%1").arg(r));
        EXPECT_EQ(table->item(r, 2)->text().size(), 6);
        // Rows 0 to 9 have single-digit numbers, so every password is five other characters
        // followed by its row digit.
        EXPECT_TRUE(table->item(r, 2)->text().endsWith(QString::number(r)));
        // textAlignment() returns an int, so the flag is cast for the comparison.
        EXPECT_EQ(table->item(r, 2)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(table->rowHeight(r), 22);
    }
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(ShellTest, ShowcasePagePaintsItsRings)
{
    // The showcase page is made current so the ring is visible and laid out before its pixels are
    // grabbed.
    window->ui->load_pages->pages->setCurrentWidget(window->ui->load_pages->page_2);
    QCoreApplication::processEvents();
    PyCircularProgress* ring = window->circular_progress_1;
    const auto at = [ring](int x, int y) { return shell_test::grabbed_pixel(ring, QPoint(x, y)); };
    // Value 80 draws the arc from 6 o'clock clockwise past 9 and 12 o'clock;
    // the last fifth (lower right) shows the background circle.
    const int m = ring->progress_width / 2;
    EXPECT_EQ(at(m, ring->height() / 2), QColor(color("context_color")));
    EXPECT_EQ(at(ring->width() / 2, m), QColor(color("context_color")));
    // 0.7071 is about cos 45°, so this point lies at 4:30 on the stroke circle; for a 140-pixel
    // ring with a 10-pixel pen, m is 5 and d is int(65 × 0.7071), which is 45, giving (115, 115).
    const int d = int((ring->width() / 2 - m) * 0.7071);
    // An 80% arc covers 288° clockwise from 6 o'clock (clock angle 180) and ends at clock angle
    // 108, just past 3 o'clock, so 4:30 (135) shows only the background.
    EXPECT_EQ(at(ring->width() / 2 + d, ring->height() / 2 + d), QColor(color("dark_four")));
}
