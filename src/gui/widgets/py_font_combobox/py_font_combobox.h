#pragma once

#include <QFontComboBox>
#include <QString>

// Font family chooser styled like Pycombobox.
class PyFontcombobox : public QFontComboBox {
    Q_OBJECT
public:
    explicit PyFontcombobox(const QString& color = QStringLiteral("#8a95aa"),
                            const QString& bg = QStringLiteral("#1b1e23"),
                            const QString& icon_color = QStringLiteral("#c3ccdf"),
                            const QString& bg_color = QStringLiteral("#2c313c"));

    void set_stylesheet(const QString& color, const QString& bg,
                        const QString& icon_color, const QString& bg_color);
};
