#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

namespace py_left_menu {

// Horizontal one-pixel divider of the left menu, inset 5 pixels at each end.
class PyDiv : public QWidget {
    Q_OBJECT

public:
    explicit PyDiv(const QString& color);

    QHBoxLayout* layout = nullptr;
    QFrame* frame_line = nullptr;
};

} // namespace py_left_menu
