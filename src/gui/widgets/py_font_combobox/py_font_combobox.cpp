/*
 * Applies the shared combo box style sheet to a font chooser, both at construction and whenever
 * set_stylesheet is called with new colours.
 */
#include "gui/widgets/py_font_combobox/py_font_combobox.h"

#include "gui/widgets/py_combobox/py_combobox.h"

PyFontcombobox::PyFontcombobox(const QString& color, const QString& bg,
                               const QString& icon_color, const QString& bg_color)
{
    set_stylesheet(color, bg, icon_color, bg_color);
}

void PyFontcombobox::set_stylesheet(const QString& color, const QString& bg,
                                    const QString& icon_color, const QString& bg_color)
{
    setStyleSheet(build_combobox_stylesheet(color, bg, icon_color, bg_color));
}
