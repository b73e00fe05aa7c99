#include "engine/stream/canvas_stream.h"

#include "engine/base/engine_error.h"
#include "engine/base/thread_start.h"
#include "engine/stream/photo_rows.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace Function {

namespace {

constexpr int kChunkRows = 32;
// Chunks decoded before the marks are ready wait in a queue this long; whole
// bands are larger, and two keep the decoder going for a while.
constexpr int kQueuedChunks = 4;
constexpr int kQueuedBands = 2;

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Chunk {
    BandBuffer storage; // canvas rows, one after another
    std::vector<const uchar*> rows;
    int count = 0;
    int top = 0;        // canvas row of the first
    bool white = false; // no photo row; storage not filled, rows point at white
};

// Lays the canvas's photo and margins out row by row. It knows nothing of
// the marks, so it can start before they are made: the delivery lays out
// the rows under them.
class Producer {
public:
    Producer(const CanvasPlan& plan, PhotoRows& photo) : plan_(plan), photo_(photo)
    {
        const QSize c = plan.canvas;
        row_bytes_ = size_t(c.width()) * 4;
        white_.resize(row_bytes_);
        plain_ = plan.background == 0xFFFFFFFF;
        for (size_t x = 0; x < row_bytes_ / 4; ++x)
            std::memcpy(white_.data() + x * 4, &plan.background, 4);
        photo_size_ = photo.size();
        const QRect photo_rect(plan.photo_at, photo_size_);
        visible_ = photo_rect.intersected(QRect(QPoint(0, 0), c));
        direct_ = visible_.width() == photo_size_.width();
        if (!direct_)
            scratch_.resize(size_t(photo_size_.width()) * 4);
    }

    bool done() const { return y_ >= plan_.canvas.height(); }
    QSize canvas() const { return plan_.canvas; }
    size_t row_bytes() const { return row_bytes_; }
    const uchar* white_row() const { return white_.data(); }
    // `bytes` (at most a row) of the canvas's background colour.
    void fill_blank(uchar* at, size_t bytes) const
    {
        if (plain_)
            std::memset(at, 0xFF, bytes);
        else
            std::memcpy(at, white_.data(), bytes);
    }

