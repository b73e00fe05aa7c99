#include "engine/stream/photo_rows.h"

#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Function {

bool streams_by_rows(PixelTurn turn)
{
    return turn.turns == 0;
}

namespace {

class StreamedRows : public PhotoRows {
public:
    StreamedRows(JpegReader& reader, bool mirror) : reader_(reader), mirror_(mirror) {}

    QSize size() const override { return reader_.output_size(); }

    void read(uchar* const* rows, int count) override
    {
        if (!started_) {
            reader_.start_rows();
            started_ = true;
        }
        reader_.read_rows(rows, count);
        if (mirror_) {
            const int w = size().width();
            for (int i = 0; i < count; ++i) {
                auto* px = reinterpret_cast<quint32*>(rows[i]);
                std::reverse(px, px + w);
            }
        }
    }

    void finish() override
    {
        if (!started_) {
            reader_.start_rows();
            started_ = true;
        }
        // Rows nobody asked for (a photo overrunning the canvas) are still
        // decoded: damaged data there fails the render as before.
        const QSize s = size();
        std::vector<uchar> scratch(size_t(s.width()) * 4);
        uchar* row = scratch.data();
        while (reader_.rows_read() < s.height())
            reader_.read_rows(&row, 1);
        reader_.finish_rows();
    }

private:
    JpegReader& reader_;
    bool mirror_;
    bool started_ = false;
};

// Destination coordinates as an integer affine map of source ones:
// X = ax*x + bx*y + cx, Y = ay*x + by*y + cy; and its inverse, which is what
// a row-by-row reader needs: for destination (X, Y) the source pixel.
struct Affine {
    int64_t ax, bx, cx, ay, by, cy;
};

Affine inverse_map(PixelTurn turn, int src_w, int src_h)
{
    // Forward map first, as copy_turned builds it.
    int64_t ax = 1, bx = 0, cx = 0, ay = 0, by = 1, cy = 0;
    int64_t w = src_w, h = src_h;
    if (turn.mirror) {
        ax = -ax;
        bx = -bx;
        cx = (w - 1) - cx;
    }
    for (int t = 0; t < turn.turns; ++t) {
        const int64_t nax = -ay, nbx = -by, ncx = (h - 1) - cy;
        ay = ax;
        by = bx;
        cy = cx;
        ax = nax;
        bx = nbx;
        cx = ncx;
        std::swap(w, h);
    }
    // The matrix is a signed permutation, so its inverse is its transpose.
    Affine inv{};
    inv.ax = ax;
    inv.bx = ay;
    inv.ay = bx;
    inv.by = by;
    inv.cx = -(ax * cx + ay * cy);
    inv.cy = -(bx * cx + by * cy);
    return inv;
}

class WholeRows : public PhotoRows {
public:
    WholeRows(JpegReader* reader, QImage whole, PixelTurn turn) : reader_(reader), whole_(std::move(whole)), turn_(turn)
    {
        const QSize src = reader_ ? reader_->output_size() : whole_.size();
        size_ = turn.apply(src);
        inv_ = inverse_map(turn, src.width(), src.height());
    }

    QSize size() const override { return size_; }
    qint64 held_bytes() const override
    {
        const QSize src = reader_ ? reader_->output_size() : whole_.size();
        return reader_ ? qint64(src.width()) * src.height() * 3 : whole_.sizeInBytes();
    }

    void read(uchar* const* rows, int count) override
    {
        if (whole_.isNull())
            decode();
        if (y_ + count > size_.height())
            throw EngineError(QStringLiteral("photo rows read past the end"));
        // In tiles of 64 columns: the reads of a quarter turn walk down the
        // source's columns, and a tile keeps them within a few cache lines.
        constexpr int kTile = 64;
        const int bpp = whole_.format() == QImage::Format_RGB888 ? 3 : 4;
        const uchar* bits = whole_.constBits();
        const qsizetype stride = whole_.bytesPerLine();
        // One step along a destination row moves the source pointer by a
        // fixed amount: a pixel sideways, or a whole row up or down.
        const qsizetype step = qsizetype(inv_.ay) * stride + qsizetype(inv_.ax) * bpp;
        for (int x0 = 0; x0 < size_.width(); x0 += kTile) {
            const int x1 = std::min(x0 + kTile, size_.width());
            for (int i = 0; i < count; ++i) {
                const int64_t Y = y_ + i;
                const int64_t sx = inv_.ax * x0 + inv_.bx * Y + inv_.cx;
                const int64_t sy = inv_.ay * x0 + inv_.by * Y + inv_.cy;
                const uchar* p = bits + sy * stride + sx * bpp;
                auto* out = reinterpret_cast<quint32*>(rows[i]) + x0;
                if (bpp == 3) {
                    for (int X = x0; X < x1; ++X, p += step)
                        *out++ = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                } else {
                    for (int X = x0; X < x1; ++X, p += step)
                        *out++ = *reinterpret_cast<const quint32*>(p);
                }
            }
        }
        y_ += count;
    }

    void finish() override
    {
        if (whole_.isNull())
            decode();
    }

private:
    void decode()
    {
        whole_ = reader_->decode(QImage::Format_RGB888);
        // The turn was set up for the reader's size, which is the image's.
    }

    JpegReader* reader_;
    QImage whole_;
    PixelTurn turn_;
    QSize size_;
    Affine inv_{};
    int y_ = 0;
};

} // namespace

std::unique_ptr<PhotoRows> streamed_rows(JpegReader& reader, PixelTurn turn)
{
    if (!streams_by_rows(turn))
        throw EngineError(QStringLiteral("%1: a turned photo cannot stream").arg(reader.path()));
    return std::make_unique<StreamedRows>(reader, turn.mirror);
}

std::unique_ptr<PhotoRows> turned_rows(JpegReader& reader, PixelTurn turn)
{
    return std::make_unique<WholeRows>(&reader, QImage(), turn);
}

std::unique_ptr<PhotoRows> turned_rows(QImage whole, PixelTurn turn)
{
    if (whole.isNull())
        throw EngineError(QStringLiteral("no photo to turn"));
    if (whole.format() != QImage::Format_RGB888 && whole.format() != QImage::Format_RGB32)
        whole = whole.convertToFormat(QImage::Format_RGB32);
    return std::make_unique<WholeRows>(nullptr, std::move(whole), turn);
}

} // namespace Function
