#pragma once

#include "engine/base/band_buffer.h"
#include "engine/layout/decorations.h"

#include <QColor>
#include <QPoint>
#include <QSize>

#include <memory>

namespace Function {

class PhotoRows;

// Takes the canvas's rows in order, from the top.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void put(const uchar* const* rows, int count) = 0;

    // A sink that takes whole bands of band_rows() rows (0: any batch) gets
    // them through put_band(): `rows` laid out one after another in
    // `storage`, which the sink may keep, handing back a buffer of the same
    // size. With `white`, every row is white and `storage` is not filled
    // (`rows` still point at white pixels).
    virtual int band_rows() const { return 0; }
    virtual void put_band(BandBuffer& storage, const uchar* const* rows, int count, bool white)
    {
        (void)storage;
        (void)white;
        put(rows, count);
    }
};

struct CanvasPlan {
    QSize canvas;
    QPoint photo_at; // the photo may overrun the canvas; it is clipped
    QRgb background = 0xFFFFFFFF; // the margins' colour
};

struct StreamTimings {
    double produce = 0; // decoding and laying out rows
    double strip = 0;   // drawing the logo and the lines
    double consume = 0; // the marks, the observer and the sink (encoding)
    double total = 0;
};

// Lays the canvas out from the top: white rows and photo rows with white
// margins. With `own_thread` it starts decoding at once, on a thread of its
// own, while the caller makes the marks; that thread then hands the rows to
// the sink too, and the caller waits. Otherwise rows are made on the
// caller's thread as deliver() asks for them. Chunks are bands of
// `band_rows` rows (0: any), the sink's band_rows().
class CanvasStream {
public:
    CanvasStream(const CanvasPlan& plan, PhotoRows& photo, int band_rows, bool own_thread);
    ~CanvasStream(); // stops the decoding thread
    CanvasStream(const CanvasStream&) = delete;
    CanvasStream& operator=(const CanvasStream&) = delete;

    // Hands every row to `sink` in order, the rows under `decorations` laid
    // out and drawn as they pass; `observer`, when given, sees every row
    // too. Once only; returns after the last row. The sink and the observer
    // may be called from the stream's thread. Rethrows the first failure.
    void deliver(const Decorations& decorations, RowSink& sink, RowSink* observer = nullptr,
                 StreamTimings* timings = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A CanvasStream made and delivered at once: the marks are ready before the
// first row is decoded.
void stream_canvas(const CanvasPlan& plan, PhotoRows& photo, const Decorations& decorations, RowSink& sink,
                   bool two_threads, RowSink* observer = nullptr, StreamTimings* timings = nullptr);

} // namespace Function
