/*
 * Declares the window's title bar widget. It keeps every colour, size and font it was given in the
 * underscored fields. It also holds pointers to its child widgets: the background frame and its
 * layouts, the logo, the title label, three dividers and the window buttons. add_menus adds menu
 * buttons from MenuEntry values, and the clicked and released signals pass on what happens to
 * them. Mouse events reach the bar through eventFilter, which together with moveWindow serves
 * dragging and double-click, and host() gives the main window's TitleBarHost side when there is
 * one.
 */
#pragma once

#include "gui/widgets/dark_palette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/widgets/py_title_bar/py_div.h"
#include "gui/widgets/py_title_bar/py_title_button.h"

class QSvgWidget;
class TitleBarHost;

// The window's own title bar: logo, title, menu buttons and, with the
// custom title bar, the window buttons, drag and double-click.
class PyTitleBar : public QWidget {
    Q_OBJECT

public:
    // One title bar menu button.
    struct MenuEntry {
        QString btn_icon;    // file name in the SVG icon folder
        QString btn_id;      // object name
        QString btn_tooltip;
        bool is_active = false;
    };

    // Every colour argument defaults to a dark_palette entry, so a caller passes only what differs
    // from the dark theme; is_custom_title_bar defaults to true.
    PyTitleBar(QWidget* parent,
               QWidget* app_parent,
               const QString& logo_image = "logo_top_100x22.svg",
               int logo_width = 100,
               const QString& dark_one = dark_palette::dark_one,
               const QString& bg_color = dark_palette::bg_two,
               const QString& div_color = dark_palette::bg_three,
               const QString& btn_bg_color = dark_palette::bg_two,
               const QString& btn_bg_color_hover = dark_palette::bg_three,
               const QString& btn_bg_color_pressed = dark_palette::bg_one,
               const QString& icon_color = dark_palette::icon_color,
               const QString& icon_color_hover = dark_palette::icon_hover,
               const QString& icon_color_pressed = dark_palette::icon_pressed,
               const QString& icon_color_active = dark_palette::icon_active,
               const QString& context_color = dark_palette::context_hover,
               const QString& text_foreground = dark_palette::text_foreground,
               int radius = 8,
               const QString& font_family = "Segoe UI",
               int title_size = 10,
               bool is_custom_title_bar = true);

    void add_menus(const QList<MenuEntry>& parameters = {});
    void set_title(const QString& title);
    void maximize_restore();

    // The window the bar moves, minimises, maximises and closes.
    QWidget* _parent = nullptr;
    QWidget* _app_parent = nullptr;

    QString _logo_image;
    int _logo_width;
    QString _dark_one;
    QString _bg_color;
    QString _div_color;
    QString _btn_bg_color;
    QString _btn_bg_color_hover;
    QString _btn_bg_color_pressed;
    QString _icon_color;
    QString _icon_color_hover;
    QString _icon_color_pressed;
    QString _icon_color_active;
    QString _context_color;
    QString _text_foreground;
    int _radius;
    QString _font_family;
    int _title_size;
    bool _is_custom_title_bar;

    QVBoxLayout* title_bar_layout = nullptr;
    QFrame* bg = nullptr;
    QHBoxLayout* bg_layout = nullptr;
    QLabel* top_logo = nullptr;
    QVBoxLayout* top_logo_layout = nullptr;
    QSvgWidget* logo_svg = nullptr;
    QLabel* title_label = nullptr;
    py_title_bar::PyDiv* div_1 = nullptr;
    py_title_bar::PyDiv* div_2 = nullptr;
    py_title_bar::PyDiv* div_3 = nullptr;
    QHBoxLayout* custom_buttons_layout = nullptr;
    PyTitleButton* minimize_button = nullptr;
    PyTitleButton* maximize_restore_button = nullptr;
    PyTitleButton* close_button = nullptr;
    // The menu button add_menus created last.
    PyTitleButton* menu = nullptr;

signals:
    // Relayed press and release of a menu button; `btn` is the button pressed.
    void clicked(QPushButton* btn);
    void released(QPushButton* btn);

public slots:
    void btn_clicked();
    void btn_released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup_ui();
    void moveWindow(QMouseEvent* event);
    // Comes from casting `_parent`, so a plain parent widget yields none. The bar then still
    // minimises, maximises and closes, but has no drag memory or chrome changes.
    TitleBarHost* host() const;
};
