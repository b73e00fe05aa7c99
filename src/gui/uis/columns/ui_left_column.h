#pragma once

#include "gui/uis/columns/ui_column_menus.h"

// Static layout of the left column's two menus. The menu pages and the
// button slots are public so that navigation and the sample content can
// reach them.
class Ui_LeftColumn : public Ui_ColumnMenus {
public:
    QWidget* btn_1_widget = nullptr;
    QVBoxLayout* btn_1_layout = nullptr;
    QWidget* btn_2_widget = nullptr;
    QVBoxLayout* btn_2_layout = nullptr;
    QWidget* btn_3_widget = nullptr;
    QVBoxLayout* btn_3_layout = nullptr;

    QWidget* btn_4_widget = nullptr;
    QVBoxLayout* btn_4_layout = nullptr;

    void setupUi(QWidget* LeftColumn);
    void retranslateUi(QWidget* LeftColumn);
};
