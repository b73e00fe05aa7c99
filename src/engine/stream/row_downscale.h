#pragma once

#include "engine/base/band_buffer.h"
#include "engine/stream/canvas_stream.h"

#include <QSize>

#include <cstdint>
#include <vector>

namespace Function {

// Scales a picture down to `target` from its rows as they stream past:
// each output pixel is the mean of the picture's pixels its box covers,
// those it covers in part by their share (an area average: no aliasing).
// Only one output row of sums and one band of output rows are held. Each
// band goes on to `out` (whole bands through put_band when it takes them),
// shown first to `observer` when given. Rows are Format_RGB32.
class RowDownscale : public RowSink {
public:
    RowDownscale(QSize picture, QSize target, RowSink& out, RowSink* observer = nullptr);
    void put(const uchar* const* rows, int count) override;

    // Bytes held besides the rows passing: the sums, the weights and the band.
    static int64_t held_bytes(QSize picture, QSize target, int band_rows);

private:
    void reduce_row(const uchar* row);
    void add_row(float weight);
    void emit_row();
    void hand_on();

    QSize picture_, target_;
    RowSink& out_;
    RowSink* observer_;
    // Per output column: its first picture column and its weights' range.
    std::vector<int> first_;
    std::vector<int> taps_begin_;
    std::vector<float> taps_;
    std::vector<float> reduced_; // the current picture row, reduced across
    std::vector<float> sums_; // the current output row, blue, green, red
    int y_ = 0; // picture rows taken
    int out_y_ = 0; // output rows made
    int band_rows_ = 0;
    BandBuffer band_;
    std::vector<const uchar*> band_lines_;
    int in_band_ = 0;
    bool band_white_ = true;
};

} // namespace Function
