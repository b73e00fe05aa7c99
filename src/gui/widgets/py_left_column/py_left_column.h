#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/widgets/py_left_column/py_icon.h"
#include "gui/widgets/py_title_bar/py_title_button.h"

// The side panel beside the left menu: a header with icon, title and close
// button over the frame that hosts the left column menus.
class PyLeftColumn : public QWidget {
    Q_OBJECT

public:
    PyLeftColumn(QWidget* parent,
                 QWidget* app_parent,
                 const QString& text_title,
                 int text_title_size,
                 const QString& text_title_color,
                 const QString& dark_one,
                 const QString& bg_color,
                 const QString& btn_color,
                 const QString& btn_color_hover,
                 const QString& btn_color_pressed,
                 const QString& icon_path,
                 const QString& icon_color,
                 const QString& icon_color_hover,
                 const QString& icon_color_pressed,
                 const QString& context_color,
                 const QString& icon_close_path,
                 int radius = 8);

    QWidget* _parent;
    QWidget* _app_parent;
    QString _text_title;
    int _text_title_size;
    QString _text_title_color;
    QString _dark_one;
    QString _bg_color;
    QString _btn_color;
    QString _btn_color_hover;
    QString _btn_color_pressed;
    QString _icon_path;
    QString _icon_color;
    QString _icon_color_hover;
    QString _icon_color_pressed;
    QString _context_color;
    QString _icon_close_path;
    int _radius;

    QVBoxLayout* base_layout = nullptr;
    QFrame* title_frame = nullptr;
    QVBoxLayout* title_base_layout = nullptr;
    QFrame* title_bg_frame = nullptr;
    QHBoxLayout* title_bg_layout = nullptr;
    QFrame* icon_frame = nullptr;
    QVBoxLayout* icon_layout = nullptr;
    PyIcon* icon = nullptr;
    QLabel* title_label = nullptr;
    QFrame* btn_frame = nullptr;
    PyTitleButton* btn_close = nullptr;
    // Hosts the left column menus, which the window's builder lays on it.
    QFrame* content_frame = nullptr;

signals:
    // Relayed press and release of the close button; `btn` is btn_close.
    void clicked(QPushButton* btn);
    void released(QPushButton* btn);

public slots:
    void btn_clicked();
    void btn_released();

private:
    void setup_ui();
};
