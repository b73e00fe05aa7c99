// The sample content of the shell: buttons in the left column, the home
// page logo, the showcase gallery and the right column's menu buttons.

#include "gui/core/functions.h"
#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/columns/ui_right_column.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/functions_main_window.h"
#include "gui/uis/windows/main_window/main_window.h"
#include "gui/uis/windows/main_window/setup_main_window.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_icon_button/py_icon_button.h"
#include "gui/widgets/py_left_column/py_left_column.h"
#include "gui/widgets/py_line_edit/py_line_edit.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "gui/widgets/py_table_widget/py_table_widget.h"
#include "gui/widgets/py_toggle/py_toggle.h"

namespace {

// Push button in the page button colours.
PyPushButton* page_button(const Themes& themes, const QString& text)
{
    // Makes a new parentless button in the shared page colours; it gains a parent once added to a
    // layout that sits on a widget. Every themed text button in this file comes from here, so a
    // colour change here restyles them all.
    return new PyPushButton(text, 8, themes.color(QStringLiteral("text_foreground")),
                            themes.color(QStringLiteral("dark_one")),
                            themes.color(QStringLiteral("dark_three")),
                            themes.color(QStringLiteral("dark_four")));
}

QString svg_icon_path(const char* name)
{
    // Converts the ASCII literal and returns what Functions::set_svg_icon gives for it, used as an
    // icon path.
    return Functions::set_svg_icon(QString::fromLatin1(name));
}

QIcon svg_icon(const char* name)
{
    // Same lookup as svg_icon_path, wrapped in a QIcon for setIcon.
    return QIcon(Functions::set_svg_icon(QString::fromLatin1(name)));
}

} // namespace

void SetupMainWindow::setup_sample_content(MainWindow* self)
{
    // Fresh copies replace whatever the window held. Every later step of setup_gui, including the
    // photo page and the right column buttons, reads *self->themes, so this step must come before
    // them.
    self->settings.emplace();
    self->themes.emplace();
    const Themes& themes = *self->themes;
    // A raw pointer into the Ui_LeftColumn owned by ui, valid as long as ui lives.
    Ui_LeftColumn* left_menus = self->ui->left_column_menus.get();

    self->left_btn_1 = page_button(themes, QStringLiteral("Btn 1"));
    // The left column buttons are capped so that they do not grow past 40 px as the column
    // stretches.
    self->left_btn_1->setMaximumHeight(40);
    left_menus->btn_1_layout->addWidget(self->left_btn_1);

    self->left_btn_2 = page_button(themes, QStringLiteral("Btn With Icon"));
    self->left_btn_2->setIcon(svg_icon("icon_settings.svg"));
    self->left_btn_2->setMaximumHeight(40);
    left_menus->btn_2_layout->addWidget(self->left_btn_2);

    // A plain QPushButton, so it shows the font and colour inherited from the central widget's
    // stylesheet rather than the page colours.
    self->left_btn_3 = new QPushButton(QStringLiteral("Default QPushButton"));
    self->left_btn_3->setMaximumHeight(40);
    left_menus->btn_3_layout->addWidget(self->left_btn_3);

    self->logo_svg =
        new QSvgWidget(Functions::set_svg_image(QStringLiteral("logo_quillmark.svg")));
    // The middle argument is the layout stretch factor, and the logo is centred in its cell.
    self->ui->load_pages->logo_layout->addWidget(self->logo_svg, 132, Qt::AlignCenter);

    setup_showcase(self);
}

