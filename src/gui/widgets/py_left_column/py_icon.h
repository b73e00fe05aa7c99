#pragma once

#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

// A tinted image, centred in the widget.
class PyIcon : public QWidget {
    Q_OBJECT

public:
    PyIcon(const QString& icon_path, const QString& icon_color);

    // Shows the image at `icon_path` tinted `icon_color`, or the construction
    // tint when none is given. The stored path and tint stay as they are.
    void set_icon(const QString& icon_path, const QString& icon_color = QString());

    QString _icon_path;
    QString _icon_color;

    QVBoxLayout* layout = nullptr;
    QLabel* icon = nullptr;

private:
    void setup_ui();
};
