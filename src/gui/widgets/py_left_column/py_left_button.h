#pragma once

#include "gui/widgets/py_icon_button/icon_button_base.h"

// The left column's close button. Placed like a title bar button; when
// active it darkens to the pressed background and tints its icon in the
// context colour.
class PyLeftButton : public PyIconButtonBase {
    Q_OBJECT

public:
    PyLeftButton(QWidget* parent,
                 QWidget* app_parent = nullptr,
                 const QString& tooltip_text = QString(),
                 const QString& btn_id = QString(),
                 int width = 30,
                 int height = 30,
                 int radius = 8,
                 const QString& bg_color = "#343b48",
                 const QString& bg_color_hover = "#3c4454",
                 const QString& bg_color_pressed = "#2c313c",
                 const QString& icon_color = "#c3ccdf",
                 const QString& icon_color_hover = "#dce1ec",
                 const QString& icon_color_pressed = "#edf0f5",
                 const QString& icon_color_active = "#f5f6f9",
                 const QString& icon_path = "no_icon.svg",
                 const QString& dark_one = "#1b1e23",
                 const QString& context_color = "#568af2",
                 const QString& text_foreground = "#8a95aa",
                 bool is_active = false);

    void move_tooltip() override;

protected:
    QColor active_bg_color() const override { return bg_color_pressed; }
    QColor active_icon_color() const override { return context_color; }
};
