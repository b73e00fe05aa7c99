#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_font_combobox/py_font_combobox.h"
#include "gui/widgets/py_line_edit/py_line_edit.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "gui/widgets/py_table_widget/py_table_widget.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qt_print.h"

namespace {

using Declarations = std::map<std::string, std::string>;

// A style sheet split into its rules, in order, each a map of declarations.
struct Sheet {
    std::vector<std::string> selectors;
    std::map<std::string, Declarations> rules;

    explicit Sheet(QString css)
    {
        css.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
        for (const QString& block : css.split('}', Qt::SkipEmptyParts)) {
            const qsizetype brace = block.indexOf('{');
            if (brace < 0)
                continue;
            const std::string selector = block.left(brace).simplified().toStdString();
            selectors.push_back(selector);
            Declarations& decls = rules[selector];
            for (const QString& decl : block.mid(brace + 1).split(';', Qt::SkipEmptyParts)) {
                const qsizetype colon = decl.indexOf(':');
                if (colon < 0)
                    continue;
                decls[decl.left(colon).trimmed().toStdString()] = decl.mid(colon + 1).simplified().toStdString();
            }
        }
    }
    const Declarations& at(const std::string& selector) const { return rules.at(selector); }
};

// Counts (and keeps off the console) the toolkit's warnings while alive.
struct StyleWarnings {
    static inline int count = 0;
    QtMessageHandler previous;
    StyleWarnings()
    {
        count = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                ++count;
        });
    }
    ~StyleWarnings() { qInstallMessageHandler(previous); }
};

} // namespace

TEST(PyPushButton, ShowsItsColoursAtRestAndPressed)
{
    const struct {
        const char* text;
        int radius;
        const char* color;
        const char* bg;
        const char* hover;
        const char* pressed;
    } cases[] = {
        {"保存", 8, "#a4adbd", "#16181d", "#21252d", "#2a2f39"},
        {"", 0, "#fff", "red", "rgb(1, 2, 3)", "#000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        PyPushButton button(QString::fromUtf8(c.text), c.radius, c.color, c.bg, c.hover, c.pressed);
        button.resize(120, 40);
        // Sampled on the top edge's middle, clear of the text and the corners.
        auto body = [&button] { return button.grab().toImage().pixelColor(60, 3); };
        EXPECT_EQ(body(), QColor(c.bg));
        button.setDown(true);
        EXPECT_EQ(body(), QColor(c.pressed));

        EXPECT_EQ(button.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    }
}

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
        auto* other = new PyLineEdit();
        edit->setParent(&window);
        other->setParent(&window);
        edit->setGeometry(10, 10, 200, 40);
        other->setGeometry(10, 60, 200, 40);
        window.resize(220, 110);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QCoreApplication::processEvents();
        ASSERT_FALSE(edit->hasFocus());
        // At rest the border is transparent: the field's background shows
        // only inside it.
        const QImage rest = edit->grab().toImage();
        EXPECT_NE(rest.pixelColor(0, 20), QColor(c.context));
        EXPECT_EQ(rest.pixelColor(c.border, 20), QColor(c.bg));

        edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        const QImage focused = edit->grab().toImage();
        EXPECT_EQ(focused.pixelColor(0, 20), QColor(c.context));
        EXPECT_EQ(focused.pixelColor(c.border - 1, 20), QColor(c.context));
        EXPECT_EQ(focused.pixelColor(c.border + 3, 20), QColor(c.bg_active));
    }
}

