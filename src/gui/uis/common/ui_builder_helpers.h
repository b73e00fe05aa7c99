#pragma once

#include "gui/qt_core.h"

// Small pieces shared by the static layout builders.
namespace ui_builder {

// A label "of N pt": the size goes both into its font and into its style
// sheet, so neither an inherited font nor a parent's style sheet changes it.
inline void set_label_points(QLabel* label, int points)
{
    QFont font = label->font();
    font.setPointSize(points);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("font-size: %1pt").arg(points));
}

// A slot for one button: a widget of fixed height 40 carrying a vertical
// layout without margins or spacing.
inline QWidget* make_button_slot(QWidget* parent, const QString& name, QVBoxLayout*& layout)
{
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    slot->setMinimumSize(0, 40);
    slot->setMaximumSize(16777215, 40);
    layout = new QVBoxLayout(slot);
    layout->setSpacing(0);
    layout->setObjectName(QString(name).replace(QStringLiteral("_widget"), QStringLiteral("_layout")));
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

} // namespace ui_builder
