/*
 * Builds the collapsible left menu: a rounded background holding a top area (toggle, divider, top
 * entries) pushed up and a bottom area (divider, bottom entries) pushed down. add_menus creates
 * one PyLeftMenuButton per entry and routes its clicked and released signals through btn_clicked
 * and btn_released, which re-emit them with the sending button. toggle_animation animates the
 * container's minimum width between the two widths and swaps the toggle's icon and active state.
 * The select and deselect methods walk the PyLeftMenuButton descendants and set their state by
 * object name.
 */
#include "gui/widgets/py_left_menu/py_left_menu.h"

#include <QEasingCurve>

#include "gui/core/functions.h"

PyLeftMenu::PyLeftMenu(QWidget* parent, QWidget* app_parent, const QString& dark_one,
                       const QString& dark_three, const QString& dark_four,
                       const QString& bg_one, const QString& icon_color,
                       const QString& icon_color_hover, const QString& icon_color_pressed,
                       const QString& icon_color_active, const QString& context_color,
                       const QString& text_foreground, const QString& text_active,
                       int duration_time, int radius, int minimum_width, int maximum_width,
                       const QString& icon_path, const QString& icon_path_close,
                       const QString& toggle_text, const QString& toggle_tooltip)
    : QWidget(parent)
    , _parent(parent)
    , _app_parent(app_parent)
    , _dark_one(dark_one)
    , _dark_three(dark_three)
    , _dark_four(dark_four)
    , _bg_one(bg_one)
    , _icon_color(icon_color)
    , _icon_color_hover(icon_color_hover)
    , _icon_color_pressed(icon_color_pressed)
    , _icon_color_active(icon_color_active)
    , _context_color(context_color)
    , _text_foreground(text_foreground)
    , _text_active(text_active)
    , _duration_time(duration_time)
    , _radius(radius)
    , _minimum_width(minimum_width)
    , _maximum_width(maximum_width)
    , _icon_path(Functions::set_svg_icon(icon_path))
    , _icon_path_close(Functions::set_svg_icon(icon_path_close))
{
    // Builds bg and the layouts first; the stylesheet and the addWidget calls below need them.
    setup_ui();
    bg->setStyleSheet(QStringLiteral("background: %1; border-radius: %2;").arg(dark_one).arg(radius));

    // The toggle button: same colours as the menu buttons, no object name.
    toggle_button = new PyLeftMenuButton(
        app_parent, toggle_text, QString(), toggle_tooltip, 4, dark_one, dark_three, dark_four,
        bg_one, icon_color, icon_color_active, icon_color_pressed, icon_color_active,
        context_color, text_foreground, text_active, icon_path);
    // Connected only to toggle_animation here, not relayed through btn_clicked.
    connect(toggle_button, &QPushButton::clicked, this, &PyLeftMenu::toggle_animation);

    div_top = new py_left_menu::PyDiv(dark_four);
    div_bottom = new py_left_menu::PyDiv(dark_four);
    // Stays hidden until add_menus puts an entry in the bottom area, so a menu with only top
    // entries shows no bottom divider.
    div_bottom->hide();

    // The toggle and its divider go in first, so entries add_menus adds to the top area appear
    // below them.
    top_layout->addWidget(toggle_button);
    top_layout->addWidget(div_top);
    bottom_layout->addWidget(div_bottom);
}

void PyLeftMenu::setup_ui()
{
    left_menu_layout = new QVBoxLayout(this);
    left_menu_layout->setContentsMargins(0, 0, 0, 0);

    bg = new QFrame();

    top_frame = new QFrame();
    bottom_frame = new QFrame();

    _layout = new QVBoxLayout(bg);
    _layout->setContentsMargins(0, 0, 0, 0);

    top_layout = new QVBoxLayout(top_frame);
    top_layout->setContentsMargins(0, 0, 0, 0);
    top_layout->setSpacing(1);

    bottom_layout = new QVBoxLayout(bottom_frame);
    bottom_layout->setContentsMargins(0, 0, 0, 8);
    bottom_layout->setSpacing(1);

    // Top and bottom alignment push the two areas to opposite ends of bg.
    _layout->addWidget(top_frame, 0, Qt::AlignTop);
    _layout->addWidget(bottom_frame, 0, Qt::AlignBottom);

    left_menu_layout->addWidget(bg);
}

