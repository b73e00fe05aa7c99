#pragma once

#include <QComboBox>
#include <QString>

// The template shared by Pycombobox and PyFontcombobox, filled with the
// closed box's text and background and the drop-down list's text and background.
QString build_combobox_stylesheet(const QString& color, const QString& bg,
                                  const QString& icon_color, const QString& bg_color);

class Pycombobox : public QComboBox {
    Q_OBJECT
public:
    explicit Pycombobox(const QString& color = QStringLiteral("#8a95aa"),
                        const QString& bg = QStringLiteral("#1b1e23"),
                        const QString& icon_color = QStringLiteral("#c3ccdf"),
                        const QString& bg_color = QStringLiteral("#2c313c"));

    void set_stylesheet(const QString& color, const QString& bg,
                        const QString& icon_color, const QString& bg_color);
};
