/*
 * Declares PyIconButton, whose constructor takes the icon path first, every colour with a default
 * from icon_button_defaults, and a top_margin for placing the tooltip, and which overrides
 * move_tooltip.
 */
#pragma once

#include "gui/widgets/py_icon_button/icon_button_base.h"

// Free-standing icon button; its tooltip is centred above it.
class PyIconButton : public PyIconButtonBase {
    Q_OBJECT

public:
    // Everything goes to the base except dark_one, text_foreground and top_margin, which only
    // shape the tooltip pill; icon_path reaches the base after the icon colours. With app_parent
    // left null no tooltip is created.
    explicit PyIconButton(const QString& icon_path = QString(),
                          QWidget* parent = nullptr,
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
                          const QString& dark_one = icon_button_defaults::dark_one,
                          const QString& text_foreground = icon_button_defaults::text_foreground,
                          const QString& context_color = icon_button_defaults::context_color,
                          int top_margin = 40,
                          bool is_active = false);

    // With the default top_margin of 40, the pill's top sits 40 pixels above the button's top.
    void move_tooltip() override;
};
