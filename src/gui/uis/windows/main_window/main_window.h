#pragma once

#include <memory>
#include <optional>

#include "gui/core/json_settings.h"
#include "gui/core/json_themes.h"
#include "gui/qt_core.h"
#include "gui/uis/windows/main_window/ui_main.h"
#include "gui/widgets/py_title_bar/title_bar_host.h"

#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_icon_button/py_icon_button.h"
#include "gui/widgets/py_line_edit/py_line_edit.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "gui/widgets/py_table_widget/py_table_widget.h"
#include "gui/widgets/py_toggle/py_toggle.h"

class PyGrips;
class PhotoPage;

// The application's one window: a frameless, themed shell whose frame is
// built by `ui` and whose content is set up by SetupMainWindow.
class MainWindow : public QMainWindow, public TitleBarHost {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    std::unique_ptr<UI_MainWindow> ui;
    // The window's own copies of the settings and the theme colour table,
    // replaced by the content setup.
    std::optional<Settings> settings;
    std::optional<Themes> themes;
    bool hide_grips = true;
    // Global position of the last mouse press that reached the window.
    QPoint dragPos;

    // Resize grips, present only with the custom title bar.
    PyGrips* left_grip = nullptr;
    PyGrips* right_grip = nullptr;
    PyGrips* top_grip = nullptr;
    PyGrips* bottom_grip = nullptr;
    PyGrips* top_left_grip = nullptr;
    PyGrips* top_right_grip = nullptr;
    PyGrips* bottom_left_grip = nullptr;
    PyGrips* bottom_right_grip = nullptr;

    // The column animation of the latest toggle.
    QPointer<QPropertyAnimation> left_box;
    QPointer<QPropertyAnimation> right_box;
    QPointer<QParallelAnimationGroup> group;

    // Sample content of the left column, the home page and the showcase page.
    PyPushButton* left_btn_1 = nullptr;
    PyPushButton* left_btn_2 = nullptr;
    QPushButton* left_btn_3 = nullptr;
    QSvgWidget* logo_svg = nullptr;
    PyCircularProgress* circular_progress_1 = nullptr;
    PyCircularProgress* circular_progress_2 = nullptr;
    PyCircularProgress* circular_progress_3 = nullptr;
    PySlider* vertical_slider_1 = nullptr;
    PySlider* vertical_slider_2 = nullptr;
    PySlider* vertical_slider_3 = nullptr;
    PySlider* vertical_slider_4 = nullptr;
    PyIconButton* icon_button_1 = nullptr;
    PyIconButton* icon_button_2 = nullptr;
    PyIconButton* icon_button_3 = nullptr;
    PyPushButton* push_button_1 = nullptr;
    PyPushButton* push_button_2 = nullptr;
    PyLineEdit* line_edit = nullptr;
    PyToggle* toggle_button = nullptr;
    PyTableWidget* table_widget = nullptr;
    PyPushButton* right_btn_1 = nullptr;
    PyPushButton* right_btn_2 = nullptr;

    // The single-photo page: its controls and workflows (a child object).
    PhotoPage* photo_page = nullptr;

    // TitleBarHost: what the title bar drags and restyles.
    QPoint drag_pos() const override { return dragPos; }
    void set_drag_pos(const QPoint& pos) override { dragPos = pos; }
    QLayout* central_widget_layout() const override;
    void set_window_style(int border_radius, int border_size) override;

public slots:
    // Navigation: the menus relay the pressed button.
    void btn_clicked(QPushButton* btn);
    void btn_released(QPushButton* btn);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
