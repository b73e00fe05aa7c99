/*
 * Declares the hand-painted left menu button. Its constructor takes the whole palette as strings
 * and stores them as QColor members, which the button's own event handlers read and update.
 */
#pragma once

#include "gui/widgets/dark_palette.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QPainter;

// A left menu button: icon in the first 50 pixels, text beside it when the
// menu is wide, active and tab-active marks, tooltip to its right.
class PyLeftMenuButton : public QPushButton {
    Q_OBJECT

public:
    // Every colour defaults to its dark_palette value. The icon arguments are plain file names
    // that the constructor resolves to paths, unlike the argument of set_icon.
    PyLeftMenuButton(QWidget* app_parent,
                     const QString& text,
                     const QString& btn_id = QString(),
                     const QString& tooltip_text = QString(),
                     int margin = 4,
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
                     const QString& icon_path = "icon_add_user.svg",
                     const QString& icon_active_menu = "active_menu.svg",
                     bool is_active = false,
                     bool is_active_tab = false,
                     bool is_toggle_active = false);

    // Both setters repaint, and clearing either mark resets the working pair to its resting
    // colours.
    void set_active(bool is_active);
    void set_active_tab(bool is_active);
    bool is_active() const { return _is_active; }
    bool is_active_tab() const { return _is_active_tab; }
    void set_active_toggle(bool is_active);
    // `icon_path` is a full path.
    void set_icon(const QString& icon_path);

    void change_style(QEvent::Type event);
    void icon_paint(QPainter& qp, const QString& image, const QRect& rect, const QColor& color);
    void icon_active(QPainter& qp, const QString& image, int width);
    void move_tooltip();

    // Because this is a QPointer, it reads as null once the host is destroyed, and the tooltip
    // checks rely on that.
    QPointer<QWidget> _app_parent;
    QString tooltip_text;
    int _margin;

    QColor _dark_one;
    QColor _dark_three;
    QColor _dark_four;
    QColor _bg_one;
    QColor _icon_color;
    QColor _icon_color_hover;
    QColor _icon_color_pressed;
    QColor _icon_color_active;
    QColor _context_color;
    QColor _text_foreground;
    QColor _text_active;

    // Full paths in the SVG icon folder.
    QString _icon_path;
    QString _icon_active_menu;

    // All three default to false and may be set together; paintEvent decides which one shows.
    bool _is_active;
    bool _is_active_tab;
    bool _is_toggle_active;

    // Current body colour and icon tint of a button with no mark.
    QColor _set_bg_color;
    QColor _set_icon_color;

    // Belongs to `app_parent`.
    QPointer<QLabel> tooltip;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