    // The next `rows` rows (fewer at the bottom). With `laid_out` every row
    // of a chunk that holds photo rows is in its storage; otherwise only
    // the photo rows are, and the others point at one white row.
    void fill(Chunk& c, int rows, bool laid_out)
    {
        const int n = std::min(rows, plan_.canvas.height() - y_);
        c.storage.resize(row_bytes_ * size_t(rows));
        c.rows.resize(size_t(n));
        c.count = n;
        // Only a white band is handed on as such: the writers code it by
        // its flag, unread.
        c.white = plain_ && !holds_photo(y_, n);
        int i = 0;
        while (i < n) {
            const int y = y_ + i;
            uchar* at = c.storage.data() + size_t(i) * row_bytes_;
            if (photo_row(y)) {
                int run = 1;
                while (i + run < n && photo_row(y + run))
                    ++run;
                read_photo(at, row_bytes_, run);
                for (int k = 0; k < run; ++k)
                    c.rows[size_t(i + k)] = at + size_t(k) * row_bytes_;
                i += run;
            } else if (laid_out && !c.white) {
                fill_blank(at, row_bytes_);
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

    void finish() { photo_.finish(); }

private:
    bool holds_photo(int y, int n) const
    {
        return !visible_.isEmpty() && y <= visible_.bottom() && y + n > visible_.top();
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
            fill_blank(row, size_t(left) * 4);
            fill_blank(row + size_t(right) * 4, row_bytes_ - size_t(right) * 4);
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

    const CanvasPlan plan_; // a copy: the caller's may be a temporary
    PhotoRows& photo_;
    size_t row_bytes_ = 0;
    std::vector<uchar> white_; // a row of the background colour
    bool plain_ = true; // the background is white
    std::vector<uchar> scratch_;
    QSize photo_size_;
    QRect visible_;
    bool direct_ = true;
    int y_ = 0;
};

// What happens to each chunk once the marks are ready: the rows under the
// marks laid out and drawn, the chunk shown to the observer, then handed to
// the sink, whole bands without a copy when the sink takes them.
class Delivery {
public:
    Delivery(const Producer& p, const Decorations& marks, RowSink& sink, RowSink* observer, bool bands)
        : producer_(p), marks_(marks), sink_(sink), observer_(observer), bands_(bands)
    {
        const QRect band = marks.bounds().intersected(QRect(QPoint(0, 0), p.canvas()));
        if (!band.isEmpty()) {
            band_top_ = band.top();
            band_bottom_ = band.bottom() + 1;
        }
    }

    void operator()(Chunk& c)
    {
        draw_marks(c);
        if (observer_)
            observer_->put(c.rows.data(), c.count);
        if (bands_)
            sink_.put_band(c.storage, c.rows.data(), c.count, c.white);
        else
            sink_.put(c.rows.data(), c.count);
    }

    double strip_ms() const { return strip_ms_; }

private:
    // The marks go over the rows under them, white or photo.
    void draw_marks(Chunk& c)
    {
        const int from = std::max(c.top, band_top_), to = std::min(c.top + c.count, band_bottom_);
        if (from >= to)
            return;
        QElapsedTimer t;
        t.start();
        const size_t row_bytes = producer_.row_bytes();
        if (c.white && bands_) {
            // A whole band goes to the sink: every row of it laid out.
            for (int i = 0; i < c.count; ++i)
                producer_.fill_blank(c.storage.data() + size_t(i) * row_bytes, row_bytes);
            for (int i = 0; i < c.count; ++i)
                c.rows[size_t(i)] = c.storage.data() + size_t(i) * row_bytes;
        }
        c.white = false;
        for (int y = from; y < to; ++y) {
            const size_t i = size_t(y - c.top);
            if (c.rows[i] == producer_.white_row()) {
                uchar* at = c.storage.data() + i * row_bytes;
                producer_.fill_blank(at, row_bytes);
                c.rows[i] = at;
            }
        }
        QImage band(c.storage.data() + size_t(from - c.top) * row_bytes, int(row_bytes / 4), to - from,
                    qsizetype(row_bytes), QImage::Format_RGB32);
        marks_.draw(band, QPoint(0, from));
        strip_ms_ += ms(t);
    }

    const Producer& producer_;
    const Decorations& marks_;
    RowSink& sink_;
    RowSink* observer_;
    bool bands_;
    int band_top_ = 0, band_bottom_ = 0;
    double strip_ms_ = 0;
};

} // namespace

// With a thread of its own, the stream's thread both decodes and hands each
// chunk on: no thread waits between the decoder and the coders for a wake-up.
// Until the marks are ready, the first chunks wait in a short queue.
struct CanvasStream::Impl {
    Producer producer;
    int rows;   // per chunk
    bool bands; // chunks are whole bands, every row laid out
    QElapsedTimer all;
    bool delivered = false;

    // The stream's thread alone touches these.
    std::vector<Chunk> chunks;
    std::vector<Chunk*> spare;
    std::deque<Chunk*> pending; // filled, not yet handed on, in order
    StreamTimings t;

    std::thread worker;
    std::mutex m;
    std::condition_variable changed;
    Delivery* delivery = nullptr; // set once the marks are ready
    bool stopped = false, finished = false;
    std::exception_ptr error;

    Impl(const CanvasPlan& plan, PhotoRows& photo, int band_rows)
        : producer(plan, photo), rows(band_rows > 0 ? band_rows : kChunkRows), bands(band_rows > 0)
    {
        all.start();
    }

    void run()
    {
        std::exception_ptr e;
        try {
            produce_and_hand_on();
        } catch (...) {
            e = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(m);
        error = e;
        finished = true;
        changed.notify_all();
    }

    // Returns early once stopped.
    void produce_and_hand_on()
    {
        QElapsedTimer clock;
        while (!producer.done()) {
            Chunk* c = next_chunk();
            if (!c)
                return;
            clock.start();
            producer.fill(*c, rows, bands);
            t.produce += ms(clock);
            pending.push_back(c);
            if (Delivery* d = current_delivery())
                hand_on(*d);
        }
        clock.start();
        producer.finish();
        t.produce += ms(clock);
        if (Delivery* d = wait_ready())
            hand_on(*d);
    }

    Delivery* current_delivery()
    {
        std::lock_guard<std::mutex> lock(m);
        return delivery;
    }

    // The delivery, once set; null once stopped.
    Delivery* wait_ready()
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return stopped || delivery; });
        return stopped ? nullptr : delivery;
    }

    // A chunk to fill; null once stopped.
    Chunk* next_chunk()
    {
        if (spare.empty()) {
            Delivery* d = wait_ready();
            if (!d)
                return nullptr;
            hand_on(*d);
        } else if (is_stopped()) {
            return nullptr;
        }
        Chunk* c = spare.back();
        spare.pop_back();
        return c;
    }

    bool is_stopped()
    {
        std::lock_guard<std::mutex> lock(m);
        return stopped;
    }

    void hand_on(Delivery& d)
    {
        QElapsedTimer clock;
        while (!pending.empty()) {
            Chunk* c = pending.front();
            clock.start();
            d(*c);
            t.consume += ms(clock);
            pending.pop_front();
            spare.push_back(c);
        }
    }

    void consume_one_thread(Delivery& deliver)
    {
        Chunk chunk;
        QElapsedTimer clock;
        while (!producer.done()) {
            clock.start();
            producer.fill(chunk, rows, bands);
            t.produce += ms(clock);
            clock.start();
            deliver(chunk);
            t.consume += ms(clock);
        }
        clock.start();
        producer.finish();
        t.produce += ms(clock);
    }

    // Hands `deliver` to the stream's thread and waits for the last row.
    void consume_on_thread(Delivery& deliver)
    {
        std::unique_lock<std::mutex> lock(m);
        delivery = &deliver;
        changed.notify_all();
        changed.wait(lock, [&] { return finished; });
        lock.unlock();
        worker.join();
        if (error)
            std::rethrow_exception(error);
    }

    void stop()
    {
        if (!worker.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m);
            stopped = true;
            changed.notify_all();
        }
        worker.join();
    }
};

CanvasStream::CanvasStream(const CanvasPlan& plan, PhotoRows& photo, int band_rows, bool own_thread)
    : d_(std::make_unique<Impl>(plan, photo, band_rows))
{
    if (!own_thread)
        return;
    Impl& d = *d_;
    d.chunks.resize(d.bands ? kQueuedBands : kQueuedChunks);
    for (Chunk& c : d.chunks)
        d.spare.push_back(&c);
    d.worker = start_thread("qm-decode", [&d] { d.run(); });
}

CanvasStream::~CanvasStream()
{
    d_->stop();
}

void CanvasStream::deliver(const Decorations& marks, RowSink& sink, RowSink* observer, StreamTimings* timings)
{
    Impl& d = *d_;
    if (d.delivered || sink.band_rows() != (d.bands ? d.rows : 0))
        throw EngineError(QStringLiteral("a canvas stream delivered twice, or in bands of another height"));
    d.delivered = true;
    // Text is rasterised while the first rows are decoded, not when the
    // last stripes wait for it.
    marks.prepare();
    Delivery deliver(d.producer, marks, sink, observer, d.bands);
    if (d.worker.joinable())
        d.consume_on_thread(deliver);
    else
        d.consume_one_thread(deliver);
    StreamTimings t = d.t;
    t.strip = deliver.strip_ms();
    t.total = ms(d.all);
    if (timings)
        *timings = t;
}

void stream_canvas(const CanvasPlan& plan, PhotoRows& photo, const Decorations& decorations, RowSink& sink,
                   bool two_threads, RowSink* observer, StreamTimings* timings)
{
    CanvasStream stream(plan, photo, sink.band_rows(), two_threads);
    stream.deliver(decorations, sink, observer, timings);
}

} // namespace Function
