#pragma once

#include <initializer_list>

#include "gui/qt_core.h"

// What the left and right column builders share: a stack of two menus on
// the column's container, each menu a column of button slots over its labels.
class Ui_ColumnMenus {
public:
    QVBoxLayout* main_pages_layout = nullptr;
    QStackedWidget* menus = nullptr;

    QWidget* menu_1 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_1 = nullptr;

    QWidget* menu_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;

    // One button slot: where the builder stores its widget and layout.
    struct Slot {
        const char* name;
        QWidget** widget;
        QVBoxLayout** layout;
    };

protected:
    // Builds both menus on `column` (named `name` when it has none), with
    // the given slots at the top of each, and shows menu `current`.
    void build(QWidget* column, const char* name, std::initializer_list<Slot> menu_1_slots,
               std::initializer_list<Slot> menu_2_slots, int current);
    // The labels' texts, translated in `context`.
    void set_texts(const char* context, const char* side);
};
