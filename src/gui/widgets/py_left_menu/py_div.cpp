/*
 * Puts a one-pixel frame of the given colour in a layout with 5-pixel side margins and caps the
 * widget itself at one pixel high.
 */
#include "gui/widgets/py_left_menu/py_div.h"

namespace py_left_menu {

PyDiv::PyDiv(const QString& color)
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    frame_line = new QFrame();
    frame_line->setStyleSheet(QStringLiteral("background: %1;").arg(color));
    frame_line->setMaximumHeight(1);
    frame_line->setMinimumHeight(1);
    layout->addWidget(frame_line);
    setMaximumHeight(1);
}

} // namespace py_left_menu
