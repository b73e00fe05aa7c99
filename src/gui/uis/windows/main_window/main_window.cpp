/*
 * The main window. The constructor builds the frame, engages the settings and sets the grips flag,
 * then hands over to SetupMainWindow and shows itself. btn_clicked is the shared click handler: it
 * clears the tab marks and the title-bar settings mark, then acts on the button's object name. It
 * may switch a page, open the left column on the info or settings menu, or toggle the right
 * column, and it logs the click to standard output. Resizing repositions the grips, and a mouse
 * press records its global position in dragPos.
 */
#include "gui/uis/windows/main_window/main_window.h"

#include <cstdio>
#include <exception>

#include "gui/core/functions.h"
#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/uis/windows/main_window/setup_main_window.h"
#include "gui/widgets/py_icon_button/icon_button_base.h"
#include "gui/widgets/py_left_column/py_left_column.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"
#include "gui/widgets/py_grips/py_grips.h"
#include "gui/widgets/py_window/py_window.h"

MainWindow::MainWindow()
{
    // The frame, the settings and hide_grips are all in place before setup_gui runs, so it can use
    // them.
    ui = std::make_unique<UI_MainWindow>();
    ui->setup_ui(this);

    settings.emplace();
    hide_grips = true;

    SetupMainWindow::setup_gui(this);

    show();
}

MainWindow::~MainWindow() = default;

QLayout* MainWindow::central_widget_layout() const
{
    return ui->central_widget_layout;
}

void MainWindow::set_window_style(int border_radius, int border_size)
{
    ui->window->set_stylesheet(std::nullopt, border_radius, border_size);
}

namespace {

void console_line(const QString& line)
{
    // The flush makes each line appear at once, even when standard output is a pipe.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The kit's buttons that carry an active mark.
void set_button_active(QPushButton* btn, bool active)
{
    // qobject_cast yields null for other types, so any other button is left unchanged.
    if (auto* icon_button = qobject_cast<PyIconButtonBase*>(btn))
        icon_button->set_active(active);
    else if (auto* menu_button = qobject_cast<PyLeftMenuButton*>(btn))
        menu_button->set_active(active);
}

} // namespace

void MainWindow::btn_clicked(QPushButton* btn)
{
    if (!btn)
        return;
    try {
        const QString name = btn->objectName();
        PyLeftMenu* left_menu = ui->left_menu;

        // The left settings button keeps the tab marks; every other click clears them.
        if (name != QLatin1String("btn_settings"))
            left_menu->deselect_all_tab();

        // Cleared on every click. A click on this same button sets it again below if the right
        // column opens.
        if (QPushButton* top_settings =
                MainFunctions::get_title_bar_btn(this, QStringLiteral("btn_top_settings")))
            set_button_active(top_settings, false);

        // Names must match the buttons' object names exactly, spaces and hyphen included. The
        // names are distinct, so at most one route applies.
        const struct {
            const char* name;
            QWidget* page;
        } page_routes[] = {
            {"btn_home", ui->load_pages->page_1},
            {"btn_widgets", ui->load_pages->page_2},
            {"btn_add_user", ui->load_pages->page_3},
            {"btn_Single-file processing", ui->load_pages->page_4},
        };
        for (const auto& route : page_routes) {
            if (name == QLatin1String(route.name)) {
                left_menu->select_only_one(name);
                MainFunctions::set_page(this, route.page);
            }
        }

        if (name == QLatin1String("btn_info")) {
            // The tab is selected either way; only a hidden column is toggled open. The info menu
            // is shown in both cases.
            if (!MainFunctions::left_column_is_visible(this)) {
                left_menu->select_only_one_tab(name);
                MainFunctions::toggle_left_column(this);
            } else {
                left_menu->select_only_one_tab(name);
            }
            MainFunctions::set_left_column_menu(this, ui->left_column_menus->menu_2,
                                                QStringLiteral("Info tab"),
                                                Functions::set_svg_icon(QStringLiteral("icon_info.svg")));
        }

        if (name == QLatin1String("btn_settings") || name == QLatin1String("btn_close_left_column")) {
            // A hidden column opens for either button. An open column closes only for the close
            // button, while the settings button leaves it open and just switches the menu.
            if (!MainFunctions::left_column_is_visible(this)) {
                MainFunctions::toggle_left_column(this);
                left_menu->select_only_one_tab(name);
            } else {
                if (name == QLatin1String("btn_close_left_column")) {
                    left_menu->deselect_all_tab();
                    MainFunctions::toggle_left_column(this);
                }
                left_menu->select_only_one_tab(name);
            }
            if (name == QLatin1String("btn_settings"))
                MainFunctions::set_left_column_menu(
                    this, ui->left_column_menus->menu_1, QStringLiteral("Settings Left Column"),
                    Functions::set_svg_icon(QStringLiteral("icon_settings.svg")));
        }

        if (name == QLatin1String("btn_top_settings")) {
            // The right column toggles either way; the active mark follows whether it is opening.
            if (!MainFunctions::right_column_is_visible(this)) {
                set_button_active(btn, true);
                MainFunctions::toggle_right_column(this);
            } else {
                set_button_active(btn, false);
                MainFunctions::toggle_right_column(this);
            }
            // The left menu's settings tab loses its mark whenever the right column is toggled.
            if (auto* menu_settings = qobject_cast<PyLeftMenuButton*>(
                    MainFunctions::get_left_menu_btn(this, QStringLiteral("btn_settings"))))
                menu_settings->set_active_tab(false);
        }

        // Reached only when nothing above threw.
        console_line(QStringLiteral("Button %1, clicked!").arg(name));
    } catch (const std::exception& error) {
        // A failing handler is abandoned; the window keeps the state reached.
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void MainWindow::btn_released(QPushButton* btn)
{
    if (!btn)
        return;
    // Released clicks are only logged.
    console_line(QStringLiteral("Button %1, released!").arg(btn->objectName()));
}

void MainWindow::resizeEvent(QResizeEvent* /*event*/)
{
    // The event itself is not used; only the grips are repositioned.
    SetupMainWindow::resize_grips(this);
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates, so the value does not depend on which child got the press.
    dragPos = event->globalPosition().toPoint();
}
