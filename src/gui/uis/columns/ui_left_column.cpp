/*
 * Fills the left column: three button slots on the first menu and one on the second, with the
 * first menu shown, then the labels' texts for the side "Left".
 */
#include "gui/uis/columns/ui_left_column.h"

void Ui_LeftColumn::setupUi(QWidget* LeftColumn)
{
    build(LeftColumn, "LeftColumn",
          {{"btn_1_widget", &btn_1_widget, &btn_1_layout},
           {"btn_2_widget", &btn_2_widget, &btn_2_layout},
           {"btn_3_widget", &btn_3_widget, &btn_3_layout}},
          {{"btn_4_widget", &btn_4_widget, &btn_4_layout}}, 0);
    retranslateUi(LeftColumn);
}

void Ui_LeftColumn::retranslateUi(QWidget* /*LeftColumn*/)
{
    set_texts("LeftColumn", "Left");
}
