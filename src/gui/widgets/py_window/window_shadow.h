#pragma once

#include <QGraphicsDropShadowEffect>

// The window frame's drop shadow. Qt's effect renders the whole frame into
// a pixmap and blurs it again whenever any child repaints; the shadow only
// shows in the band around the frame, so a repaint that stays inside the
// frame's opaque body is drawn straight, and looks the same.
class WindowShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT

public:
    explicit WindowShadow(QObject* parent = nullptr);

    // The body is the source's rectangle less `corner` pixels on every
    // side; when `opaque` is false every repaint takes the blur.
    void set_body(int corner, bool opaque);

protected:
    void draw(QPainter* painter) override;

private:
    int corner_ = 0;
    bool opaque_ = false;
};
