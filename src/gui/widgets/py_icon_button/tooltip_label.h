#pragma once

#include <QLabel>
#include <QString>

namespace py_kit {

// Which side of a tooltip pill carries the 3px accent border.
enum class AccentSide { None, Left, Right };

// Turns `label` into the kit's tooltip pill: object name "label_tooltip",
// colours from the arguments, minimum height 34, parented to `host`, sized
// to `text` once, soft shadow. Each button kind wraps this in its own
// private _ToolTip class.
void build_tooltip_label(QLabel* label, QWidget* host, const QString& text,
                         const QString& dark_one, const QString& text_foreground,
                         AccentSide accent = AccentSide::None,
                         const QString& context_color = QString());

// Floor division for pixel arithmetic that may go negative.
inline int floor_div(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace py_kit
