#pragma once

#include "gui/qt_core.h"

// Static layout of the left column's two menus. The menu pages and the
// button slots are public so that navigation and the sample content can
// reach them.
class Ui_LeftColumn {
public:
    QVBoxLayout* main_pages_layout = nullptr;
    QStackedWidget* menus = nullptr;

    QWidget* menu_1 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* btn_1_widget = nullptr;
    QVBoxLayout* btn_1_layout = nullptr;
    QWidget* btn_2_widget = nullptr;
    QVBoxLayout* btn_2_layout = nullptr;
    QWidget* btn_3_widget = nullptr;
    QVBoxLayout* btn_3_layout = nullptr;
    QLabel* label_1 = nullptr;

    QWidget* menu_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* btn_4_widget = nullptr;
    QVBoxLayout* btn_4_layout = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;

    void setupUi(QWidget* LeftColumn);
    void retranslateUi(QWidget* LeftColumn);
};