void SetupMainWindow::setup_showcase(MainWindow* self)
{
    const Themes& t = *self->themes;
    // Looks a colour up by key. It captures t by reference, so c and the lambdas built on it are
    // used only inside this function.
    auto c = [&t](const char* key) { return t.color(QString::fromLatin1(key)); };
    Ui_MainPages* pages = self->ui->load_pages.get();

    // Progress rings; unlisted arguments keep the widget's defaults.
    self->circular_progress_1 =
        new PyCircularProgress(80, 10, true, 100, c("context_color"), true,
                               QStringLiteral("Segoe UI"), 14, QStringLiteral("%"),
                               c("text_title"), true, c("dark_four"));
    // Fixed sizes keep each ring square, whatever the row's layout offers.
    self->circular_progress_1->setFixedSize(200, 200);
    self->circular_progress_2 =
        new PyCircularProgress(45, 4, true, 100, c("context_color"), true,
                               QStringLiteral("Segoe UI"), 14, QStringLiteral("%"),
                               c("context_color"), true, c("bg_three"));
    self->circular_progress_2->setFixedSize(160, 160);
    self->circular_progress_3 =
        new PyCircularProgress(75, 2, true, 100, c("pink"), true, QStringLiteral("Segoe UI"), 14,
                               QStringLiteral("%"), c("white"), true, c("bg_three"));
    self->circular_progress_3->setFixedSize(140, 140);

    // Sliders: style A (page geometry) and style B (the widget's geometry).
    auto slider_a = [&c] {
        return new PySlider(8, 10, 5, c("dark_three"), c("dark_four"), -3, 16, 8,
                            c("context_color"), c("context_hover"), c("context_pressed"));
    };
    auto slider_b = [&c] {
        return new PySlider(0, 20, 10, c("dark_three"), c("dark_three"), 2, 16, 8,
                            c("context_color"), c("context_hover"), c("context_pressed"));
    };
    self->vertical_slider_1 = slider_a();
    self->vertical_slider_1->setMinimumHeight(100);
    self->vertical_slider_2 = slider_b();
    self->vertical_slider_2->setMinimumHeight(100);
    self->vertical_slider_3 = slider_a();
    // Sliders 3 and 4 are turned horizontal and capped at 200 px wide; 1 and 2 stay vertical with
    // at least 100 px of height.
    self->vertical_slider_3->setOrientation(Qt::Horizontal);
    self->vertical_slider_3->setMaximumWidth(200);
    self->vertical_slider_4 = slider_b();
    self->vertical_slider_4->setOrientation(Qt::Horizontal);
    self->vertical_slider_4->setMaximumWidth(200);

    // Icon buttons; text_foreground, context_color and top_margin keep the
    // widget's defaults.
    QWidget* central = self->ui->central_widget;
    auto icon_button = [&](const char* icon, const QString& tooltip, int radius,
                           const char* icon_pressed, const char* bg_pressed, bool active) {
        // Each call varies only the icon, the tooltip, the corner radius, the pressed icon and
        // pressed background colour keys, and the active flag; every other colour is shared.
        return new PyIconButton(svg_icon_path(icon), self, central, tooltip, QString(), 40, 40,
                                radius, c("dark_one"), c("dark_three"), c(bg_pressed),
                                c("icon_color"), c("icon_hover"), c(icon_pressed),
                                c("icon_active"), c("dark_one"), QStringLiteral("#8a95aa"),
                                QStringLiteral("#568af2"), 40, active);
    };
    self->icon_button_1 = icon_button("icon_heart.svg", QStringLiteral("Icon button - Heart"), 20,
                                      "icon_active", "pink", false);
    self->icon_button_2 = icon_button("icon_add_user.svg", QStringLiteral("BTN with tooltip"), 8,
                                      "white", "green", false);
    // Only the third icon button is created with active set to true.
    self->icon_button_3 =
        icon_button("icon_add_user.svg", QStringLiteral("BTN actived! (is_actived = True)"), 8,
                    "white", "context_color", true);

    self->push_button_1 = page_button(t, QStringLiteral("Button Without Icon"));
    self->push_button_1->setMinimumHeight(40);
    self->push_button_2 = page_button(t, QStringLiteral("Button With Icon"));
    self->push_button_2->setMinimumHeight(40);
    self->push_button_2->setIcon(svg_icon("icon_settings.svg"));

    self->line_edit = new PyLineEdit(QString(), QStringLiteral("Place holder text"), 8, 2,
                                     c("text_foreground"), c("white"), c("dark_one"),
                                     c("dark_three"), c("context_color"));
    self->line_edit->setMinimumHeight(30);

    self->toggle_button = new PyToggle(50, c("dark_two"), c("icon_color"), c("context_color"));

    self->table_widget = new PyTableWidget(
        8, c("text_foreground"), c("bg_two"), c("context_color"), c("dark_two"), c("bg_three"),
        c("bg_three"), c("bg_one"), c("bg_one"), c("dark_four"), c("context_color"));
    QTableWidget* table = self->table_widget;
    // Three columns, one per header below, and Stretch shares the width equally among them.
    table->setColumnCount(3);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Several rows can be selected at once, and a click selects the whole row.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QStringList headers = {QStringLiteral("NAME"), QStringLiteral("NICK"),
                                 QStringLiteral("PASS")};
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new QTableWidgetItem(headers[column]);
        header->setTextAlignment(Qt::AlignCenter);
        table->setHorizontalHeaderItem(column, header);
    }
    for (int r = 0; r < 10; ++r) {
        // Each row is appended at rowCount, so for r = 0..9, rows 0..9 get nick
        // kestrel_ink_0..kestrel_ink_9 and code 408170..408179.
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Kestrand")));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("kestrel_ink_%1").arg(r)));
        auto* code = new QTableWidgetItem(QStringLiteral("40817%1").arg(r));
        // Only the third column's cells are centred, matching their centred header.
        code->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, 2, code);
        table->setRowHeight(row, 22);
    }

    // The widgets so far have no parent. Adding them to the pages' row layouts gives them one and
    // fixes their left-to-right order in each row.
    pages->row_1_layout->addWidget(self->circular_progress_1);
    pages->row_1_layout->addWidget(self->circular_progress_2);
    pages->row_1_layout->addWidget(self->circular_progress_3);
    pages->row_2_layout->addWidget(self->vertical_slider_1);
    pages->row_2_layout->addWidget(self->vertical_slider_2);
    pages->row_2_layout->addWidget(self->vertical_slider_3);
    pages->row_2_layout->addWidget(self->vertical_slider_4);
    pages->row_3_layout->addWidget(self->icon_button_1);
    pages->row_3_layout->addWidget(self->icon_button_2);
    pages->row_3_layout->addWidget(self->icon_button_3);
    pages->row_3_layout->addWidget(self->push_button_1);
    pages->row_3_layout->addWidget(self->push_button_2);
    pages->row_3_layout->addWidget(self->toggle_button);
    pages->row_4_layout->addWidget(self->line_edit);
    pages->row_5_layout->addWidget(self->table_widget);
}

