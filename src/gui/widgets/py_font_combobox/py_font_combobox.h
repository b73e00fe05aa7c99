/*
 * Declares a font-family chooser whose colours default to the dark palette and can be replaced
 * later.
 */
#pragma once

#include "gui/widgets/dark_palette.h"

#include <QFontComboBox>
#include <QString>

// Font family chooser styled like Pycombobox.
class PyFontcombobox : public QFontComboBox {
    Q_OBJECT
public:
    explicit PyFontcombobox(const QString& color = dark_palette::text_foreground,
                            const QString& bg = dark_palette::dark_one,
                            const QString& icon_color = dark_palette::icon_color,
                            const QString& bg_color = dark_palette::bg_one);

    // Replaces the whole style sheet, so all four colours must be passed on every call.
    void set_stylesheet(const QString& color, const QString& bg,
                        const QString& icon_color, const QString& bg_color);
};
