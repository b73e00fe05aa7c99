#pragma once

#include "gui/widgets/py_icon_button/icon_button_base.h"

// A title bar button: the window buttons and the bar's menu buttons. Its
// tooltip hangs 6 pixels below it, right edge 5 pixels past the button's.
class PyTitleButton : public PyIconButtonBase {
    Q_OBJECT

public:
    PyTitleButton(QWidget* parent,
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
};
