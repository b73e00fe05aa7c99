#pragma once

// Keeps every row of a canvas as a render streams it.
//
//   qm_fixture::CanvasCopy copy;
//   copy.image = QImage(size, QImage::Format_RGB32);
//   // ... the render's extra sink: &copy

#include "engine/stream/canvas_stream.h"

#include <QImage>

#include <cstring>

namespace qm_fixture {

class CanvasCopy : public Function::RowSink {
public:
    void put(const uchar* const* rows, int count) override
    {
        for (int i = 0; i < count; ++i)
            std::memcpy(image.scanLine(y++), rows[i], size_t(image.bytesPerLine()));
    }
    QImage image;
    int y = 0;
};

} // namespace qm_fixture
