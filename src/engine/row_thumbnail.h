#pragma once

#include "engine/canvas_stream.h"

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
    void flush();

    QSize picture_, target_;
    int step_ = 1;
    // Per thumbnail column, the first sampled picture column and the number
    // of samples, `step_` apart.
    std::vector<int> first_x_, samples_;
    std::vector<uint32_t> sums_; // per thumbnail column: red, green, blue
    int rows_in_cell_ = 0;
    int y_ = 0;
    int cell_y_ = -1;
    QImage image_;
};

} // namespace Function
