/*
 * Tests PyLeftColumn inside a shown host window: the title, colours and close button that come
 * from its constructor arguments, the header icon's tint across set_icon calls, and a header
 * geometry that stays fixed at every width. Each colour is distinct except bar_bg and btn_rest, so
 * a sampled pixel names its source.
 */
#include <QSignalSpy>
#include <QStackedWidget>

#include "gui/widgets/py_left_column/py_left_column.h"
#include "kit_test_support.h"

namespace {

const QColor title_color("#8a95aa"), dark_one("#1b1e23"), bar_bg("#3c4454"),
    btn_rest("#3c4454"), btn_hover("#343b48"), btn_pressed("#2c313c"), icon_color("#ff0000"),
    icon_hover("#00ff00"), icon_pressed("#0000ff"), context("#00ffff");

// Gives the "#rrggbb" strings that the constructor takes.
QString n(const QColor& c) { return c.name(); }

class LeftColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        icon = kit_test::solid_svg(dir, "solid.svg", 16);
        other_icon = kit_test::solid_svg(dir, "other.svg", 12);
        // The arguments are positional and must follow the constructor's order; the same icon path
        // is passed as the header icon and again as the last argument.
        column = new PyLeftColumn(host.window.get(), host.central, "Settings Left Frame", 10,
                                  n(title_color), n(dark_one), n(bar_bg), n(btn_rest),
                                  n(btn_hover), n(btn_pressed), icon, n(icon_color),
                                  n(icon_hover), n(icon_pressed), n(context), icon);
        column->setParent(host.central);
        column->setGeometry(0, 0, 240, 500);
        host.show();
    }

    // Colour at the centre of the header icon's pixmap.
    QColor header_icon_colour()
    {
        // The test SVGs are solid, so the centre pixel is the tint itself.
        const QImage image = column->icon->icon->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir dir;
    QString icon, other_icon;
    kit_test::HostWindow host;
    PyLeftColumn* column = nullptr;
};

TEST_F(LeftColumnTest, CloseButtonRelaysLeftPressAndRelease)
{
    PyTitleButton* btn = column->btn_close;
    EXPECT_EQ(btn->objectName(), "btn_close_left_column");
    kit_test::expect_relays_left_press_and_release(column, btn, QPoint(15, 15));
}

TEST_F(LeftColumnTest, HeaderIconTintsInTheConstructionTintUnlessGivenOne)
{
    // Right after construction the tint is the column's icon colour.
    EXPECT_EQ(header_icon_colour(), icon_color);
    const struct {
        const char* name;
        QString path;
        QString tint;
        QColor expected;
        int size;
    } steps[] = {
        {"path alone", other_icon, QString(), icon_color, 12},
        {"path and tint", icon, "#123456", QColor("#123456"), 16},
        {"path alone again", other_icon, QString(), icon_color, 12},
    };
    // Only the call that passes a tint uses it: the next call without one goes back to icon_color.
    // The stored _icon_color and _icon_path stay the construction values, and the pixmap width
    // follows the SVG, 12 or 16.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        column->icon->set_icon(s.path, s.tint);
        EXPECT_EQ(header_icon_colour(), s.expected);
        EXPECT_EQ(column->icon->icon->pixmap().width(), s.size);
        EXPECT_EQ(column->icon->_icon_color, n(icon_color));
        EXPECT_EQ(column->icon->_icon_path, icon);
    }
    // An unreadable image shows nothing.
    column->icon->set_icon(dir.filePath("missing.svg"));
    EXPECT_TRUE(column->icon->icon->pixmap().isNull());
}

TEST_F(LeftColumnTest, HeaderKeepsItsHeightAndFramesAtAnyWidth)
{
    for (int width : {240, 400, 120}) {
        SCOPED_TRACE(width);
        column->resize(width, 500);
        QCoreApplication::processEvents();
        // The arithmetic checked below: at width 240 the label is 240 - 86 = 154 wide.
        EXPECT_EQ(column->title_frame->height(), 47);
        EXPECT_EQ(column->icon_frame->size(), QSize(30, 30));
        EXPECT_EQ(column->btn_frame->size(), QSize(30, 30));
        EXPECT_EQ(column->btn_close->geometry(), QRect(0, 0, 30, 30));
        // Bar margins 5 at each side of the 5-pixel inset, two 3-pixel gaps.
        EXPECT_EQ(column->title_label->width(), width - 10 - 10 - 30 - 30 - 6);
        // The content frame starts directly below the 47-pixel title frame.
        EXPECT_EQ(column->content_frame->geometry().top(), 47);
    }
}

TEST_F(LeftColumnTest, BuildsTitleCloseButtonAndMenus)
{
    EXPECT_EQ(column->title_label->text(), "Settings Left Frame");
    EXPECT_EQ(column->title_label->objectName(), "title_label");
    EXPECT_TRUE(column->title_label->styleSheet().contains("font-size: 10pt"));
    EXPECT_TRUE(column->title_label->styleSheet().contains("color: " + n(title_color)));
    EXPECT_TRUE(column->title_bg_frame->styleSheet().contains("background-color: " + n(bar_bg)));
    EXPECT_TRUE(column->title_bg_frame->styleSheet().contains("border-radius: 8px"));

    PyTitleButton* btn = column->btn_close;
    EXPECT_EQ(btn->tooltip->text(), "Hide");
    EXPECT_EQ(btn->tooltip->parentWidget(), host.central);
    EXPECT_EQ(btn->radius, 6);
    EXPECT_EQ(btn->bg_color, btn_rest);
    EXPECT_EQ(btn->bg_color_hover, btn_hover);
    EXPECT_EQ(btn->icon_color_active, icon_pressed);
    EXPECT_EQ(btn->icon_path, icon);
    // At rest the close button shows its icon in the column's icon colour.
    EXPECT_EQ(kit_test::pixel(btn, 15, 15), icon_color);
    // Pixel (1,15) lies left of the icon, where the rest background shows.
    EXPECT_EQ(kit_test::pixel(btn, 1, 15), btn_rest);
}

} // namespace