void SetupMainWindow::setup_right_column_buttons(MainWindow* self)
{
    const Themes& themes = *self->themes;
    // A raw pointer into the Ui_RightColumn owned by ui, captured by value in both lambdas below.
    Ui_RightColumn* right = self->ui->right_column.get();

    self->right_btn_1 = page_button(themes, QStringLiteral("Show Menu 2"));
    self->right_btn_1->setIcon(svg_icon("icon_arrow_right.svg"));
    self->right_btn_1->setMaximumHeight(40);
    // Button 1 switches the right column to menu_2 and button 2 back to menu_1. self is the
    // context object, so each connection ends when the window is destroyed.
    QObject::connect(self->right_btn_1, &QPushButton::clicked, self,
                     [self, right] { MainFunctions::set_right_column_menu(self, right->menu_2); });
    right->btn_1_layout->addWidget(self->right_btn_1);

    self->right_btn_2 = page_button(themes, QStringLiteral("Show Menu 1"));
    self->right_btn_2->setIcon(svg_icon("icon_arrow_left.svg"));
    self->right_btn_2->setMaximumHeight(40);
    QObject::connect(self->right_btn_2, &QPushButton::clicked, self,
                     [self, right] { MainFunctions::set_right_column_menu(self, right->menu_1); });
    right->btn_2_layout->addWidget(self->right_btn_2);
}
