/*
 * Runs one set of tests over three icon-button kinds: PyIconButton, PyTitleButton, and
 * PyTitleButton with its PressedBody active look. All three are built through Kind::make with the
 * same distinct colours. IconButtonKinds creates a solid SVG icon and a shown host window for each
 * test, then places buttons in the central widget. The tests check parenting and a fixed size,
 * that a left press clicks at once, the body and icon colours for each pointer state and the
 * active flag, that set_active and set_icon repaint synchronously, and the tooltip label's style.
 * Two separate tests check where the tooltip appears for each kind.
 */
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QSignalSpy>
#include <functional>

#include "gui/widgets/py_icon_button/py_icon_button.h"
#include "gui/widgets/py_title_bar/py_title_button.h"
#include "kit_test_support.h"

namespace {

using kit_test::pixel;

// Every colour distinct, so a sampled pixel names the state it came from.
const QColor bg("#101820"), bg_hover("#283848"), bg_pressed("#506070");
const QColor icon_rest("#ff0000"), icon_hover("#00ff00"), icon_pressed("#0000ff"),
    icon_active("#ffff00");
const QColor context("#00ffff"), dark_one("#111111"), text_fg("#eeeeee");

// One row per button kind. make builds the button from a parent, an app_parent, an icon path,
// tooltip text and a size. The last three fields are what that kind must show when active and
// whether its tooltip carries a right accent border.
struct Kind {
    const char* name;
    std::function<PyIconButtonBase*(QWidget* parent, QWidget* app_parent, const QString& icon,
                                    const QString& tooltip, int w, int h)>
        make;
    QColor active_bg;
    QColor active_icon;
    bool accent_right;
};

// The constructors take colours as strings, so each one is passed by its hex name.
QString n(const QColor& c) { return c.name(); }

const Kind kinds[] = {
    {"PyIconButton",
     [](QWidget* p, QWidget* a, const QString& icon, const QString& tip, int w, int h)
         -> PyIconButtonBase* {
         // The argument order differs between kinds: PyIconButton takes the icon first,
         // PyTitleButton takes it after the colours, and the last two colours are swapped between
         // the two.
         return new PyIconButton(icon, p, a, tip, "btn_icon", w, h, 8, n(bg), n(bg_hover),
                                 n(bg_pressed), n(icon_rest), n(icon_hover), n(icon_pressed),
                                 n(icon_active), n(dark_one), n(text_fg), n(context));
     },
     context, icon_active, false},
    {"PyTitleButton",
     [](QWidget* p, QWidget* a, const QString& icon, const QString& tip, int w, int h)
         -> PyIconButtonBase* {
         return new PyTitleButton(p, a, tip, "btn_title", w, h, 8, n(bg), n(bg_hover),
                                  n(bg_pressed), n(icon_rest), n(icon_hover), n(icon_pressed),
                                  n(icon_active), icon, n(dark_one), n(context), n(text_fg));
     },
     context, icon_active, true},
    {"PyTitleButtonPressedLook",
     [](QWidget* p, QWidget* a, const QString& icon, const QString& tip, int w, int h)
         -> PyIconButtonBase* {
         // With PressedBody, an active button shows the pressed body colour and a context-coloured
         // icon, where the other kinds show a context body and the active icon.
         return new PyTitleButton(p, a, tip, "btn_left", w, h, 8, n(bg), n(bg_hover),
                                  n(bg_pressed), n(icon_rest), n(icon_hover), n(icon_pressed),
                                  n(icon_active), icon, n(dark_one), n(context), n(text_fg),
                                  false, PyTitleButton::ActiveLook::PressedBody);
     },
     bg_pressed, context, true},
};

// Lets gtest print a row by its name in failure messages.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

class IconButtonKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        icon = kit_test::solid_svg(dir, "solid.svg", 10);
        host.show();
    }

    // A button placed in the central widget at `pos`, shown.
    PyIconButtonBase* place(QPoint pos = {100, 100}, const QString& tooltip = "Tip",
                            QSize size = {30, 30}, QWidget* container = nullptr)
    {
        // Built with the window as parent and the central widget as app_parent, then reparented
        // into the container, or the central widget by default, so `pos` is in that widget's
        // coordinates.
        PyIconButtonBase* btn = GetParam().make(host.window.get(), host.central, icon, tooltip,
                                                size.width(), size.height());
        btn->setParent(container ? container : host.central);
        btn->move(pos);
        btn->show();
        return btn;
    }

    void enter(QWidget* w) { QTest::mouseMove(w, w->rect().center()); }
    // Moving to the central widget's far corner takes the pointer off any button placed by these
    // tests.
    void leave(QWidget*) { QTest::mouseMove(host.central, QPoint(790, 590)); }

    // body samples 2 pixels in from the left at mid-height, off the icon. tint samples the centre,
    // where the solid icon is drawn.
    static QColor body(QWidget* w) { return pixel(w, 2, w->height() / 2); }
    static QColor tint(QWidget* w) { return pixel(w, w->width() / 2, w->height() / 2); }

    QTemporaryDir dir;
    QString icon;
    kit_test::HostWindow host;
};

