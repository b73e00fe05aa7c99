/*
 * Themes a QTableWidget by filling the shared template from table_widget_style with eleven values
 * and installing the result. The constructor only forwards its arguments to set_stylesheet, which
 * can be called again to restyle the whole table.
 */
#include "gui/widgets/py_table_widget/py_table_widget.h"

#include "gui/core/style_template.h"
#include "gui/widgets/py_table_widget/style.h"

PyTableWidget::PyTableWidget(int radius, const QString& color, const QString& bg_color,
                             const QString& selection_color,
                             const QString& header_horizontal_color,
                             const QString& header_vertical_color,
                             const QString& bottom_line_color, const QString& grid_line_color,
                             const QString& scroll_bar_bg_color,
                             const QString& scroll_bar_btn_color, const QString& context_color)
{
    // The forwarding call places selection_color after the two header colours, which is the order
    // set_stylesheet expects.
    set_stylesheet(radius, color, bg_color, header_horizontal_color, header_vertical_color,
                   selection_color, bottom_line_color, grid_line_color, scroll_bar_bg_color,
                   scroll_bar_btn_color, context_color);
}

void PyTableWidget::set_stylesheet(int radius, const QString& color, const QString& bg_color,
                                   const QString& header_horizontal_color,
                                   const QString& header_vertical_color,
                                   const QString& selection_color,
                                   const QString& bottom_line_color,
                                   const QString& grid_line_color,
                                   const QString& scroll_bar_bg_color,
                                   const QString& scroll_bar_btn_color,
                                   const QString& context_color)
{
    // Each key names a {key} placeholder in the template. radius is the only number; it is
    // converted to digits and used for both the table corners and the corner button's top-left
    // rounding.
    setStyleSheet(fill_style_template(table_widget_style(),
                                      {{"radius", QString::number(radius)},
                                       {"color", color},
                                       {"bg_color", bg_color},
                                       {"header_horizontal_color", header_horizontal_color},
                                       {"header_vertical_color", header_vertical_color},
                                       {"selection_color", selection_color},
                                       {"bottom_line_color", bottom_line_color},
                                       {"grid_line_color", grid_line_color},
                                       {"scroll_bar_bg_color", scroll_bar_bg_color},
                                       {"scroll_bar_btn_color", scroll_bar_btn_color},
                                       {"context_color", context_color}}));
}
