#pragma once

#include "gui/qt_core.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"
#include "gui/widgets/py_title_bar/py_title_bar.h"

class MainWindow;

// The main window's content setup: menu tables, navigation wiring, the
// resize grips and the pages' content. Never instantiated.
class SetupMainWindow {
public:
    SetupMainWindow() = delete;

    // The menu tables.
    static QList<PyLeftMenu::MenuEntry> add_left_menus();
    static QList<PyTitleBar::MenuEntry> add_title_bar_menus();

    // Runs once while the window is constructed, before it is shown.
    static void setup_gui(MainWindow* self);
    // Places the grips for the window's current size (custom title bar only).
    static void resize_grips(MainWindow* self);

private:
    static void setup_window(MainWindow* self);
    static void setup_grips(MainWindow* self);
    static void setup_navigation(MainWindow* self);
    // Sample content: left column buttons, home logo, showcase gallery.
    static void setup_sample_content(MainWindow* self);
    static void setup_showcase(MainWindow* self);
    // The right column's two buttons that switch its menus.
    static void setup_right_column_buttons(MainWindow* self);
};
