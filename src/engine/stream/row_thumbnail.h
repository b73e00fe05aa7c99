#pragma once

#include "engine/stream/canvas_stream.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace Function {

// Shrinks a picture to `target` from its rows as they stream past: each
// thumbnail pixel is the mean of an even grid of samples from its box of
// the picture, about three per side, which at thumbnail size looks the same as
// the mean of every pixel and costs a small share of it.
class RowThumbnail : public RowSink {
public:
    RowThumbnail(QSize picture, QSize target);
    void put(const uchar* const* rows, int count) override;
    // The thumbnail (Format_RGB32), once every row has been put.
    QImage image() const { return image_; }

private:
    void fold();
    void flush();

    QSize picture_, target_;
    int step_ = 1;
    std::vector<int> sample_x_;   // the sampled picture columns
    std::vector<int> cell_end_;   // per thumbnail column, its samples' end in sample_x_
    std::vector<uint64_t> sums_;  // per sample: blue, green, red in 16-bit lanes
    std::vector<uint64_t> cells_; // per thumbnail column: blue, green, red
    int rows_in_cell_ = 0;
    int rows_in_sums_ = 0;
    int y_ = 0;
    int cell_y_ = -1;
    QImage image_;
};

class PhotoRows;

// Every row of `rows` (a picture of `picture` pixels) shrunk to `target`,
// read a band at a time: nothing full-size is held.
QImage shrink_rows(PhotoRows& rows, QSize picture, QSize target);

} // namespace Function
