/*
 * Styles the frame by its object name; the QFrame rule gives text colour and font to every QFrame
 * inside it.
 */
#include "gui/widgets/py_window/styles.h"

const QString Styles::bg_style = QStringLiteral(R"(
#qvx_bg_app {
    background-color: {_bg_color};
    border-radius: {_border_radius};
    border: {_border_size}px solid {_border_color};
}
QFrame {
    color: {_text_color};
    font: {_text_font};
}
)");
