#pragma once

#include "gui/qt_core.h"

// Static layout of the right column's two menus, built on the column's
// rounded background frame.
class Ui_RightColumn {
public:
    QVBoxLayout* main_pages_layout = nullptr;
    QStackedWidget* menus = nullptr;

    QWidget* menu_1 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* btn_1_widget = nullptr;
    QVBoxLayout* btn_1_layout = nullptr;
    QLabel* label_1 = nullptr;

    QWidget* menu_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* btn_2_widget = nullptr;
    QVBoxLayout* btn_2_layout = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;

    void setupUi(QWidget* RightColumn);
    void retranslateUi(QWidget* RightColumn);
};
