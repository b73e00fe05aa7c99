#pragma once

#include "gui/widgets/py_icon_button/icon_button_base.h"

// A title bar button: the window buttons, the bar's menu buttons and the left
// column's close button. Its tooltip hangs 6 pixels below it, right edge 5
// pixels past the button's.
class PyTitleButton : public PyIconButtonBase {
    Q_OBJECT

public:
    // How the button shows its active flag: the title bar's fill with the
    // context colour and tint the icon in the active colour; the left
    // column's keeps the pressed body and tints the icon in the context colour.
    enum class ActiveLook { ContextBody, PressedBody };

    PyTitleButton(QWidget* parent,
                  QWidget* app_parent = nullptr,
                  const QString& tooltip_text = QString(),
                  const QString& btn_id = QString(),
                  int width = icon_button_defaults::width,
                  int height = icon_button_defaults::height,
                  int radius = icon_button_defaults::radius,
                  const QString& bg_color = icon_button_defaults::bg_color,
                  const QString& bg_color_hover = icon_button_defaults::bg_color_hover,
                  const QString& bg_color_pressed = icon_button_defaults::bg_color_pressed,
                  const QString& icon_color = icon_button_defaults::icon_color,
                  const QString& icon_color_hover = icon_button_defaults::icon_color_hover,
                  const QString& icon_color_pressed = icon_button_defaults::icon_color_pressed,
                  const QString& icon_color_active = icon_button_defaults::icon_color_active,
                  const QString& icon_path = "no_icon.svg",
                  const QString& dark_one = icon_button_defaults::dark_one,
                  const QString& context_color = icon_button_defaults::context_color,
                  const QString& text_foreground = icon_button_defaults::text_foreground,
                  bool is_active = false,
                  ActiveLook active_look = ActiveLook::ContextBody);

    void move_tooltip() override;

    const ActiveLook active_look;

protected:
    QColor active_bg_color() const override;
    QColor active_icon_color() const override;
};