TEST_P(IconButtonKinds, ConstructionMakesTheButtonAChildOfItsParentWithHiddenTooltip)
{
    PyIconButtonBase* btn = GetParam().make(host.window.get(), host.central, icon, "Tip", 40, 32);
    // Never placed, so it is deleted here; deleting a child first removes it from the window's
    // children.
    std::unique_ptr<PyIconButtonBase> owner(btn);
    EXPECT_EQ(btn->parentWidget(), host.window.get());
    EXPECT_EQ(btn->size(), QSize(40, 32));
    EXPECT_EQ(btn->minimumSize(), btn->maximumSize());
    EXPECT_EQ(btn->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(btn->objectName().isEmpty());
    ASSERT_TRUE(btn->tooltip);
    EXPECT_EQ(btn->tooltip->parentWidget(), host.central);
    EXPECT_TRUE(btn->tooltip->isHidden());
}

TEST_P(IconButtonKinds, LeftButtonActsAtPressAndReportsReleaseWherever)
{
    PyIconButtonBase* btn = place();
    QSignalSpy clicked(btn, &QPushButton::clicked);
    QSignalSpy released(btn, &QPushButton::released);
    QSignalSpy pressed(btn, &QPushButton::pressed);

    // A left press emits clicked straight away, without pressed, leaves the button up and gives it
    // focus.
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(released.count(), 0);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_FALSE(btn->isDown());
    EXPECT_EQ(host.window->focusWidget(), btn);

    // Released far outside the button: the press's grab still delivers it.
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(released.count(), 1);
}

TEST_P(IconButtonKinds, OtherMouseButtonsDoNothing)
{
    // Neither right nor middle presses change the colours or emit any signal.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        PyIconButtonBase* btn = place();
        QSignalSpy clicked(btn, &QPushButton::clicked);
        QSignalSpy released(btn, &QPushButton::released);
        QTest::mousePress(btn, button, {}, QPoint(15, 15));
        EXPECT_EQ(body(btn), bg);
        QTest::mouseRelease(btn, button, {}, QPoint(15, 15));
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_EQ(released.count(), 0);
        EXPECT_EQ(body(btn), bg);
        EXPECT_EQ(tint(btn), icon_rest);
        delete btn;
    }
}

enum class Step { Enter, Leave, Press, Release, Activate, Deactivate };

