/*
 * Builds the window's title bar: a logo, a title label and dividers, a row for extra menu buttons,
 * and, in custom mode, minimize, maximize/restore and close buttons that act on _parent. setup_ui
 * must run first, because the constructor then styles and places the widgets it creates. Drags and
 * double-clicks on the logo, title and dividers pass through eventFilter to moveWindow and
 * maximize_restore. Those reach the window's margins, style and drag anchor through the optional
 * TitleBarHost interface.
 */
#include "gui/widgets/py_title_bar/py_title_bar.h"

#include <QCursor>
#include <QLayout>
#include <QMouseEvent>
#include <QSvgWidget>

#include "gui/core/functions.h"
#include "gui/widgets/py_title_bar/title_bar_host.h"

// The arguments are stored before setup_ui runs so that the child buttons it creates can read
// them.
PyTitleBar::PyTitleBar(QWidget* parent, QWidget* app_parent, const QString& logo_image,
                       int logo_width, const QString& dark_one, const QString& bg_color,
                       const QString& div_color, const QString& btn_bg_color,
                       const QString& btn_bg_color_hover, const QString& btn_bg_color_pressed,
                       const QString& icon_color, const QString& icon_color_hover,
                       const QString& icon_color_pressed, const QString& icon_color_active,
                       const QString& context_color, const QString& text_foreground, int radius,
                       const QString& font_family, int title_size, bool is_custom_title_bar)
    : QWidget(parent)
    , _parent(parent)
    , _app_parent(app_parent)
    , _logo_image(logo_image)
    , _logo_width(logo_width)
    , _dark_one(dark_one)
    , _bg_color(bg_color)
    , _div_color(div_color)
    , _btn_bg_color(btn_bg_color)
    , _btn_bg_color_hover(btn_bg_color_hover)
    , _btn_bg_color_pressed(btn_bg_color_pressed)
    , _icon_color(icon_color)
    , _icon_color_hover(icon_color_hover)
    , _icon_color_pressed(icon_color_pressed)
    , _icon_color_active(icon_color_active)
    , _context_color(context_color)
    , _text_foreground(text_foreground)
    , _radius(radius)
    , _font_family(font_family)
    , _title_size(title_size)
    , _is_custom_title_bar(is_custom_title_bar)
{
    setup_ui();

    bg->setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: %2px;").arg(bg_color).arg(radius));
    top_logo->setMinimumWidth(logo_width);
    top_logo->setMaximumWidth(logo_width);

    // Filters are installed only in custom mode; with the system frame, the logo and title neither
    // drag the window nor maximize it.
    if (is_custom_title_bar) {
        for (QWidget* w : {static_cast<QWidget*>(top_logo), static_cast<QWidget*>(div_1),
                           static_cast<QWidget*>(title_label), static_cast<QWidget*>(div_2),
                           static_cast<QWidget*>(div_3)})
            w->installEventFilter(this);
    }

    bg_layout->addWidget(top_logo);
    bg_layout->addWidget(div_1);
    bg_layout->addWidget(title_label);
    bg_layout->addWidget(div_2);

    // The window actions fire on release and do nothing while _parent is null.
    connect(minimize_button, &QPushButton::released, this, [this] {
        if (_parent)
            _parent->showMinimized();
    });
    connect(maximize_restore_button, &QPushButton::released, this,
            &PyTitleBar::maximize_restore);
    connect(close_button, &QPushButton::released, this, [this] {
        if (_parent)
            _parent->close();
    });

    bg_layout->addLayout(custom_buttons_layout);
    if (is_custom_title_bar) {
        bg_layout->addWidget(minimize_button);
        bg_layout->addWidget(maximize_restore_button);
        bg_layout->addWidget(close_button);
    } else {
        // Built all the same; kept as hidden children so they are not lost.
        for (PyTitleButton* b : {minimize_button, maximize_restore_button, close_button}) {
            b->setParent(this);
            b->hide();
        }
    }
}

// Creates every child and layout but places only bg. Widgets made here without a parent are
// adopted when the constructor adds them to bg_layout, and custom_buttons_layout is adopted when
// it is added as a nested layout.
void PyTitleBar::setup_ui()
{
    title_bar_layout = new QVBoxLayout(this);
    title_bar_layout->setContentsMargins(0, 0, 0, 0);

    bg = new QFrame();

    bg_layout = new QHBoxLayout(bg);
    bg_layout->setContentsMargins(10, 0, 5, 0);
    bg_layout->setSpacing(0);

    div_1 = new py_title_bar::PyDiv(_div_color);
    div_2 = new py_title_bar::PyDiv(_div_color);
    // Placed only after menu buttons exist; until then a hidden child.
    div_3 = new py_title_bar::PyDiv(_div_color);
    // It is reparented by hand because no layout holds it yet.
    div_3->setParent(this);
    div_3->hide();

    top_logo = new QLabel();
    top_logo_layout = new QVBoxLayout(top_logo);
    top_logo_layout->setContentsMargins(0, 0, 0, 0);
    logo_svg = new QSvgWidget();
    logo_svg->load(Functions::set_svg_image(_logo_image));
    top_logo_layout->addWidget(logo_svg, 0, Qt::AlignCenter);

    title_label = new QLabel();
    title_label->setAlignment(Qt::AlignVCenter);
    title_label->setStyleSheet(
        QStringLiteral("font: %1pt \"%2\"").arg(_title_size).arg(_font_family));

    custom_buttons_layout = new QHBoxLayout();
    custom_buttons_layout->setContentsMargins(0, 0, 0, 0);
    custom_buttons_layout->setSpacing(3);

    minimize_button = new PyTitleButton(
        _parent, _app_parent, "Minimize app", QString(), 30, 30, 6, _btn_bg_color,
        _btn_bg_color_hover, _btn_bg_color_pressed, _icon_color, _icon_color_hover,
        _icon_color_pressed, _icon_color_active, Functions::set_svg_icon("icon_minimize.svg"),
        _dark_one, _context_color, _text_foreground);

    maximize_restore_button = new PyTitleButton(
        _parent, _app_parent, "Maximize app", QString(), 30, 30, 6, _btn_bg_color,
        _btn_bg_color_hover, _btn_bg_color_pressed, _icon_color, _icon_color_hover,
        _icon_color_pressed, _icon_color_active, Functions::set_svg_icon("icon_maximize.svg"),
        _dark_one, _context_color, _text_foreground);

    // Unlike the other two, the close button receives _context_color where they pass
    // _btn_bg_color_pressed, and _icon_color_active where they pass _icon_color_pressed.
    close_button = new PyTitleButton(
        _parent, _app_parent, "Close app", QString(), 30, 30, 6, _btn_bg_color,
        _btn_bg_color_hover, _context_color, _icon_color, _icon_color_hover,
        _icon_color_active, _icon_color_active, Functions::set_svg_icon("icon_close.svg"),
        _dark_one, _context_color, _text_foreground);

    title_bar_layout->addWidget(bg);
}

