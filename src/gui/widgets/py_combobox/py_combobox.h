#pragma once

#include "gui/widgets/dark_palette.h"

#include <QComboBox>
#include <QString>

// The template shared by Pycombobox and PyFontcombobox, filled with the
// closed box's text and background and the drop-down list's text and background.
QString build_combobox_stylesheet(const QString& color, const QString& bg,
                                  const QString& icon_color, const QString& bg_color);

class Pycombobox : public QComboBox {
    Q_OBJECT
public:
    explicit Pycombobox(const QString& color = dark_palette::text_foreground,
                        const QString& bg = dark_palette::dark_one,
                        const QString& icon_color = dark_palette::icon_color,
                        const QString& bg_color = dark_palette::bg_one);

    void set_stylesheet(const QString& color, const QString& bg,
                        const QString& icon_color, const QString& bg_color);
};
