/*
 * Renders each styled form widget (push button, line edit, slider, plain and font combo boxes,
 * table) in a shown window and checks the colours it paints at rest, hovered, pressed, focused,
 * open or selected by sampling grabbed pixels through the qm_test helpers. Each case builds its
 * own window, so no state carries between cases. Any check on a picture is guarded by the window
 * having been exposed first. StyleWarnings wraps the last test: it counts the toolkit's warnings
 * while every widget, with defaults included, is polished and painted, so a style sheet the
 * toolkit cannot parse fails that test.
 */
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_font_combobox/py_font_combobox.h"
#include "gui/widgets/py_line_edit/py_line_edit.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "gui/widgets/py_table_widget/py_table_widget.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "on_screen.h"
#include "qt_print.h"

namespace {

// Counts (and keeps off the console) the toolkit's warnings while alive.
struct StyleWarnings {
    // Static because the handler is a lambda with no captures, which is what lets it convert to a
    // plain QtMessageHandler; it therefore cannot reach the instance.
    static inline int count = 0;
    QtMessageHandler previous;
    StyleWarnings()
    {
        // Reset so the count holds only messages logged since this object was built.
        count = 0;
        // Every message is swallowed: debug and info are dropped uncounted, and every other type
        // adds one to count.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                ++count;
        });
    }
    // Puts the handler that was current at construction back, so later tests log normally again.
    ~StyleWarnings() { qInstallMessageHandler(previous); }
};

} // namespace