TEST_P(IconButtonKinds, StateColoursFollowPointerAndActiveFlag)
{
    const Kind& kind = GetParam();
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QColor body;
        QColor tint;
    };
    // Hover and press colours apply only while the button is inactive. An active button keeps its
    // active look through hover and press, and deactivating it while hovered falls back to the
    // hover colours.
    const Case cases[] = {
        {"rest", {}, bg, icon_rest},
        {"hovered", {Step::Enter}, bg_hover, icon_hover},
        {"pressed", {Step::Enter, Step::Press}, bg_pressed, icon_pressed},
        {"released", {Step::Enter, Step::Press, Step::Release}, bg_hover, icon_hover},
        {"left again", {Step::Enter, Step::Leave}, bg, icon_rest},
        {"active", {Step::Activate}, kind.active_bg, kind.active_icon},
        {"active hovered and pressed",
         {Step::Activate, Step::Enter, Step::Press},
         kind.active_bg,
         kind.active_icon},
        {"deactivated while hovered",
         {Step::Activate, Step::Enter, Step::Deactivate},
         bg_hover,
         icon_hover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PyIconButtonBase* btn = place();
        for (Step s : c.steps) {
            switch (s) {
            case Step::Enter: enter(btn); break;
            case Step::Leave: leave(btn); break;
            case Step::Press: QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(15, 15)); break;
            case Step::Release:
                QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(15, 15));
                break;
            case Step::Activate: btn->set_active(true); break;
            case Step::Deactivate: btn->set_active(false); break;
            }
        }
        EXPECT_EQ(body(btn), c.body);
        EXPECT_EQ(tint(btn), c.tint);
        // Releases a press left open, so its mouse grab cannot reach the next case.
        if (!c.steps.empty() && c.steps.back() == Step::Press)
            QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(15, 15));
        leave(btn);
        // Each case deletes its button, so the next one placed at the same spot is the only button
        // there.
        delete btn;
    }
}

TEST_P(IconButtonKinds, SetActiveAndSetIconRepaintAtOnce)
{
    PyIconButtonBase* btn = place();
    QCoreApplication::processEvents();
    kit_test::PaintCounter paints(btn);
    // Each operation must have painted before it returns.
    auto painted_by = [&](const std::function<void()>& operation) {
        return kit_test::paints_during(paints, operation);
    };

    // Exactly one paint happens inside each call, not a paint deferred to the event loop.
    EXPECT_EQ(painted_by([&] { btn->set_active(true); }), 1);
    EXPECT_TRUE(btn->is_active());
    EXPECT_EQ(painted_by([&] { btn->set_active(false); }), 1);
    EXPECT_FALSE(btn->is_active());

    // An unreadable icon leaves only the body.
    EXPECT_EQ(painted_by([&] { btn->set_icon(dir.filePath("missing.svg")); }), 1);
    EXPECT_EQ(tint(btn), bg);
    EXPECT_EQ(painted_by([&] { btn->set_icon(icon); }), 1);
    EXPECT_EQ(tint(btn), icon_rest);
}

TEST_P(IconButtonKinds, TooltipLabelIsTheKitsPill)
{
    PyIconButtonBase* btn = place();
    QLabel* tip = btn->tooltip;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->objectName(), "label_tooltip");
    EXPECT_EQ(tip->text(), "Tip");
    // A minimum height of 34 with a radius of 17, half of that, rounds the pill's ends fully.
    EXPECT_EQ(tip->minimumHeight(), 34);
    EXPECT_GE(tip->height(), 34);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(tip->graphicsEffect());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->blurRadius(), 30);
    EXPECT_EQ(shadow->offset(), QPointF(0, 0));
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 80));

    const QString style = tip->styleSheet();
    EXPECT_TRUE(style.contains("background-color: " + dark_one.name()));
    EXPECT_TRUE(style.contains("color: " + text_fg.name()));
    EXPECT_TRUE(style.contains("border-radius: 17px"));
    EXPECT_FALSE(style.contains("border-left"));
    // Only the title-button kinds give their tooltip the right-hand accent.
    EXPECT_EQ(style.contains("border-right: 3px solid " + context.name()),
              GetParam().accent_right);
}

// Each instantiation is named after its kind.
INSTANTIATE_TEST_SUITE_P(Kinds, IconButtonKinds, ::testing::ValuesIn(kinds),
                         [](const auto& row) { return std::string(row.param.name); });

