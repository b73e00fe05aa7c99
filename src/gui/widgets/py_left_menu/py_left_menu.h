/*
 * Declares the left menu, its MenuEntry record and its state: palette colours with defaults from
 * dark_palette, animation duration, the collapsed and expanded widths, the toggle's two icon paths
 * and pointers to the widgets the constructor builds. Outside code fills it with add_menus, hears
 * navigation through clicked and released, and sets selection by object name.
 */
#pragma once

#include "gui/widgets/dark_palette.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/widgets/py_left_menu/py_div.h"
#include "gui/widgets/py_left_menu/py_left_menu_button.h"

// The collapsible strip of navigation buttons at the window's left edge.
class PyLeftMenu : public QWidget {
    Q_OBJECT

public:
    // One menu button.
    struct MenuEntry {
        QString btn_icon;    // file name in the SVG icon folder
        QString btn_id;      // object name
        QString btn_text;
        QString btn_tooltip;
        bool show_top = true;    // top area, else bottom area
        // Handed to the new button; the menu itself keeps no record of it.
        bool is_active = false;
    };

    explicit PyLeftMenu(QWidget* parent = nullptr,
                        QWidget* app_parent = nullptr,
                        const QString& dark_one = dark_palette::dark_one,
                        const QString& dark_three = dark_palette::dark_three,
                        const QString& dark_four = dark_palette::dark_four,
                        const QString& bg_one = dark_palette::bg_one,
                        const QString& icon_color = dark_palette::icon_color,
                        const QString& icon_color_hover = dark_palette::icon_hover,
                        const QString& icon_color_pressed = dark_palette::icon_pressed,
                        const QString& icon_color_active = dark_palette::icon_active,
                        const QString& context_color = dark_palette::context_color,
                        const QString& text_foreground = dark_palette::text_foreground,
                        const QString& text_active = dark_palette::text_active,
                        int duration_time = 500,
                        int radius = 8,
                        int minimum_width = 50,
                        int maximum_width = 240,
                        const QString& icon_path = "icon_menu.svg",
                        const QString& icon_path_close = "icon_menu_close.svg",
                        const QString& toggle_text = "Hide Menu",
                        const QString& toggle_tooltip = "Show menu");

    // Can be called more than once; each call appends buttons, and an empty list adds none.
    void add_menus(const QList<MenuEntry>& parameters = {});

    void toggle_animation();
    // `widget` is an object name: matching buttons become active and all others inactive, so a
    // name that matches none deactivates every button.
    void select_only_one(const QString& widget);
    void select_only_one_tab(const QString& widget);
    void deselect_all();
    void deselect_all_tab();

    // The container whose minimum width the toggle animates.
    QPointer<QWidget> _parent;
    // Handed to every button add_menus and the constructor create; becomes null if that widget is
    // destroyed.
    QPointer<QWidget> _app_parent;

    QString _dark_one;
    QString _dark_three;
    QString _dark_four;
    QString _bg_one;
    QString _icon_color;
    QString _icon_color_hover;
    QString _icon_color_pressed;
    QString _icon_color_active;
    QString _context_color;
    QString _text_foreground;
    QString _text_active;
    // Milliseconds, as given to QPropertyAnimation::setDuration.
    int _duration_time;
    int _radius;
    // The toggle expands only when the menu's width equals this exactly.
    int _minimum_width;
    int _maximum_width;
    // Full paths of the toggle's two icons.
    QString _icon_path;
    QString _icon_path_close;

    QVBoxLayout* left_menu_layout = nullptr;
    QFrame* bg = nullptr;
    QVBoxLayout* _layout = nullptr;
    QFrame* top_frame = nullptr;
    QFrame* bottom_frame = nullptr;
    QVBoxLayout* top_layout = nullptr;
    QVBoxLayout* bottom_layout = nullptr;
    PyLeftMenuButton* toggle_button = nullptr;
    py_left_menu::PyDiv* div_top = nullptr;
    py_left_menu::PyDiv* div_bottom = nullptr;
    // Parented to the menu; the QPointer turns null once a replaced animation is deleted.
    QPointer<QPropertyAnimation> animation;
    // The menu button add_menus created last.
    PyLeftMenuButton* menu = nullptr;

signals:
    // Relayed press and release of a menu button; `btn` is the button pressed.
    void clicked(QPushButton* btn);
    void released(QPushButton* btn);

public slots:
    // Connected by add_menus to each button it creates, for clicked and released respectively.
    void btn_clicked();
    void btn_released();

private:
    void setup_ui();
};
