/*
 * Builds the label in a zero-margin layout before drawing, since set_icon writes into that label;
 * later set_icon calls replace only its pixmap.
 */
#include "gui/widgets/py_left_column/py_icon.h"

#include "gui/widgets/py_icon_button/tinted_icon.h"

PyIcon::PyIcon(const QString& icon_path, const QString& icon_color)
    : _icon_path(icon_path)
    , _icon_color(icon_color)
{
    setup_ui();
    set_icon(_icon_path, _icon_color);
}

void PyIcon::setup_ui()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Unparented until addWidget hands it to this widget's layout.
    icon = new QLabel();
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
}

void PyIcon::set_icon(const QString& icon_path, const QString& icon_color)
{
    const QString color = icon_color.isEmpty() ? _icon_color : icon_color;
    icon->setPixmap(py_kit::tinted_pixmap(icon_path, QColor(color)));
}
