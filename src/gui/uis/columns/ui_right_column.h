#pragma once

#include "gui/uis/columns/ui_column_menus.h"

// Static layout of the right column's two menus, built on the column's
// rounded background frame.
class Ui_RightColumn : public Ui_ColumnMenus {
public:
    QWidget* btn_1_widget = nullptr;
    QVBoxLayout* btn_1_layout = nullptr;

    QWidget* btn_2_widget = nullptr;
    QVBoxLayout* btn_2_layout = nullptr;

    void setupUi(QWidget* RightColumn);
    void retranslateUi(QWidget* RightColumn);
};