// An empty list changes nothing, not even the divider. Each button is wired to btn_clicked and
// btn_released, and menu is left pointing at the last one added. In custom mode, div_3 follows the
// buttons, ahead of the window buttons.
void PyTitleBar::add_menus(const QList<MenuEntry>& parameters)
{
    if (parameters.isEmpty())
        return;
    for (const MenuEntry& parameter : parameters) {
        auto* menu_btn = new PyTitleButton(
            _parent, _app_parent, parameter.btn_tooltip, parameter.btn_id, 30, 30, 8,
            _bg_color, _btn_bg_color_hover, _btn_bg_color_pressed, _icon_color,
            _icon_color_active, _icon_color_pressed, _icon_color_active,
            Functions::set_svg_icon(parameter.btn_icon), _dark_one, _context_color,
            _text_foreground, parameter.is_active);
        connect(menu_btn, &QPushButton::clicked, this, &PyTitleBar::btn_clicked);
        connect(menu_btn, &QPushButton::released, this, &PyTitleBar::btn_released);
        custom_buttons_layout->addWidget(menu_btn);
        menu = menu_btn;
    }
    if (_is_custom_title_bar) {
        custom_buttons_layout->addWidget(div_3);
        div_3->show();
    }
}

// When reached through a signal, sender() identifies the menu button. Without a QPushButton
// sender, menu, the last button added, is reported instead.
void PyTitleBar::btn_clicked()
{
    auto* btn = qobject_cast<QPushButton*>(sender());
    emit clicked(btn ? btn : menu);
}

void PyTitleBar::btn_released()
{
    auto* btn = qobject_cast<QPushButton*>(sender());
    emit released(btn ? btn : menu);
}

void PyTitleBar::set_title(const QString& title)
{
    title_label->setText(title);
}

// Returns null when the parent does not implement TitleBarHost, and every caller checks for that.
TitleBarHost* PyTitleBar::host() const
{
    return dynamic_cast<TitleBarHost*>(_parent);
}

void PyTitleBar::maximize_restore()
{
    if (!_parent)
        return;
    // The window's own state decides, so a window maximised by other means
    // is restored by the next toggle.
    const bool maximizing = !_parent->isMaximized();
    if (maximizing)
        _parent->showMaximized();
    else
        _parent->showNormal();

    // The rounded, shadowed frame needs its transparent band only when normal.
    TitleBarHost* h = host();
    // A maximized window gets zero content margins and set_window_style(0, 0); a normal one gets
    // 10-pixel margins and (10, 2). The button icon shows the action the next toggle will take.
    if (maximizing) {
        if (h) {
            if (QLayout* layout = h->central_widget_layout())
                layout->setContentsMargins(0, 0, 0, 0);
            h->set_window_style(0, 0);
        }
        maximize_restore_button->set_icon(Functions::set_svg_icon("icon_restore.svg"));
    } else {
        if (h) {
            if (QLayout* layout = h->central_widget_layout())
                layout->setContentsMargins(10, 10, 10, 10);
            h->set_window_style(10, 2);
        }
        maximize_restore_button->set_icon(Functions::set_svg_icon("icon_maximize.svg"));
    }
}

void PyTitleBar::moveWindow(QMouseEvent* event)
{
    if (!_parent)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // Dragging a maximized window first restores it. It then keeps the window's x and sets y to
    // the event's global y minus the cursor's current y, which is 0 when both read 100.
    if (_parent->isMaximized()) {
        maximize_restore();
        const int curso_x = _parent->pos().x();
        const int curso_y = global.y() - QCursor::pos().y();
        _parent->move(curso_x, curso_y);
    }
    // The window moves only while the left button alone is held. It moves by the distance from the
    // host's stored drag_pos, then the new point is stored, so each move adds only its own step: a
    // window at (200,100) with drag_pos (300,120) and the cursor at (310,125) goes to (210,105).
    // Without a host, nothing moves.
    if (event->buttons() == Qt::LeftButton) {
        if (TitleBarHost* h = host()) {
            _parent->move(_parent->pos() + global - h->drag_pos());
            h->set_drag_pos(global);
        }
        event->accept();
    }
}

// Every mouse move on a filtered widget is consumed, whether or not a button is held.
// Double-clicks toggle the window everywhere except on div_3.
bool PyTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // Installed only with the custom title bar, on the logo, title and dividers.
    if (event->type() == QEvent::MouseMove) {
        moveWindow(static_cast<QMouseEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched != div_3) {
        maximize_restore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