TEST(PySlider, ServesBothOrientations)
{
    PySlider defaults;
    EXPECT_EQ(defaults.orientation(), Qt::Vertical);
    const Sheet d(defaults.styleSheet());
    EXPECT_EQ(d.selectors, (std::vector<std::string>{
        "QSlider", "QSlider::groove:horizontal", "QSlider::groove:horizontal:hover",
        "QSlider::handle:horizontal", "QSlider::handle:horizontal:hover",
        "QSlider::handle:horizontal:pressed", "QSlider::groove:vertical",
        "QSlider::groove:vertical:hover", "QSlider::handle:vertical",
        "QSlider::handle:vertical:hover", "QSlider::handle:vertical:pressed"}));
    EXPECT_EQ(d.at("QSlider"), (Declarations{{"margin", "0px"}}));
    EXPECT_EQ(d.at("QSlider::groove:vertical"), (Declarations{{"border-radius", "10px"},
                                                              {"width", "20px"},
                                                              {"margin", "0px"},
                                                              {"background-color", "#1b1e23"}}));
    EXPECT_EQ(d.at("QSlider::groove:horizontal").at("height"), "20px");
    EXPECT_EQ(d.at("QSlider::groove:vertical:hover"), (Declarations{{"background-color", "#1e2229"}}));
    EXPECT_EQ(d.at("QSlider::handle:vertical:pressed"), (Declarations{{"background-color", "#3f6fd1"}}));

    // The pages' style: a handle standing out beyond a thin groove.
    PySlider page(8, 10, 5, "#21252d", "#2a2f39", -3, 16, 8, "#e3a857", "#ebbb78", "#c98f3f");
    const Sheet p(page.styleSheet());
    for (const char* handle : {"QSlider::handle:horizontal", "QSlider::handle:vertical"}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(p.at(handle), (Declarations{{"border", "none"},
                                              {"height", "16px"},
                                              {"width", "16px"},
                                              {"margin", "-3px"},
                                              {"border-radius", "8px"},
                                              {"background-color", "#e3a857"}}));
        EXPECT_EQ(p.at(std::string(handle) + ":hover"), (Declarations{{"background-color", "#ebbb78"}}));
    }
    EXPECT_EQ(p.at("QSlider"), (Declarations{{"margin", "8px"}}));
    EXPECT_EQ(p.at("QSlider::groove:horizontal"), (Declarations{{"border-radius", "5px"},
                                                                {"height", "10px"},
                                                                {"margin", "0px"},
                                                                {"background-color", "#21252d"}}));
}

TEST(ComboBoxes, ShareOneTemplate)
{
    const struct {
        QString color, bg, icon_color, bg_color;
    } cases[] = {{"#8a95aa", "#1b1e23", "#c3ccdf", "#2c313c"}, {"#a4adbd", "#16181d", "#bec6d4", "#262b34"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.toStdString());
        Pycombobox combo(c.color, c.bg, c.icon_color, c.bg_color);
        PyFontcombobox font_combo(c.color, c.bg, c.icon_color, c.bg_color);
        EXPECT_EQ(combo.styleSheet(), font_combo.styleSheet());
        const Sheet sheet(combo.styleSheet());
        EXPECT_EQ(sheet.selectors, (std::vector<std::string>{
            "QComboBox", "QComboBox QAbstractItemView", "QComboBox QAbstractScrollArea QScrollBar:vertical",
            "QComboBox QAbstractScrollArea QScrollBar::handle:vertical", "QComboBox::drop-down"}));
        EXPECT_EQ(sheet.at("QComboBox"), (Declarations{{"color", c.color.toStdString()},
                                                       {"background", c.bg.toStdString()},
                                                       {"font-size", "16px"},
                                                       {"padding", "1px 15px 1px 3px"},
                                                       {"border-radius", "5px 5px 5px 5px"}}));
        EXPECT_EQ(sheet.at("QComboBox QAbstractItemView"),
                  (Declarations{{"outline", "0px solid gray"},
                                {"border", "2px solid blank"},
                                {"color", c.icon_color.toStdString()},
                                {"background-color", c.bg_color.toStdString()},
                                {"selection-background-color", "#788191"}}));
        EXPECT_EQ(sheet.at("QComboBox QAbstractScrollArea QScrollBar:vertical"),
                  (Declarations{{"width", "10px"}, {"background-color", "#d0d2d4"}}));
        EXPECT_EQ(sheet.at("QComboBox QAbstractScrollArea QScrollBar::handle:vertical"),
                  (Declarations{{"border-radius", "5px"}, {"background", "rgb(160,160,160)"}}));
        EXPECT_EQ(sheet.at("QComboBox::drop-down"), (Declarations{{"subcontrol-origin", "padding"},
                                                                  {"subcontrol-position", "top right"},
                                                                  {"width", "15px"}}));
    }
    Pycombobox defaults;
    EXPECT_EQ(defaults.styleSheet(), Pycombobox("#8a95aa", "#1b1e23", "#c3ccdf", "#2c313c").styleSheet());
    PyFontcombobox restyled;
    restyled.set_stylesheet("#010101", "#020202", "#030303", "#040404");
    EXPECT_EQ(Sheet(restyled.styleSheet()).at("QComboBox QAbstractItemView").at("background-color"), "#040404");
}