// Tooltip placement: parent and app_parent share their origin, as in the
// window; the buttons sit inside a nested frame to exercise the mapping.
TEST(IconButtonTooltip, PlacedByKindForATableOfButtons)
{
    QTemporaryDir dir;
    const QString icon = kit_test::solid_svg(dir, "solid.svg", 10);
    kit_test::HostWindow host;
    auto* frame = new QWidget(host.central);
    // The frame sits at (20, 30) in the central widget, so a position inside it maps to the
    // central widget by adding that offset.
    frame->setGeometry(20, 30, 700, 500);
    host.show();

    struct Case {
        int kind;    // index into kinds
        QSize size;
        QPoint pos;  // inside the frame
        const char* text;
    };
    const Case cases[] = {
        {0, {40, 40}, {100, 200}, "Heart"},
        {0, {30, 30}, {7, 300}, ""},
        {0, {31, 30}, {250, 60}, "An odd width tooltip text"},
        {1, {30, 30}, {600, 10}, "Close app"},
        {1, {36, 28}, {400, 100}, "Top settings"},
        {2, {30, 30}, {50, 60}, "Hide"},
    };
    for (const Case& c : cases) {
        const Kind& kind = kinds[c.kind];
        SCOPED_TRACE(std::string(kind.name) + " " + c.text);
        std::unique_ptr<PyIconButtonBase> btn(
            kind.make(host.window.get(), host.central, icon, c.text, c.size.width(),
                      c.size.height()));
        btn->setParent(frame);
        btn->move(c.pos);
        btn->show();
        QLabel* tip = btn->tooltip;

        QTest::mouseMove(btn.get(), QPoint(5, 5));
        ASSERT_TRUE(tip->isVisible());
        // px and py give the button's position in central coordinates.
        const int px = 20 + c.pos.x(), py = 30 + c.pos.y();
        const int tw = tip->width(), bw = c.size.width(), bh = c.size.height();
        // An icon button's tip is centred over the button and 40 pixels above it. For 40 x 40 at
        // (100, 200): px 120, py 230, tip y 190, tip x 140 - tw / 2. A title button's tip ends 5
        // pixels past the button's right edge and starts 6 below its bottom. For 30 x 30 at (600,
        // 10): tip x 655 - tw, tip y 46. The halves use integer division, which the odd widths of
        // 31 test.
        const QPoint expected = c.kind == 0 ? QPoint(px - tw / 2 + bw / 2, py - 40)
                                            : QPoint(px - tw + bw + 5, py + bh + 6);
        EXPECT_EQ(tip->pos(), expected);
        EXPECT_GE(tip->height(), 34);

        QTest::mouseMove(host.central, QPoint(790, 590));
        EXPECT_FALSE(tip->isVisible());
        // The tip is a child of the central widget, not of the button, so it is deleted here to
        // keep it from piling up.
        delete tip;
    }
}

TEST(IconButtonTooltip, MatchesTheWorkedExamples)
{
    kit_test::HostWindow host;
    host.show();

    // 40 x 40 icon button: top 40 above, centred over the button.
    PyIconButton icon_btn(QString(), host.window.get(), host.central, "Heart", QString(), 40, 40);
    icon_btn.setParent(host.central);
    icon_btn.move(200, 300);
    icon_btn.show();
    QTest::mouseMove(&icon_btn, QPoint(20, 20));
    QLabel* tip = icon_btn.tooltip;
    EXPECT_EQ(tip->y(), 300 - 40);
    EXPECT_LE(std::abs(tip->x() + tip->width() / 2 - (200 + 20)), 1);

    // 30 x 30 title button: top 36 below its top, right edge 5 past its own.
    PyTitleButton title_btn(host.window.get(), host.central, "Close app");
    title_btn.setParent(host.central);
    title_btn.move(500, 10);
    title_btn.show();
    QTest::mouseMove(&title_btn, QPoint(15, 15));
    QLabel* title_tip = title_btn.tooltip;
    // For a default title button: y = 10 + 36 and right edge = 500 + 30 + 5.
    EXPECT_EQ(title_tip->y(), 10 + 36);
    EXPECT_EQ(title_tip->x() + title_tip->width(), 500 + 30 + 5);
    // Moving onto the title button hid the icon button's tooltip.
    EXPECT_FALSE(tip->isVisible());
}

} // namespace
