/*
 * Fills the right column with one button slot per menu, shows the second menu and sets the labels
 * for the side "Right".
 */
#include "gui/uis/columns/ui_right_column.h"

void Ui_RightColumn::setupUi(QWidget* RightColumn)
{
    build(RightColumn, "RightColumn", {{"btn_1_widget", &btn_1_widget, &btn_1_layout}},
          {{"btn_2_widget", &btn_2_widget, &btn_2_layout}}, 1);
    retranslateUi(RightColumn);
}

void Ui_RightColumn::retranslateUi(QWidget* /*RightColumn*/)
{
    set_texts("RightColumn", "Right");
}
