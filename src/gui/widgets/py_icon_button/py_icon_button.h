#pragma once

#include "gui/widgets/py_icon_button/icon_button_base.h"

// Free-standing icon button; its tooltip is centred above it.
class PyIconButton : public PyIconButtonBase {
    Q_OBJECT

public:
    explicit PyIconButton(const QString& icon_path = QString(),
                          QWidget* parent = nullptr,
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
                          const QString& dark_one = "#1b1e23",
                          const QString& text_foreground = "#8a95aa",
                          const QString& context_color = "#568af2",
                          int top_margin = 40,
                          bool is_active = false);

    void move_tooltip() override;
};
