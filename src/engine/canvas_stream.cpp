#include "engine/canvas_stream.h"

#include "engine/photo_rows.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

namespace Function {

void Decorations::add_image(const QImage& image, QPoint at)
{
    if (!image.isNull())
        marks_.push_back({image, TextFont(), QString(), QColor(), at});
}

void Decorations::add_text(const TextFont& font, QPoint at, const QString& text, const QColor& colour)
{
    marks_.push_back({QImage(), font, text, colour, at});
}

QRect Decorations::bounds() const
{
    QRect all;
    for (const Mark& m : marks_)
        all |= m.image.isNull() ? m.font.ink_bounds(m.at, m.text) : QRect(m.at, m.image.size());
    return all;
}

void Decorations::draw(QImage& target, QPoint origin) const
{
    const QRect area = target.rect().translated(origin);
    for (const Mark& m : marks_) {
        if (!m.image.isNull()) {
            if (area.intersects(QRect(m.at, m.image.size())))
                QPainter(&target).drawImage(m.at - origin, m.image);
            continue;
        }
        if (!m.glyphs)
            m.glyphs = m.font.rasterise(m.at, m.text);
        m.font.draw(target, origin, *m.glyphs, m.colour);
    }
}

namespace {

constexpr int kChunkRows = 32;
constexpr int kRingChunks = 4;
// Whole bands are larger: two let the decoder fill one while the other
// waits for a coder.
constexpr int kRingBands = 2;

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Chunk {
    BandBuffer storage; // canvas rows, one after another
    std::vector<const uchar*> rows;
    int count = 0;
    int top = 0;        // canvas row of the first
    bool white = false; // every row plain white; storage not filled
};

// Lays the canvas out row by row.
class Producer {
public:
    Producer(const CanvasPlan& plan, PhotoRows& photo, const Decorations& decorations)
        : plan_(plan), photo_(photo), decorations_(decorations)
    {
        const QSize c = plan.canvas;
        row_bytes_ = size_t(c.width()) * 4;
        white_.assign(row_bytes_, 0xFF);
        photo_size_ = photo.size();
        const QRect photo_rect(plan.photo_at, photo_size_);
        visible_ = photo_rect.intersected(QRect(QPoint(0, 0), c));
        direct_ = visible_.width() == photo_size_.width();
        if (!direct_)
            scratch_.resize(size_t(photo_size_.width()) * 4);
        const QRect band = decorations.bounds().intersected(QRect(0, 0, c.width(), c.height()));
        if (!band.isEmpty()) {
            band_top_ = band.top();
            band_bottom_ = band.bottom() + 1;
        }
    }

    bool done() const { return y_ >= plan_.canvas.height(); }

    // The next `rows` rows (fewer at the bottom). With `laid_out` every row
    // is in the chunk's storage, unless the whole chunk is plain white.
    void fill(Chunk& c, int rows, bool laid_out)
    {
        const int n = std::min(rows, plan_.canvas.height() - y_);
        c.storage.resize(row_bytes_ * size_t(rows));
        c.rows.resize(size_t(n));
        c.count = n;
        c.white = laid_out && plain_white(y_, n);
        int i = 0;
        while (i < n) {
            const int y = y_ + i;
            uchar* at = c.storage.data() + size_t(i) * row_bytes_;
            if (c.white) {
                c.rows[size_t(i)] = white_.data();
                ++i;
            } else if (photo_row(y)) {
                int run = 1;
                while (i + run < n && photo_row(y + run))
                    ++run;
                read_photo(at, row_bytes_, run);
                for (int k = 0; k < run; ++k)
                    c.rows[size_t(i + k)] = at + size_t(k) * row_bytes_;
                i += run;
            } else if (laid_out || in_band(y)) {
                std::memset(at, 0xFF, row_bytes_);
                c.rows[size_t(i)] = at;
                ++i;
            } else {
                c.rows[size_t(i)] = white_.data();
                ++i;
            }
        }
        c.top = y_;
        y_ += n;
    }

    // The marks go over the rows under them, white or photo. Done on the
    // consumer's side: the decoding thread sets the pace.
    void draw_marks(Chunk& c)
    {
        const int from = std::max(c.top, band_top_), to = std::min(c.top + c.count, band_bottom_);
        if (from >= to)
            return;
        QElapsedTimer t;
        t.start();
        QImage band(c.storage.data() + size_t(from - c.top) * row_bytes_, plan_.canvas.width(), to - from,
                    qsizetype(row_bytes_), QImage::Format_RGB32);
        decorations_.draw(band, QPoint(0, from));
        strip_ms_ += ms(t);
    }

    void finish() { photo_.finish(); }

    double strip_ms() const { return strip_ms_; }

private:
    bool in_band(int y) const { return y >= band_top_ && y < band_bottom_; }
    // Rows [y, y + n) hold neither photo nor marks.
    bool plain_white(int y, int n) const
    {
        const bool photo = y <= visible_.bottom() && y + n > visible_.top() && !visible_.isEmpty();
        const bool marks = y < band_bottom_ && y + n > band_top_;
        return !photo && !marks;
    }
    bool photo_row(int y) const { return y >= visible_.top() && y <= visible_.bottom(); }

