#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

namespace py_title_bar {

// Vertical one-pixel divider of the title bar, 20 pixels wide, inset 5
// pixels from the bar's top and bottom.
class PyDiv : public QWidget {
    Q_OBJECT

public:
    explicit PyDiv(const QString& color);

    QHBoxLayout* layout = nullptr;
    QFrame* frame_line = nullptr;
};

} // namespace py_title_bar
