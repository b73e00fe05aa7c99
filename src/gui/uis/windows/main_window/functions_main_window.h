#pragma once

#include "gui/qt_core.h"

class MainWindow;

// Page and column control of the main window. Never instantiated: every
// operation takes the window first and works on its frame builder `ui`.
class MainFunctions {
public:
    MainFunctions() = delete;

    static void set_page(MainWindow* self, QWidget* page);
    static void set_left_column_menu(MainWindow* self, QWidget* menu, const QString& title,
                                     const QString& icon_path);
    static void set_right_column_menu(MainWindow* self, QWidget* menu);

    static bool left_column_is_visible(MainWindow* self);
    static bool right_column_is_visible(MainWindow* self);

    // The push button of that object name among the descendants of the title
    // bar frame (resp. the left menu), or nullptr.
    static QPushButton* get_title_bar_btn(MainWindow* self, const QString& object_name);
    static QPushButton* get_left_menu_btn(MainWindow* self, const QString& object_name);

    static void toggle_left_column(MainWindow* self);
    static void toggle_right_column(MainWindow* self);
    // Animates both column frames' minimum width: the chosen column opens
    // when it is at its minimum, everything else goes to its minimum.
    static void start_box_animation(MainWindow* self, int left_box_width, int right_box_width,
                                    const QString& direction);
};