TEST(PyPushButton, ShowsItsColoursAtRestHoveredAndPressedInsideItsCorners)
{
    // The four colours are passed to the constructor in this same order: text, background, hover,
    // pressed. The second case, with empty text and radius 0, checks the square corner and skips
    // the text check.
    const struct {
        const char* text;
        int radius;
        const char* color;
        const char* bg;
        const char* hover;
        const char* pressed;
    } cases[] = {
        {"保存", 8, "#f6f8fb", "#16181d", "#21252d", "#2a2f39"},
        {"", 0, "#fff", "red", "#010203", "#000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        qm_test::ShownWindow shown(QSize(200, 100));
        // A grey window behind the button lets a corner pixel tell the window apart from the
        // button's own body.
        shown.window.setStyleSheet("background-color: #7f7f7f;");
        auto* button = shown.place(
            new PyPushButton(QString::fromUtf8(c.text), c.radius, c.color, c.bg, c.hover, c.pressed),
            QRect(20, 20, 120, 40));
        ASSERT_TRUE(shown.exposed);
        // Sampled on the top edge's middle, clear of the text and the corners.
        auto body = [button] { return qm_test::seen_pixel(button, QPoint(60, 3)); };
        EXPECT_EQ(body(), QColor(c.bg));
        // A rounded button leaves its corner to the window behind it.
        const QColor corner = qm_test::seen_pixel(button, QPoint(0, 0));
        // With radius 8 the pixel at (0, 0) lies outside the rounded corner and shows the window's
        // #7f7f7f. With radius 0 the body fills it.
        if (c.radius > 0)
            EXPECT_EQ(corner, QColor("#7f7f7f"));
        else
            EXPECT_EQ(corner, QColor(c.bg));
        // Empty text paints no glyphs, so there is no text colour to look for.
        if (*c.text != 0) {
            // The rectangle (30, 10, 60, 20) covers the centre of the 120 x 40 button, where the
            // label is drawn.
            EXPECT_TRUE(qm_test::has_pixel_near(qm_test::seen(button), QRect(30, 10, 60, 20),
                                                QColor(c.color)));
        }

        qm_test::hover(button, QPoint(60, 20));
        EXPECT_EQ(body(), QColor(c.hover));
        qm_test::unhover(button);
        EXPECT_EQ(body(), QColor(c.bg));

        // setDown shows the pressed look without a real mouse press, which leaves the sample point
        // free of hover.
        button->setDown(true);
        EXPECT_EQ(body(), QColor(c.pressed));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
}

// The parent lives on the stack and destroys the button at scope end, so the raw new needs no
// delete.
TEST(PyPushButton, TakesAParentOnlyWhenGiven)
{
    QWidget parent;
    auto* button = new PyPushButton("x", 8, "#fff", "#000", "#111", "#222", &parent);
    EXPECT_EQ(button->parent(), &parent);
}

TEST(PyLineEdit, TextAndPlaceholderOnlyWhenGiven)
{
    PyLineEdit empty;
    EXPECT_EQ(empty.text(), "");
    EXPECT_EQ(empty.placeholderText(), "");
    PyLineEdit filled("Canon", "相机品牌");
    EXPECT_EQ(filled.text(), "Canon");
    EXPECT_EQ(filled.placeholderText(), QStringLiteral("相机品牌"));
}

TEST(PyLineEdit, BorderTakesTheAccentOnlyWhenFocused)
{
    // Each case builds the field in its own way: by defaults, through the constructor, or with
    // set_stylesheet after default construction. The case then lists the border width, resting
    // background, focused background and accent colour that way of building must produce.
    const struct {
        const char* name;
        std::function<PyLineEdit*()> make;
        int border;
        const char* bg;
        const char* bg_active;
        const char* context;
    } cases[] = {
        {"defaults", [] { return new PyLineEdit(); }, 2, "#333", "#222", "#00ABE8"},
        {"given",
         [] {
             return new PyLineEdit("", "", 5, 3, "#a4adbd", "#f6f8fb", "#16181d", "#21252d",
                                   "#e3a857");
         },
         3, "#16181d", "#21252d", "#e3a857"},
        {"restyled",
         [] {
             auto* edit = new PyLineEdit();
             edit->set_stylesheet(4, 1, "#111111", "#222222", "#333333", "#444444", "#555555");
             return edit;
         },
         1, "#333333", "#444444", "#555555"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        PyLineEdit* edit = c.make();
        // A second field takes focus first, so the field under test starts out unfocused.
        auto* other = new PyLineEdit();
        edit->setParent(&window);
        other->setParent(&window);
        edit->setGeometry(10, 10, 200, 40);
        other->setGeometry(10, 60, 200, 40);
        window.resize(220, 110);
        window.show();
        // Activating the window lets setFocus actually move focus, which an inactive window would
        // not allow.
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QCoreApplication::processEvents();
        ASSERT_FALSE(edit->hasFocus());
        // At rest the border is transparent: the field's background shows
        // only inside it.
        const QImage rest = edit->grab().toImage();
        // At rest the outermost column must not show the accent; only the background is checked,
        // at x = border, the first column inside the border.
        EXPECT_NE(rest.pixelColor(0, 20), QColor(c.context));
        EXPECT_EQ(rest.pixelColor(c.border, 20), QColor(c.bg));

        edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        const QImage focused = edit->grab().toImage();
        // Focused, every column from 0 to border - 1 shows the accent, and the field's active
        // background shows a few pixels inside. For example, with border 3, columns 0 to 2 are
        // #e3a857 and column 6 is #21252d.
        EXPECT_EQ(focused.pixelColor(0, 20), QColor(c.context));
        EXPECT_EQ(focused.pixelColor(c.border - 1, 20), QColor(c.context));
        EXPECT_EQ(focused.pixelColor(c.border + 3, 20), QColor(c.bg_active));
    }
}

namespace {

// The logical pixels along the slider's middle line (a row when horizontal,
// a column when vertical) that show `colour`, as [first, last]; {-1, -1} when none.
std::pair<int, int> run_of(QSlider* slider, const QColor& colour)
{
    // Only the first and last matching pixels are kept, so a run may contain gaps. A handle
    // covering x 2 to 17 gives {2, 17}.
    const QImage image = qm_test::seen(slider);
    const bool across = slider->orientation() == Qt::Horizontal;
    const int length = across ? slider->width() : slider->height();
    // The line runs across the middle of the narrow side: for a 200 x 40 horizontal slider, along
    // row 20.
    const int middle = (across ? slider->height() : slider->width()) / 2;
    std::pair<int, int> run{-1, -1};
    for (int i = 0; i < length; ++i) {
        const QPoint p = across ? QPoint(i, middle) : QPoint(middle, i);
        if (qm_test::pixel_at(image, p) != colour)
            continue;
        if (run.first < 0)
            run.first = i;
        run.second = i;
    }
    return run;
}

} // namespace

TEST(PySlider, HandleShowsTheValueInBothOrientationsAndAnswersTheMouse)
{
    // Five distinct colours, so any sampled pixel names both the part it lies on and that part's
    // state.
    const QColor groove("#21252d"), groove_hover("#2a2f39"), handle("#e3a857"),
        handle_hover("#ebbb78"), handle_pressed("#c98f3f");
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(orientation == Qt::Horizontal ? "horizontal" : "vertical");
        qm_test::ShownWindow shown(QSize(300, 300));
        // The pages' style: a handle standing out beyond a thin groove.
        auto* slider = new PySlider(8, 10, 5, groove.name(), groove_hover.name(), -3, 16, 8,
                                    handle.name(), handle_hover.name(), handle_pressed.name());
        slider->setOrientation(orientation);
        slider->setRange(0, 100);
        const bool across = orientation == Qt::Horizontal;
        shown.place(slider, across ? QRect(10, 10, 200, 40) : QRect(10, 10, 40, 200));
        ASSERT_TRUE(shown.exposed);

        // At the minimum the handle stands at the start (left, or bottom when
        // vertical), a handle wide, with the groove running on from it.
        slider->setValue(0);
        const auto at_min = run_of(slider, handle);
        ASSERT_GE(at_min.first, 0);
        // The handle run should be about the handle's width of 16 passed to the constructor, with
        // 3 pixels allowed either way.
        EXPECT_NEAR(at_min.second - at_min.first + 1, 16, 3);
        const auto groove_run = run_of(slider, groove);
        ASSERT_GE(groove_run.first, 0);
        // At the minimum, a horizontal groove's first pixel lies just after the handle's end. A
        // vertical one's last pixel lies just above the handle's start, because the minimum is at
        // the bottom.
        if (across)
            EXPECT_LT(at_min.second, groove_run.first + 4);
        else
            EXPECT_GT(at_min.first, groove_run.second - 4);

        slider->setValue(100);
        const auto at_max = run_of(slider, handle);
        ASSERT_GE(at_max.first, 0);
        // At the maximum the handle lies in the far quarter of the 200-pixel track: past x 150
        // when horizontal, above y 50 when vertical.
        if (across)
            EXPECT_GT(at_max.first, 150);
        else
            EXPECT_LT(at_max.second, 50);

        // Hovering the groove lights the groove; hovering the handle lights
        // the handle; pressing it darkens the handle.
        slider->setValue(0);
        const int groove_middle = (groove_run.first + groove_run.second) / 2;
        const int handle_middle = (at_min.first + at_min.second) / 2;
        const int centre = (across ? slider->height() : slider->width()) / 2;
        // Maps a position along the track onto the slider's middle line for either orientation.
        auto point = [&](int along) { return across ? QPoint(along, centre) : QPoint(centre, along); };
        qm_test::hover(slider, point(groove_middle));
        EXPECT_EQ(qm_test::seen_pixel(slider, point(groove_middle)), groove_hover);
        qm_test::hover(slider, point(handle_middle));
        EXPECT_EQ(qm_test::seen_pixel(slider, point(handle_middle)), handle_hover);
        QTest::mousePress(slider, Qt::LeftButton, {}, point(handle_middle));
        EXPECT_EQ(qm_test::seen_pixel(slider, point(handle_middle)), handle_pressed);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, point(handle_middle));
        // Once the button is released and the pointer leaves, both parts must return to their
        // resting colours.
        qm_test::unhover(slider);
        EXPECT_EQ(qm_test::seen_pixel(slider, point(handle_middle)), handle);
        EXPECT_EQ(qm_test::seen_pixel(slider, point(groove_middle)), groove);
    }
}

// Defaults: a vertical slider whose handle differs in colour from its groove.
TEST(PySlider, DefaultsToAVerticalSliderWithADistinctHandle)
{
    qm_test::ShownWindow shown;
    auto* slider = shown.place(new PySlider(), QRect(10, 10, 40, 200));
    ASSERT_TRUE(shown.exposed);
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    slider->setValue(slider->minimum());
    const QImage image = qm_test::seen(slider);
    // Handle at the bottom, groove above it in another colour.
    EXPECT_NE(qm_test::pixel_at(image, QPoint(20, 190)), qm_test::pixel_at(image, QPoint(20, 100)));
    slider->setValue(slider->maximum());
    // At the maximum the handle has moved to the top, and it shows the same colour that stood at
    // the bottom at the minimum.
    EXPECT_EQ(qm_test::seen_pixel(slider, QPoint(20, 10)), qm_test::pixel_at(image, QPoint(20, 190)));
}

TEST(ComboBoxes, BothKindsShowTheChosenTextInTheirColoursAndTheListInItsOwn)
{
    // Both cases give the same four colours in the same order, either to the constructor or to
    // set_stylesheet after default construction. Each case runs for a plain and a font combo box.
    const struct {
        const char* name;
        QString color, bg, icon_color, bg_color;
        bool restyle;
    } cases[] = {{"given", "#f6f8fb", "#1b1e23", "#e3a857", "#2c313c", false},
                 {"restyled", "#a4adbd", "#16181d", "#bec6d4", "#5a6270", true}};
    for (const auto& c : cases) {
        for (const bool font_box : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (font_box ? " font" : " plain"));
            qm_test::ShownWindow shown;
            QComboBox* box = nullptr;
            if (font_box) {
                auto* f = c.restyle ? new PyFontcombobox()
                                    : new PyFontcombobox(c.color, c.bg, c.icon_color, c.bg_color);
                if (c.restyle)
                    f->set_stylesheet(c.color, c.bg, c.icon_color, c.bg_color);
                box = f;
            } else {
                auto* p = c.restyle ? new Pycombobox()
                                    : new Pycombobox(c.color, c.bg, c.icon_color, c.bg_color);
                if (c.restyle)
                    p->set_stylesheet(c.color, c.bg, c.icon_color, c.bg_color);
                // Only the plain box needs items; the font box fills its own list, and the next
                // check relies on that.
                p->addItems({"Canon EOS R5", "Nikon Z 8"});
                box = p;
            }
            shown.place(box, QRect(10, 10, 300, 40));
            ASSERT_TRUE(shown.exposed);
            ASSERT_FALSE(box->currentText().isEmpty());
            const QImage closed = qm_test::seen(box);
            // The box's own background at its far left, its text beside.
            EXPECT_EQ(qm_test::pixel_at(closed, QPoint(2, 20)), QColor(c.bg));
            EXPECT_TRUE(qm_test::has_pixel_near(closed, QRect(4, 4, 200, 32), QColor(c.color)));
            // The icon colour belongs to the open list, not to the closed box's text area.
            EXPECT_FALSE(qm_test::has_pixel_near(closed, QRect(4, 4, 200, 32), QColor(c.icon_color), 8));

            // The open list: its own background and text colour.
            box->showPopup();
            QAbstractItemView* list = box->view();
            // The popup is its own top-level window, so it must be exposed before it can be
            // grabbed.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
            QCoreApplication::processEvents();
            const QImage open = list->grab().toImage();
            EXPECT_TRUE(qm_test::has_pixel_near(open, list->rect(), QColor(c.bg_color), 0));
            // The list shows both its background colour and, somewhere on it, the icon colour.
            EXPECT_TRUE(qm_test::has_pixel_near(open, list->rect(), QColor(c.icon_color)));
            box->hidePopup();
        }
    }
}