TEST(PyTableWidget, SelectionColourKeepsItsPlaceDespiteTheArgumentOrder)
{
    PyTableWidget table(6, "#c1c1c1", "#c2c2c2", "#c3c3c3", "#c4c4c4", "#c5c5c5", "#c6c6c6",
                        "#c7c7c7", "#c8c8c8", "#c9c9c9", "#cacaca");
    const Sheet s(table.styleSheet());
    EXPECT_EQ(s.at("QTableWidget"), (Declarations{{"background-color", "#c2c2c2"},
                                                  {"padding", "5px"},
                                                  {"border-radius", "6px"},
                                                  {"gridline-color", "#c7c7c7"},
                                                  {"color", "#c1c1c1"}}));
    EXPECT_EQ(s.at("QTableWidget::item:selected"), (Declarations{{"background-color", "#c3c3c3"}}));
    EXPECT_EQ(s.at("QHeaderView::section:horizontal").at("background-color"), "#c4c4c4");
    EXPECT_EQ(s.at("QHeaderView::section:vertical"), (Declarations{{"border", "none"},
                                                                   {"background-color", "#c5c5c5"},
                                                                   {"padding-left", "5px"},
                                                                   {"padding-right", "5px"},
                                                                   {"border-bottom", "1px solid #c6c6c6"},
                                                                   {"margin-bottom", "1px"}}));
    EXPECT_EQ(s.at("QTableWidget::item").at("border-bottom"), "1px solid #c6c6c6");
    EXPECT_EQ(s.at("QTableWidget QTableCornerButton::section"),
              (Declarations{{"border", "none"},
                            {"background-color", "#c4c4c4"},
                            {"padding", "3px"},
                            {"border-top-left-radius", "6px"}}));
    EXPECT_EQ(s.at("QScrollBar:vertical"), (Declarations{{"border", "none"},
                                                         {"background", "#c8c8c8"},
                                                         {"width", "8px"},
                                                         {"margin", "21px 0 21px 0"},
                                                         {"border-radius", "0px"}}));
    EXPECT_EQ(s.at("QScrollBar::handle:horizontal"), (Declarations{{"background", "#cacaca"},
                                                                   {"min-width", "25px"},
                                                                   {"border-radius", "4px"}}));
    EXPECT_EQ(s.at("QScrollBar::sub-line:vertical").at("background"), "#c9c9c9");

    // set_stylesheet itself takes selection_color after the two header colours.
    table.set_stylesheet(6, "#c1c1c1", "#c2c2c2", "#d1d1d1", "#d2d2d2", "#d3d3d3", "#c6c6c6",
                         "#c7c7c7", "#c8c8c8", "#c9c9c9", "#cacaca");
    const Sheet r(table.styleSheet());
    EXPECT_EQ(r.at("QHeaderView::section:horizontal").at("background-color"), "#d1d1d1");
    EXPECT_EQ(r.at("QHeaderView::section:vertical").at("background-color"), "#d2d2d2");
    EXPECT_EQ(r.at("QTableWidget::item:selected").at("background-color"), "#d3d3d3");
}

TEST(FormControls, TheToolkitParsesEveryStyleSheetDefaultsIncluded)
{
    StyleWarnings warnings;
    QWidget window;
    std::vector<QWidget*> widgets = {
        new PyPushButton("x", 8, "#fff", "#000", "#111", "#222"), new PyLineEdit("a", "b"),
        new PySlider(), new Pycombobox(), new PyFontcombobox(),
        new PyTableWidget(8, "#a4adbd", "#2e343f", "#e3a857", "#16181d", "#2e343f", "#3a414e",
                          "#3a414e", "#262b34", "#3a414e", "#e3a857"),
        new PyTableWidget()};
    for (QWidget* w : widgets)
        w->setParent(&window);
    window.show();
    for (QWidget* w : widgets)
        w->grab();
    EXPECT_EQ(StyleWarnings::count, 0);
}