    // The next `count` photo rows into canvas rows starting at `first`
    // (`stride` bytes apart), with white margins.
    void read_photo(uchar* first, size_t stride, int count)
    {
        const int left = visible_.left();
        const int right = visible_.right() + 1;
        for (int k = 0; k < count; ++k) {
            uchar* row = first + size_t(k) * stride;
            std::memset(row, 0xFF, size_t(left) * 4);
            std::memset(row + size_t(right) * 4, 0xFF, row_bytes_ - size_t(right) * 4);
        }
        if (direct_) {
            uchar* targets[kChunkRows];
            for (int done = 0; done < count;) {
                const int n = std::min(kChunkRows, count - done);
                for (int k = 0; k < n; ++k)
                    targets[k] = first + size_t(done + k) * stride + size_t(left) * 4;
                photo_.read(targets, n);
                done += n;
            }
            return;
        }
        // Overrunning the canvas's right edge: through a scratch row.
        for (int k = 0; k < count; ++k) {
            uchar* s = scratch_.data();
            photo_.read(&s, 1);
            std::memcpy(first + size_t(k) * stride + size_t(left) * 4, s, size_t(right - left) * 4);
        }
    }

    const CanvasPlan& plan_;
    PhotoRows& photo_;
    const Decorations& decorations_;
    size_t row_bytes_ = 0;
    std::vector<uchar> white_;
    std::vector<uchar> scratch_;
    QSize photo_size_;
    QRect visible_;
    bool direct_ = true;
    int band_top_ = 0, band_bottom_ = 0;
    int y_ = 0;
    double strip_ms_ = 0;
};

// What the consumer does with each chunk: draw the marks, show it to the
// observer, then hand it to the sink, whole bands without a copy when the
// sink takes them.
struct Delivery {
    Producer& producer;
    RowSink& sink;
    RowSink* observer;
    int rows; // per chunk
    bool bands;

    Delivery(Producer& p, RowSink& s, RowSink* o)
        : producer(p), sink(s), observer(o), rows(s.band_rows()), bands(rows > 0)
    {
        if (!bands)
            rows = kChunkRows;
    }
    void operator()(Chunk& c) const
    {
        producer.draw_marks(c);
        if (observer)
            observer->put(c.rows.data(), c.count);
        if (bands)
            sink.put_band(c.storage, c.rows.data(), c.count, c.white);
        else
            sink.put(c.rows.data(), c.count);
    }
};

void stream_one_thread(const Delivery& deliver, StreamTimings& t)
{
    Chunk chunk;
    QElapsedTimer clock;
    while (!deliver.producer.done()) {
        clock.start();
        deliver.producer.fill(chunk, deliver.rows, deliver.bands);
        t.produce += ms(clock);
        clock.start();
        deliver(chunk);
        t.consume += ms(clock);
    }
    clock.start();
    deliver.producer.finish();
    t.produce += ms(clock);
}

// A ring of chunks between the producing thread and the caller's.
class Ring {
public:
    explicit Ring(int chunks) : chunks_(size_t(chunks)), count_(chunks) {}

    // Producer side: the next free chunk, or null once stopped.
    Chunk* free_chunk()
    {
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [&] { return stopped_ || filled_ < count_; });
        return stopped_ ? nullptr : &chunks_[size_t((head_ + filled_) % count_)];
    }
    void publish()
    {
        std::lock_guard<std::mutex> lock(m_);
        ++filled_;
        changed_.notify_all();
    }
    void producer_done(std::exception_ptr error)
    {
        std::lock_guard<std::mutex> lock(m_);
        finished_ = true;
        error_ = error;
        changed_.notify_all();
    }

    // Consumer side: the oldest filled chunk, or null at the end.
    Chunk* filled_chunk()
    {
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [&] { return filled_ > 0 || finished_; });
        if (filled_ == 0 || error_)
            return nullptr;
        return &chunks_[size_t(head_)];
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_);
        head_ = (head_ + 1) % count_;
        --filled_;
        changed_.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::exception_ptr error()
    {
        std::lock_guard<std::mutex> lock(m_);
        return error_;
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<Chunk> chunks_;
    int count_;
    int head_ = 0, filled_ = 0;
    bool finished_ = false, stopped_ = false;
    std::exception_ptr error_;
};

void stream_two_threads(const Delivery& deliver, StreamTimings& t)
{
    Ring ring(deliver.bands ? kRingBands : kRingChunks);
    double produce_ms = 0;
    std::thread worker([&] {
        std::exception_ptr error;
        try {
            QElapsedTimer clock;
            while (!deliver.producer.done()) {
                Chunk* c = ring.free_chunk();
                if (!c)
                    return;
                clock.start();
                deliver.producer.fill(*c, deliver.rows, deliver.bands);
                produce_ms += ms(clock);
                ring.publish();
            }
            clock.start();
            deliver.producer.finish();
            produce_ms += ms(clock);
        } catch (...) {
            error = std::current_exception();
        }
        ring.producer_done(error);
    });

    std::exception_ptr error;
    try {
        QElapsedTimer clock;
        while (Chunk* c = ring.filled_chunk()) {
            clock.start();
            // The decoding side is the longer one once the coding runs on
            // every core: the observer (a thumbnail) waits with the sink.
            deliver(*c);
            t.consume += ms(clock);
            ring.release();
        }
    } catch (...) {
        error = std::current_exception();
        ring.stop();
    }
    worker.join();
    t.produce = produce_ms;
    if (error)
        std::rethrow_exception(error);
    if (std::exception_ptr e = ring.error())
        std::rethrow_exception(e);
}

} // namespace

void stream_canvas(const CanvasPlan& plan, PhotoRows& photo, const Decorations& decorations, RowSink& sink,
                   bool two_threads, RowSink* observer, StreamTimings* timings)
{
    QElapsedTimer all;
    all.start();
    StreamTimings t;
    Producer producer(plan, photo, decorations);
    const Delivery deliver(producer, sink, observer);
    if (two_threads)
        stream_two_threads(deliver, t);
    else
        stream_one_thread(deliver, t);
    t.strip = producer.strip_ms();
    t.total = ms(all);
    if (timings)
        *timings = t;
}

} // namespace Function
