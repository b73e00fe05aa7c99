#include "gui/widgets/py_combobox/py_combobox.h"

#include "gui/core/style_template.h"

#include <QStyledItemDelegate>

namespace {
// "blank" is not a colour the toolkit knows; the list border is left to it.
const char* const kStyle = R"(
QComboBox {
    color: {color};
    background: {bg};
    font-size: 16px;
    padding: 1px 15px 1px 3px;
    border-radius: 5px 5px 5px 5px;
}
QComboBox QAbstractItemView {
    outline: 0px solid gray;
    border: 2px solid blank;
    color: {icon_color};
    background-color: {bg_color};
    selection-background-color: #788191;
}
QComboBox QAbstractScrollArea QScrollBar:vertical {
    width: 10px;
    background-color: #d0d2d4;
}
QComboBox QAbstractScrollArea QScrollBar::handle:vertical {
    border-radius: 5px;
    background: rgb(160,160,160);
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 15px;
}
)";
} // namespace

QString build_combobox_stylesheet(const QString& color, const QString& bg,
                                  const QString& icon_color, const QString& bg_color)
{
    return fill_style_template(QString::fromUtf8(kStyle), {{"color", color},
                                                           {"bg", bg},
                                                           {"icon_color", icon_color},
                                                           {"bg_color", bg_color}});
}

Pycombobox::Pycombobox(const QString& color, const QString& bg, const QString& icon_color,
                       const QString& bg_color)
{
    // The combo box's own delegate paints list rows in the closed box's text
    // colour; a styled one takes the list's colours from the style sheet.
    setItemDelegate(new QStyledItemDelegate(this));
    set_stylesheet(color, bg, icon_color, bg_color);
}

void Pycombobox::set_stylesheet(const QString& color, const QString& bg,
                                const QString& icon_color, const QString& bg_color)
{
    setStyleSheet(build_combobox_stylesheet(color, bg, icon_color, bg_color));
}
