#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// Lies over another widget while work for it runs: dims it and turns a small
// arc in the middle. It appears only when the work outlasts `delay_ms`, so
// quick work does not flicker. Covers its parent; mouse events pass through.
class PyBusyOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PyBusyOverlay(QWidget* parent, const QColor& dim = QColor(0, 0, 0, 110),
                           const QColor& arc_color = QColor(0xff, 0x79, 0xc6), int delay = 150);

    // Work has begun or ended.
    void set_busy(bool busy);
    bool busy() const { return busy_; }

    QColor dim;
    QColor arc_color;
    int delay;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appear();

    bool busy_ = false;
    int angle_ = 0;
    QTimer delay_timer_;
    QTimer turn_timer_;
};
