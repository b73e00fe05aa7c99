/*
 * Fills the built frame with content: the menu tables, signal wiring from the left menu, title bar
 * and left column to the window's btn_clicked and btn_released slots, the frameless look, the
 * resize grips, the sample pages and the photo page. setup_gui runs these steps in a fixed order.
 * The photo page and the right column buttons read the theme through *self->themes, which the
 * sample content step sets, so they must come after it. Each step that depends on the
 * custom_title_bar setting reads it afresh from self->settings.
 */
#include "gui/uis/windows/main_window/setup_main_window.h"

#include "gui/core/functions.h"
#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/columns/ui_right_column.h"
#include "gui/uis/pages/photo_page/photo_page.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/uis/windows/main_window/main_window.h"
#include "gui/widgets/py_grips/py_grips.h"
#include "gui/widgets/py_left_column/py_left_column.h"

// setup_gui looks the photo page's button up by the string "btn_Single-file processing", so this
// entry and that lookup must change together.
QList<PyLeftMenu::MenuEntry> SetupMainWindow::add_left_menus()
{
    return {
        {QStringLiteral("icon_home.svg"), QStringLiteral("btn_home"), QStringLiteral("Home"),
         QStringLiteral("Home page"), true, true},
        {QStringLiteral("icon_file.svg"), QStringLiteral("btn_Single-file processing"),
         QStringLiteral("单照片处理"), QStringLiteral("仅处理一张照片，可实时预览"), true, false},
    };
}

QList<PyTitleBar::MenuEntry> SetupMainWindow::add_title_bar_menus()
{
    return {
        {QStringLiteral("icon_search.svg"), QStringLiteral("btn_search"), QStringLiteral("Search"),
         false},
        {QStringLiteral("icon_settings.svg"), QStringLiteral("btn_top_settings"),
         QStringLiteral("Top settings"), false},
    };
}

void SetupMainWindow::setup_gui(MainWindow* self)
{
    setup_window(self);
    setup_grips(self);
    setup_navigation(self);
    setup_sample_content(self);

    // Photo page controls: created here, after the showcase content and
    // before the right column's buttons.
    PageSlots slots_of_page = self->ui->load_pages->photo_page_slots();
    // As its menu button does, so that the menu marks it too.
    slots_of_page.show_page = [self] {
        self->btn_clicked(
            MainFunctions::get_left_menu_btn(self, QStringLiteral("btn_Single-file processing")));
    };
    // slots_of_page is moved in here and must not be used after this line.
    self->photo_page = new PhotoPage(self, *self->themes, std::move(slots_of_page));

    setup_right_column_buttons(self);
}

void SetupMainWindow::setup_window(MainWindow* self)
{
    self->setWindowTitle(self->settings->text(QStringLiteral("app_name")));
    if (self->settings->boolean(QStringLiteral("custom_title_bar"))) {
        // With the custom title bar the system frame is dropped, and the translucent background
        // lets the outer margin built by UI_MainWindow show through.
        self->setWindowFlag(Qt::FramelessWindowHint);
        self->setAttribute(Qt::WA_TranslucentBackground);
    }
}

void SetupMainWindow::setup_grips(MainWindow* self)
{
    if (!self->settings->boolean(QStringLiteral("custom_title_bar")))
        return;
    // Later grips lie above earlier ones: corners above edges.
    self->left_grip = new PyGrips(self, QStringLiteral("left"), self->hide_grips);
    self->right_grip = new PyGrips(self, QStringLiteral("right"), self->hide_grips);
    self->top_grip = new PyGrips(self, QStringLiteral("top"), self->hide_grips);
    self->bottom_grip = new PyGrips(self, QStringLiteral("bottom"), self->hide_grips);
    self->top_left_grip = new PyGrips(self, QStringLiteral("top_left"), self->hide_grips);
    self->top_right_grip = new PyGrips(self, QStringLiteral("top_right"), self->hide_grips);
    self->bottom_left_grip = new PyGrips(self, QStringLiteral("bottom_left"), self->hide_grips);
    self->bottom_right_grip = new PyGrips(self, QStringLiteral("bottom_right"), self->hide_grips);
}

void SetupMainWindow::resize_grips(MainWindow* self)
{
    // Resize events can arrive before the settings copy exists, so an empty optional returns
    // early; grips not yet created are skipped by the null check below.
    if (!self->settings || !self->settings->boolean(QStringLiteral("custom_title_bar")))
        return;
    const QSize size = self->size();
    for (PyGrips* grip : {self->left_grip, self->right_grip, self->top_grip, self->bottom_grip,
                          self->top_right_grip, self->bottom_left_grip, self->bottom_right_grip}) {
        if (grip)
            grip->place(size);
    }
}

void SetupMainWindow::setup_navigation(MainWindow* self)
{
    UI_MainWindow* ui = self->ui.get();
    const bool custom_title_bar = self->settings->boolean(QStringLiteral("custom_title_bar"));

    ui->left_menu->add_menus(add_left_menus());
    // The left menu, the title bar and the left column all feed the same two slots with the
    // pressed button.
    QObject::connect(ui->left_menu, &PyLeftMenu::clicked, self, &MainWindow::btn_clicked);
    QObject::connect(ui->left_menu, &PyLeftMenu::released, self, &MainWindow::btn_released);

    ui->title_bar->add_menus(add_title_bar_menus());
    QObject::connect(ui->title_bar, &PyTitleBar::clicked, self, &MainWindow::btn_clicked);
    QObject::connect(ui->title_bar, &PyTitleBar::released, self, &MainWindow::btn_released);

    // With the system title bar, the in-window title bar shows a fixed greeting instead of the app
    // name.
    ui->title_bar->set_title(custom_title_bar ? self->settings->text(QStringLiteral("app_name"))
                                              : QStringLiteral("Welcome to Nocturnia"));

    QObject::connect(ui->left_column, &PyLeftColumn::clicked, self, &MainWindow::btn_clicked);
    QObject::connect(ui->left_column, &PyLeftColumn::released, self, &MainWindow::btn_released);

    // Start state: the first page, the left column's first menu under the settings title, and the
    // right column's first menu.
    MainFunctions::set_page(self, ui->load_pages->page_1);
    MainFunctions::set_left_column_menu(self, ui->left_column_menus->menu_1,
                                        QStringLiteral("Settings Left Column"),
                                        Functions::set_svg_icon(QStringLiteral("icon_settings.svg")));
    MainFunctions::set_right_column_menu(self, ui->right_column->menu_1);
}
