#pragma once

#include <memory>
#include <optional>

#include "gui/core/json_settings.h"
#include "gui/core/json_themes.h"
#include "gui/qt_core.h"

class PyWindow;
class PyLeftMenu;
class PyLeftColumn;
class PyTitleBar;
class PyCredits;
class Ui_MainPages;
class Ui_LeftColumn;
class Ui_RightColumn;

// Builds the static frame of the main window: the transparent margin, the
// rounded background frame and, inside it, left menu, left column and the
// right application area (title bar, pages beside the right column, credits).
// Every frame and widget is kept as a field so other code reaches it by name.
class UI_MainWindow {
public:
    UI_MainWindow();
    ~UI_MainWindow();

    void setup_ui(QMainWindow* parent);

    // Own copies, read at the start of setup_ui; the column animation takes
    // its sizes and duration from them.
    std::optional<Settings> settings;
    std::optional<Themes> themes;

    QWidget* central_widget = nullptr;
    QVBoxLayout* central_widget_layout = nullptr;
    PyWindow* window = nullptr;

    QFrame* left_menu_frame = nullptr;
    QHBoxLayout* left_menu_layout = nullptr;
    PyLeftMenu* left_menu = nullptr;

    QFrame* left_column_frame = nullptr;
    QVBoxLayout* left_column_layout = nullptr;
    PyLeftColumn* left_column = nullptr;
    // The left column's menus, built on its content frame.
    std::unique_ptr<Ui_LeftColumn> left_column_menus;

    QFrame* right_app_frame = nullptr;
    QVBoxLayout* right_app_layout = nullptr;

    QFrame* title_bar_frame = nullptr;
    QVBoxLayout* title_bar_layout = nullptr;
    PyTitleBar* title_bar = nullptr;

    QFrame* content_area_frame = nullptr;
    QHBoxLayout* content_area_layout = nullptr;
    QFrame* content_area_left_frame = nullptr;
    std::unique_ptr<Ui_MainPages> load_pages;

    QFrame* right_column_frame = nullptr;
    QVBoxLayout* content_area_right_layout = nullptr;
    QFrame* content_area_right_bg_frame = nullptr;
    std::unique_ptr<Ui_RightColumn> right_column;

    QFrame* credits_frame = nullptr;
    QVBoxLayout* credits_layout = nullptr;
    PyCredits* credits = nullptr;
};
