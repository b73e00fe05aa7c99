/*
 * Declares PyTableWidget, a QTableWidget whose whole look comes from a style sheet set in its
 * constructor and replaceable through set_stylesheet.
 */
#pragma once

#include <QString>
#include <QTableWidget>

// Table with themed headers, item lines and thin accent scroll bars.
class PyTableWidget : public QTableWidget {
    Q_OBJECT
public:
    // The defaults are an 8-pixel radius, white text on #444, #333 horizontal and #444 vertical
    // headers, #555 item and grid lines, and #00ABE8 for the scroll handles. Colour strings are
    // inserted into the sheet exactly as given.
    explicit PyTableWidget(int radius = 8,
                           const QString& color = QStringLiteral("#FFF"),
                           const QString& bg_color = QStringLiteral("#444"),
                           const QString& selection_color = QStringLiteral("#FFF"),
                           const QString& header_horizontal_color = QStringLiteral("#333"),
                           const QString& header_vertical_color = QStringLiteral("#444"),
                           const QString& bottom_line_color = QStringLiteral("#555"),
                           const QString& grid_line_color = QStringLiteral("#555"),
                           const QString& scroll_bar_bg_color = QStringLiteral("#FFF"),
                           const QString& scroll_bar_btn_color = QStringLiteral("#333"),
                           const QString& context_color = QStringLiteral("#00ABE8"));

    // Note the order: selection_color follows the two header colours here.
    void set_stylesheet(int radius, const QString& color, const QString& bg_color,
                        const QString& header_horizontal_color,
                        const QString& header_vertical_color,
                        const QString& selection_color,
                        const QString& bottom_line_color,
                        const QString& grid_line_color,
                        const QString& scroll_bar_bg_color,
                        const QString& scroll_bar_btn_color,
                        const QString& context_color);
};
