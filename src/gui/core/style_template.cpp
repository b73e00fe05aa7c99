/*
 * Pairs apply in order, so a later pair also fills placeholders an earlier value inserted.
 */
#include "gui/core/style_template.h"

QString fill_style_template(QString style_template, const StyleValues& values)
{
    for (const auto& [name, value] : values)
        style_template.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return style_template;
}
