/*
 * Static helpers that switch the main window's stacked page, choose what the two side columns
 * show, find buttons by object name and animate the columns open and shut. Each toggle reads both
 * columns' current widths and passes them to start_box_animation. That function takes its target
 * widths and duration from the settings and runs both animations as one group stored on the
 * window, replacing any group still running.
 */
#include "gui/uis/windows/main_window/functions_main_window.h"

#include "gui/uis/columns/ui_left_column.h"
#include "gui/uis/columns/ui_right_column.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/main_window.h"
#include "gui/widgets/py_left_column/py_left_column.h"
#include "gui/widgets/py_left_menu/py_left_menu.h"

void MainFunctions::set_page(MainWindow* self, QWidget* page)
{
    self->ui->load_pages->pages->setCurrentWidget(page);
}

void MainFunctions::set_left_column_menu(MainWindow* self, QWidget* menu, const QString& title,
                                         const QString& icon_path)
{
    PyLeftColumn* column = self->ui->left_column;
    self->ui->left_column_menus->menus->setCurrentWidget(menu);
    column->title_label->setText(title);
    column->icon->set_icon(icon_path);
}

void MainFunctions::set_right_column_menu(MainWindow* self, QWidget* menu)
{
    self->ui->right_column->menus->setCurrentWidget(menu);
}

// Any non-zero width counts as visible, including a column part-way through an animation.
bool MainFunctions::left_column_is_visible(MainWindow* self)
{
    return self->ui->left_column_frame->width() != 0;
}

bool MainFunctions::right_column_is_visible(MainWindow* self)
{
    return self->ui->right_column_frame->width() != 0;
}

// findChild searches all descendants, not only direct children.
QPushButton* MainFunctions::get_title_bar_btn(MainWindow* self, const QString& object_name)
{
    return self->ui->title_bar_frame->findChild<QPushButton*>(object_name);
}

QPushButton* MainFunctions::get_left_menu_btn(MainWindow* self, const QString& object_name)
{
    return self->ui->left_menu->findChild<QPushButton*>(object_name);
}

void MainFunctions::toggle_left_column(MainWindow* self)
{
    start_box_animation(self, self->ui->left_column_frame->width(),
                        self->ui->right_column_frame->width(), QStringLiteral("left"));
}

void MainFunctions::toggle_right_column(MainWindow* self)
{
    start_box_animation(self, self->ui->left_column_frame->width(),
                        self->ui->right_column_frame->width(), QStringLiteral("right"));
}

void MainFunctions::start_box_animation(MainWindow* self, int left_box_width,
                                        int right_box_width, const QString& direction)
{
    const Settings& settings = *self->ui->settings;
    const JsonView left_size = settings.object(QStringLiteral("left_column_size"));
    const JsonView right_size = settings.object(QStringLiteral("right_column_size"));
    const int left_minimum = left_size.integer(QStringLiteral("minimum"));
    const int right_minimum = right_size.integer(QStringLiteral("minimum"));
    const int duration = settings.integer(QStringLiteral("time_animation"));

    // Only a column at exactly its minimum opens; any other width, including one stopped part-way,
    // closes. Example with minimum 0 and maximum 240: left at 0 with direction "left" goes to 240,
    // and left at 240 goes to 0. The right column goes to its minimum whenever the direction is
    // "left".
    const int left_width = (left_box_width == left_minimum && direction == QLatin1String("left"))
                               ? left_size.integer(QStringLiteral("maximum"))
                               : left_minimum;
    const int right_width =
        (right_box_width == right_minimum && direction == QLatin1String("right"))
            ? right_size.integer(QStringLiteral("maximum"))
            : right_minimum;

    // A group still running from an earlier toggle stops where it is; its
    // columns keep the widths reached, which the new animations start from.
    if (self->group) {
        self->group->stop();
        // The old group is its animations' owner, so the previous left_box and right_box go with
        // it. Both are reassigned below.
        self->group->deleteLater();
    }

    // The frame's minimumWidth is what moves, starting from the width passed in.
    self->left_box = new QPropertyAnimation(self->ui->left_column_frame, "minimumWidth");
    self->left_box->setDuration(duration);
    self->left_box->setStartValue(left_box_width);
    self->left_box->setEndValue(left_width);
    self->left_box->setEasingCurve(QEasingCurve::InOutQuart);

    self->right_box = new QPropertyAnimation(self->ui->right_column_frame, "minimumWidth");
    self->right_box->setDuration(duration);
    self->right_box->setStartValue(right_box_width);
    self->right_box->setEndValue(right_width);
    self->right_box->setEasingCurve(QEasingCurve::InOutQuart);

    // The group is parented to the window, and it takes ownership of both animations when they are
    // added.
    self->group = new QParallelAnimationGroup(self);
    self->group->addAnimation(self->left_box);
    self->group->addAnimation(self->right_box);
    self->group->start();
}
