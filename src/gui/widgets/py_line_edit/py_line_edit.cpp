/*
 * Styles a QLineEdit from a single template. The constructor sets the text and placeholder, then
 * set_stylesheet fills the {name} placeholders of kStyle with the given numbers and colours and
 * installs the result as the widget's own style sheet.
 */
#include "gui/widgets/py_line_edit/py_line_edit.h"

#include "gui/core/style_template.h"

namespace {
// The border is always there and only changes colour on focus, so the text
// does not shift.
const char* const kStyle = R"(
QLineEdit {
	background-color: {bg_color};
	border-radius: {radius}px;
	border: {border_size}px solid transparent;
	padding-left: 10px;
    padding-right: 10px;
	selection-color: {selection_color};
	selection-background-color: {context_color};
    color: {color};
}
QLineEdit:focus {
	border: {border_size}px solid {context_color};
    background-color: {bg_color_active};
}
)";
} // namespace

PyLineEdit::PyLineEdit(const QString& text, const QString& place_holder_text, int radius,
                       int border_size, const QString& color, const QString& selection_color,
                       const QString& bg_color, const QString& bg_color_active,
                       const QString& context_color)
{
    // An empty argument skips its setter, leaving the widget's text or placeholder as it was.
    if (!text.isEmpty())
        setText(text);
    if (!place_holder_text.isEmpty())
        setPlaceholderText(place_holder_text);
    set_stylesheet(radius, border_size, color, selection_color, bg_color, bg_color_active,
                   context_color);
}

// Each call replaces the whole style sheet. Numbers are inserted as bare digits and the template
// adds "px", so radius 8 and border_size 2 give border-radius: 8px and a 2px border.
void PyLineEdit::set_stylesheet(int radius, int border_size, const QString& color,
                                const QString& selection_color, const QString& bg_color,
                                const QString& bg_color_active, const QString& context_color)
{
    setStyleSheet(fill_style_template(QString::fromUtf8(kStyle),
                                      {{"radius", QString::number(radius)},
                                       {"border_size", QString::number(border_size)},
                                       {"color", color},
                                       {"selection_color", selection_color},
                                       {"bg_color", bg_color},
                                       {"bg_color_active", bg_color_active},
                                       {"context_color", context_color}}));
}
