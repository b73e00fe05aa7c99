/*
 * Builds a 20-pixel-wide strip whose layout holds a 1-pixel QFrame. The colour string goes into a
 * background style sheet rule.
 */
#include "gui/widgets/py_title_bar/py_div.h"

namespace py_title_bar {

PyDiv::PyDiv(const QString& color)
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    frame_line = new QFrame();
    frame_line->setStyleSheet(QStringLiteral("background: %1;").arg(color));
    frame_line->setMaximumWidth(1);
    frame_line->setMinimumWidth(1);
    layout->addWidget(frame_line);
    setMaximumWidth(20);
    setMinimumWidth(20);
}

} // namespace py_title_bar