void PyLeftMenu::add_menus(const QList<MenuEntry>& parameters)
{
    for (const MenuEntry& parameter : parameters) {
        // Nothing checks btn_id for duplicates; the select methods then match every button sharing
        // that name.
        auto* menu_btn = new PyLeftMenuButton(
            _app_parent, parameter.btn_text, parameter.btn_id, parameter.btn_tooltip, 4,
            _dark_one, _dark_three, _dark_four, _bg_one, _icon_color, _icon_color_active,
            _icon_color_pressed, _icon_color_active, _context_color, _text_foreground,
            _text_active, parameter.btn_icon, "active_menu.svg", parameter.is_active);
        connect(menu_btn, &QPushButton::clicked, this, &PyLeftMenu::btn_clicked);
        connect(menu_btn, &QPushButton::released, this, &PyLeftMenu::btn_released);

        if (parameter.show_top) {
            top_layout->addWidget(menu_btn);
        } else {
            div_bottom->show();
            bottom_layout->addWidget(menu_btn);
        }
        // After the loop menu is the last button created; an empty list leaves it as it was.
        menu = menu_btn;
    }
}

void PyLeftMenu::btn_clicked()
{
    auto* btn = qobject_cast<QPushButton*>(sender());
    // sender() is a QPushButton when a menu button's signal runs this slot; otherwise, as on a
    // direct call, the last created button is sent.
    emit clicked(btn ? btn : menu);
}

void PyLeftMenu::btn_released()
{
    auto* btn = qobject_cast<QPushButton*>(sender());
    emit released(btn ? btn : menu);
}

void PyLeftMenu::toggle_animation()
{
    // A click during an animation stops the running one and starts anew from the current width;
    // deleteLater frees it, and the QPointer clears once it is gone.
    if (animation) {
        animation->stop();
        animation->deleteLater();
    }
    // Without a container nothing is animated, and the toggle keeps its icon and state.
    if (!_parent)
        return;

    animation = new QPropertyAnimation(_parent, "minimumWidth", this);
    // The menu's own width decides, not the container's.
    const int w = width();
    animation->setStartValue(w);
    // Only an exact match counts as collapsed: with widths 50 and 240, width 50 animates to 240,
    // while 240 or a width caught mid-animation, say 120, goes back to 50.
    if (w == _minimum_width) {
        animation->setEndValue(_maximum_width);
        toggle_button->set_active_toggle(true);
        toggle_button->set_icon(_icon_path_close);
    } else {
        animation->setEndValue(_minimum_width);
        toggle_button->set_active_toggle(false);
        toggle_button->set_icon(_icon_path);
    }
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setDuration(_duration_time);
    animation->start();
}

void PyLeftMenu::select_only_one(const QString& widget)
{
    // findChildren searches recursively, so buttons in both the top and bottom frames are reached,
    // the toggle among them.
    for (PyLeftMenuButton* btn : findChildren<PyLeftMenuButton*>())
        btn->set_active(btn->objectName() == widget);
}

void PyLeftMenu::select_only_one_tab(const QString& widget)
{
    // Same walk as select_only_one, but through set_active_tab.
    for (PyLeftMenuButton* btn : findChildren<PyLeftMenuButton*>())
        btn->set_active_tab(btn->objectName() == widget);
}

void PyLeftMenu::deselect_all()
{
    for (PyLeftMenuButton* btn : findChildren<PyLeftMenuButton*>())
        btn->set_active(false);
}

void PyLeftMenu::deselect_all_tab()
{
    for (PyLeftMenuButton* btn : findChildren<PyLeftMenuButton*>())
        btn->set_active_tab(false);
}