TEST(PyTableWidget, ShowsCellsHeadersAndTheSelectedRowInTheirColours)
{
    // set_stylesheet takes the selection colour after the two header colours,
    // the constructor before them; either way each lands in its place.
    const QColor text("#f6f8fb"), bg("#203040"), selected("#e3a857"), header_h("#405060"),
        header_v("#506070");
    const struct {
        const char* name;
        std::function<PyTableWidget*()> make;
    } cases[] = {
        {"constructed",
         [&] {
             // The five trailing greys are distinct filler colours that no check samples.
             return new PyTableWidget(6, text.name(), bg.name(), selected.name(), header_h.name(),
                                      header_v.name(), "#c6c6c6", "#c7c7c7", "#c8c8c8",
                                      "#c9c9c9", "#cacaca");
         }},
        {"restyled",
         [&] {
             auto* table = new PyTableWidget();
             table->set_stylesheet(6, text.name(), bg.name(), header_h.name(), header_v.name(),
                                   selected.name(), "#c6c6c6", "#c7c7c7", "#c8c8c8", "#c9c9c9",
                                   "#cacaca");
             return table;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qm_test::ShownWindow shown;
        PyTableWidget* table = shown.place(c.make(), QRect(0, 0, 400, 300));
        ASSERT_TRUE(shown.exposed);
        table->setRowCount(3);
        table->setColumnCount(2);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                table->setItem(row, column, new QTableWidgetItem("f/2.8"));
        // Selecting the middle row puts the selection colour there while rows 0 and 2 keep the
        // plain background.
        table->selectRow(1);

        // Samples 3 pixels right of the cell's left edge, at its vertical centre, so the point
        // lands on the cell's background rather than its text. The point is mapped from viewport
        // coordinates into the table's, because the image is of the whole table.
        auto centre_of = [table](int row, int column) {
            const QRect cell = table->visualRect(table->model()->index(row, column));
            return table->viewport()->mapTo(table, QPoint(cell.left() + 3, cell.center().y()));
        };
        const QImage image = qm_test::seen(table);
        EXPECT_EQ(qm_test::pixel_at(image, centre_of(0, 1)), bg);
        EXPECT_EQ(qm_test::pixel_at(image, centre_of(1, 1)), selected);
        EXPECT_EQ(qm_test::pixel_at(image, centre_of(2, 1)), bg);
        const QRect first_cell = table->visualRect(table->model()->index(0, 0));
        // The text colour must appear somewhere inside the first cell, shifted by the viewport's
        // offset within the table.
        EXPECT_TRUE(qm_test::has_pixel_near(
            image, first_cell.translated(table->viewport()->mapTo(table, QPoint(0, 0))), text));

        QHeaderView* top = table->horizontalHeader();
        QHeaderView* side = table->verticalHeader();
        // Both headers are sampled 3 pixels inside a section's start and 3 pixels from the
        // header's outer edge, then mapped into table coordinates.
        EXPECT_EQ(qm_test::pixel_at(image, top->mapTo(table, QPoint(top->sectionPosition(1) + 3, 3))),
                  header_h);
        EXPECT_EQ(qm_test::pixel_at(image, side->mapTo(table, QPoint(3, side->sectionPosition(2) + 3))),
                  header_v);
    }
}

TEST(FormControls, TheToolkitParsesEveryStyleSheetDefaultsIncluded)
{
    // Declared first, so the handler stays installed until the window and all its widgets are
    // destroyed.
    StyleWarnings warnings;
    QWidget window;
    // One of each widget, and both all-default constructors, so every built-in style sheet is
    // parsed.
    std::vector<QWidget*> widgets = {
        new PyPushButton("x", 8, "#fff", "#000", "#111", "#222"), new PyLineEdit("a", "b"),
        new PySlider(), new Pycombobox(), new PyFontcombobox(),
        new PyTableWidget(8, "#a4adbd", "#2e343f", "#e3a857", "#16181d", "#2e343f", "#3a414e",
                          "#3a414e", "#262b34", "#3a414e", "#e3a857"),
        new PyTableWidget()};
    for (QWidget* w : widgets)
        w->setParent(&window);
    window.show();
    // Grabbing polishes and paints each widget, which is when a bad style sheet produces a
    // warning.
    for (QWidget* w : widgets)
        w->grab();
    EXPECT_EQ(StyleWarnings::count, 0);
}
