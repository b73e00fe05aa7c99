/*
 * Turns a plain QLabel into the kit's tooltip pill by filling a stylesheet template with two
 * colours and an optional accent border, then setting size, host, text and a soft shadow; the
 * buttons' private _ToolTip classes call it from their constructors.
 */
#include "gui/widgets/py_icon_button/tooltip_label.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>

#include "gui/core/style_template.h"

namespace py_kit {

namespace {

// border-radius 17px is half the 34-pixel minimum height set below; {_accent} becomes one border
// declaration or nothing.
const QString tooltip_style = QStringLiteral(R"(
QLabel {
    background-color: {_dark_one};
    color: {_text_foreground};
    padding-left: 10px;
    padding-right: 10px;
    border-radius: 17px;
    border: 0px solid transparent;
    {_accent}
    font: 800 9pt "Segoe UI";
}
)");

// AccentSide::None gives an empty string, so the {_accent} line adds nothing.
QString accent_declaration(AccentSide side, const QString& context_color)
{
    switch (side) {
    case AccentSide::Left:
        return QStringLiteral("border-left: 3px solid %1;").arg(context_color);
    case AccentSide::Right:
        return QStringLiteral("border-right: 3px solid %1;").arg(context_color);
    case AccentSide::None:
        break;
    }
    return QString();
}

} // namespace

void build_tooltip_label(QLabel* label, QWidget* host, const QString& text,
                         const QString& dark_one, const QString& text_foreground,
                         AccentSide accent, const QString& context_color)
{
    label->setObjectName("label_tooltip");
    const QString style = fill_style_template(tooltip_style,
                                        {{"_dark_one", dark_one},
                                         {"_text_foreground", text_foreground},
                                         {"_accent", accent_declaration(accent, context_color)}});
    label->setStyleSheet(style);
    label->setMinimumHeight(34);
    label->setParent(host);
    label->setText(text);
    // Runs after the stylesheet and text are set, so the size includes the 10-pixel side padding.
    label->adjustSize();

    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(30);
    shadow->setXOffset(0);
    shadow->setYOffset(0);
    // Black at alpha 80 of 255 with zero offsets, so the 30-pixel blur shows evenly on every side.
    shadow->setColor(QColor(0, 0, 0, 80));
    label->setGraphicsEffect(shadow);
}

} // namespace py_kit
