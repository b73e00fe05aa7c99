/*
 * Builds the main window's frame from the settings and theme copies read at the start of setup_ui.
 * First the window is sized to its screen. Then a central widget holds a PyWindow whose layout
 * lines up the left menu, the left column and the right application area. The right area stacks a
 * fixed-height title bar, the pages beside the right column, and a fixed-height credits bar. Each
 * frame, layout and custom widget built here is kept in a field, and the central widget is
 * installed on the window only after all of them exist.
 */
#include "gui/uis/windows/main_window/ui_main.h"

#include <QScrollBar>

#include "gui/core/functions.h"
#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/columns/ui_right_column.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/screen_fit.h"
#include "gui/widgets/py_credits_bar/py_credits.h"
#include "gui/widgets/py_left_column/py_left_column.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"
#include "gui/widgets/py_title_bar/py_title_bar.h"
#include "gui/widgets/py_window/py_window.h"

UI_MainWindow::UI_MainWindow() = default;
UI_MainWindow::~UI_MainWindow() = default;

void UI_MainWindow::setup_ui(QMainWindow* parent)
{
    // An existing object name is kept; only an unnamed window gets "MainWindow".
    if (parent->objectName().isEmpty())
        parent->setObjectName(QStringLiteral("MainWindow"));

    // Fresh copies for this build; every size and colour below comes from s and t.
    settings.emplace();
    themes.emplace();
    const Settings& s = *settings;
    const Themes& t = *themes;
    const bool custom_title_bar = s.boolean(QStringLiteral("custom_title_bar"));
    const JsonView font = s.object(QStringLiteral("font"));
    const QString font_family = font.text(QStringLiteral("family"));
    const int title_size = font.integer(QStringLiteral("title_size"));

    // The window is sized from the settings' startup and minimum sizes before any of its content
    // is built.
    fit_to_screen(parent, s.size(QStringLiteral("startup_size")),
                  s.size(QStringLiteral("minimum_size")));

    // Created as a child at once so that a start-up error part-way through
    // leaves nothing behind; it becomes the central widget at the end.
    central_widget = new QWidget(parent);
    // The font and text colour set here cascade to every child that does not set its own; this is
    // how plain widgets such as a default QPushButton get them.
    central_widget->setStyleSheet(QStringLiteral("font: %1pt \"%2\";\ncolor: %3;\n")
                                      .arg(QString::number(font.number(QStringLiteral("text_size"))),
                                           font_family, t.color(QStringLiteral("text_foreground"))));
    central_widget_layout = new QVBoxLayout(central_widget);
    // With the custom title bar, a 10 px margin on each side surrounds the PyWindow; without it,
    // the frame fills the window.
    const int outer_margin = custom_title_bar ? 10 : 0;
    central_widget_layout->setContentsMargins(outer_margin, outer_margin, outer_margin,
                                              outer_margin);

    window = new PyWindow(parent, 0, 2, t.color(QStringLiteral("bg_one")),
                          t.color(QStringLiteral("text_foreground")), QStringLiteral("9pt 'Segoe UI'"),
                          10, 2, t.color(QStringLiteral("bg_two")), custom_title_bar);
    if (!custom_title_bar)
        window->set_stylesheet(std::nullopt, 0, 0);
    central_widget_layout->addWidget(window);

    // Left menu.
    const int menu_margin = s.integer(QStringLiteral("left_menu_content_margins"));
    // The width is the menu's minimum plus the content margin on both sides: a minimum of 50 and a
    // margin of 3 give 56.
    const int menu_width = s.object(QStringLiteral("lef_menu_size")).integer(QStringLiteral("minimum"))
                           + menu_margin * 2;
    left_menu_frame = new QFrame(window);
    // Minimum and maximum width are both menu_width, so the frame keeps that width while its
    // height stays free.
    left_menu_frame->setMaximumSize(menu_width, 17280);
    left_menu_frame->setMinimumSize(menu_width, 0);
    left_menu_layout = new QHBoxLayout(left_menu_frame);
    left_menu_layout->setContentsMargins(menu_margin, menu_margin, menu_margin, menu_margin);
    left_menu = new PyLeftMenu(
        left_menu_frame, central_widget, t.color(QStringLiteral("dark_one")),
        t.color(QStringLiteral("dark_three")), t.color(QStringLiteral("dark_four")),
        t.color(QStringLiteral("bg_one")), t.color(QStringLiteral("icon_color")),
        t.color(QStringLiteral("icon_hover")), t.color(QStringLiteral("icon_pressed")),
        t.color(QStringLiteral("icon_active")), t.color(QStringLiteral("context_color")),
        t.color(QStringLiteral("text_foreground")), t.color(QStringLiteral("text_active")));
    left_menu_layout->addWidget(left_menu);

    // Left column.
    const int left_column_width =
        s.object(QStringLiteral("left_column_size")).integer(QStringLiteral("minimum"));
    left_column_frame = new QFrame(window);
    // The left column frame starts pinned to the minimum width from the settings.
    left_column_frame->setMaximumWidth(left_column_width);
    left_column_frame->setMinimumWidth(left_column_width);
    left_column_frame->setStyleSheet(
        QStringLiteral("background: %1").arg(t.color(QStringLiteral("bg_two"))));
    left_column_layout = new QVBoxLayout(left_column_frame);
    left_column_layout->setContentsMargins(0, 0, 0, 0);
    // Created on the main window, then reparented into the frame by the layout on the next line.
    left_column = new PyLeftColumn(
        parent, central_widget, QStringLiteral("Settings Left Frame"), title_size,
        t.color(QStringLiteral("text_foreground")), t.color(QStringLiteral("dark_one")),
        t.color(QStringLiteral("bg_three")), t.color(QStringLiteral("bg_three")),
        t.color(QStringLiteral("bg_two")), t.color(QStringLiteral("bg_one")),
        Functions::set_svg_icon(QStringLiteral("icon_settings.svg")),
        t.color(QStringLiteral("icon_color")), t.color(QStringLiteral("icon_hover")),
        t.color(QStringLiteral("icon_pressed")), t.color(QStringLiteral("context_color")),
        Functions::set_svg_icon(QStringLiteral("icon_close.svg")));
    left_column_layout->addWidget(left_column);
    left_column_menus = std::make_unique<Ui_LeftColumn>();
    // The menus are built into the column's content_frame, which must exist once PyLeftColumn is
    // constructed.
    left_column_menus->setupUi(left_column->content_frame);

    // Right application area: title bar, content, credits.
    right_app_frame = new QFrame(window);
    right_app_layout = new QVBoxLayout(right_app_frame);
    right_app_layout->setContentsMargins(3, 3, 3, 3);
    right_app_layout->setSpacing(6);

    title_bar_frame = new QFrame(right_app_frame);
    // The title bar is fixed at 40 px and the credits bar at 26 px, so resizing only changes the
    // content area between them.
    title_bar_frame->setMinimumHeight(40);
    title_bar_frame->setMaximumHeight(40);
    title_bar_layout = new QVBoxLayout(title_bar_frame);
    title_bar_layout->setContentsMargins(0, 0, 0, 0);
    title_bar = new PyTitleBar(
        parent, central_widget, QStringLiteral("logo_top_100x22.svg"), 100,
        t.color(QStringLiteral("dark_one")), t.color(QStringLiteral("bg_two")),
        t.color(QStringLiteral("bg_three")), t.color(QStringLiteral("bg_two")),
        t.color(QStringLiteral("bg_three")), t.color(QStringLiteral("bg_one")),
        t.color(QStringLiteral("icon_color")), t.color(QStringLiteral("icon_hover")),
        t.color(QStringLiteral("icon_pressed")), t.color(QStringLiteral("icon_active")),
        t.color(QStringLiteral("context_color")), t.color(QStringLiteral("text_foreground")), 8,
        font_family, title_size, custom_title_bar);
    title_bar_layout->addWidget(title_bar);

    content_area_frame = new QFrame(right_app_frame);
    content_area_layout = new QHBoxLayout(content_area_frame);
    content_area_layout->setContentsMargins(0, 0, 0, 0);
    content_area_layout->setSpacing(0);

    content_area_left_frame = new QFrame(content_area_frame);
    load_pages = std::make_unique<Ui_MainPages>();
    // The pages are built into the left part of the content area. The scroll area styled below
    // comes from this build, so the bar styling must follow setupUi.
    load_pages->setupUi(content_area_left_frame);
    // Thin dark bars, set on the bars themselves so that no page's own
    // scroll bars take this look.
    for (QScrollBar* bar : {load_pages->pages_scroll->verticalScrollBar(),
                            load_pages->pages_scroll->horizontalScrollBar()})
        bar->setStyleSheet(
            QStringLiteral("QScrollBar { background: %1; border: none; border-radius: 4px; }"
                           "QScrollBar:vertical { width: 8px; }"
                           "QScrollBar:horizontal { height: 8px; }"
                           "QScrollBar::handle { background: %2; border-radius: 4px;"
                           " min-width: 25px; min-height: 25px; }"
                           "QScrollBar::handle:hover { background: %3; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { border: none;"
                           " background: none; width: 0; height: 0; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                .arg(t.color(QStringLiteral("bg_two")), t.color(QStringLiteral("dark_four")),
                     t.color(QStringLiteral("context_color"))));

    const int right_column_width =
        s.object(QStringLiteral("right_column_size")).integer(QStringLiteral("minimum"));
    right_column_frame = new QFrame(content_area_frame);
    // Fixed at the minimum width from the settings; the pages frame beside it takes the rest of
    // the row.
    right_column_frame->setMinimumWidth(right_column_width);
    right_column_frame->setMaximumWidth(right_column_width);
    content_area_right_layout = new QVBoxLayout(right_column_frame);
    content_area_right_layout->setContentsMargins(5, 5, 5, 5);
    content_area_right_layout->setSpacing(0);
    content_area_right_bg_frame = new QFrame(right_column_frame);
    // The ID selector confines the rounded background to this frame; a plain selector would
    // cascade to every child of the right column.
    content_area_right_bg_frame->setObjectName(QStringLiteral("content_area_right_bg_frame"));
    content_area_right_bg_frame->setStyleSheet(
        QStringLiteral("#content_area_right_bg_frame {\n    border-radius: 8px;\n"
                       "    background-color: %1;\n}")
            .arg(t.color(QStringLiteral("bg_two"))));
    content_area_right_layout->addWidget(content_area_right_bg_frame);
    right_column = std::make_unique<Ui_RightColumn>();
    // The right column's menus are built inside the rounded frame, so they sit within the 5 px
    // margins of right_column_frame's layout.
    right_column->setupUi(content_area_right_bg_frame);

    // The order of these calls fixes the left-to-right order: pages first, right column after.
    content_area_layout->addWidget(content_area_left_frame);
    content_area_layout->addWidget(right_column_frame);

    credits_frame = new QFrame(right_app_frame);
    credits_frame->setMinimumHeight(26);
    credits_frame->setMaximumHeight(26);
    credits_layout = new QVBoxLayout(credits_frame);
    credits_layout->setContentsMargins(0, 0, 0, 0);
    // The credits reuse the font family and text size of the central widget's stylesheet.
    credits = new PyCredits(s.text(QStringLiteral("copyright")), s.text(QStringLiteral("version")),
                            t.color(QStringLiteral("bg_two")), font_family,
                            font.number(QStringLiteral("text_size")),
                            t.color(QStringLiteral("text_description")));
    credits_layout->addWidget(credits);

    right_app_layout->addWidget(title_bar_frame);
    right_app_layout->addWidget(content_area_frame);
    right_app_layout->addWidget(credits_frame);

    // Widgets go left to right into the PyWindow's layout: menu, column, then the application
    // area.
    window->layout->addWidget(left_menu_frame);
    window->layout->addWidget(left_column_frame);
    window->layout->addWidget(right_app_frame);

    parent->setCentralWidget(central_widget);
}
