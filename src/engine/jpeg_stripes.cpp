/*
 * Encodes a picture as one JPEG by cutting its rows into horizontal stripes that worker threads
 * compress on their own, then joining them into a single stream. write_rows copies rows into the
 * current stripe buffer; a full stripe goes onto the job queue and also onto in_order, which keeps
 * submission order. Workers run libjpeg into each stripe's growing byte vector, and the caller's
 * thread writes finished stripes strictly in order. The first stripe gives the headers, with its
 * frame height patched to the whole picture. Later stripes give only scan data behind a restart
 * marker, and the last adds EOI. threads + 1 reusable buffers bound memory, and finish() must
 * follow the last row.
 */
#include "engine/jpeg_stripes.h"

#include "engine/engine_error.h"
#include "engine/jpeg_errors.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Function {

using namespace jpeg_detail;

namespace {

// Smaller stripes keep less in memory; larger ones cost fewer encoder
// start-ups and restart markers.
constexpr int kWantedBlockRows = 8;

// One stripe's rows and its coded bytes. height is the rows it really holds (the last may be
// shorter), while pixels is always sized for a full stripe.
struct Stripe {
    int index = 0;
    int rows = 0; // filled so far
    int height = 0;
    std::vector<uchar> pixels;
    std::vector<JOCTET> bytes;
    bool encoded = false;
    bool failed = false;
    char message[JMSG_LENGTH_MAX] = {};
};

// Settings shared by every stripe's compressor; app1 and options point into Impl, which outlives
// all encoding.
struct Setup {
    int width = 0;
    int quality = 0;
    unsigned restart_interval = 0;
    UINT16 dpi_x = 300, dpi_y = 300;
    const QByteArray* app1 = nullptr;
    const JpegWriteOptions* options = nullptr;
};

// pub must stay the first member: libjpeg hands back a jpeg_destination_mgr pointer that the
// callbacks cast to VectorDest.
struct VectorDest {
    jpeg_destination_mgr pub;
    std::vector<JOCTET>* out;
};

void vec_init(j_compress_ptr c)
{
    auto* d = reinterpret_cast<VectorDest*>(c->dest);
    // A reused stripe's vector keeps its earlier capacity, so output starts at that size or at 64
    // KiB, whichever is larger.
    d->out->resize(std::max<size_t>(d->out->capacity(), 64 * 1024));
    d->pub.next_output_byte = d->out->data();
    d->pub.free_in_buffer = d->out->size();
}

boolean vec_empty(j_compress_ptr c)
{
    auto* d = reinterpret_cast<VectorDest*>(c->dest);
    const size_t used = d->out->size();
    // libjpeg calls this only when the buffer is full, so used is the whole size; doubling keeps
    // the already written bytes and offers the new half.
    d->out->resize(used * 2);
    d->pub.next_output_byte = d->out->data() + used;
    d->pub.free_in_buffer = d->out->size() - used;
    return TRUE;
}

void vec_term(j_compress_ptr c)
{
    auto* d = reinterpret_cast<VectorDest*>(c->dest);
    // Cuts the unused tail so bytes ends exactly at the last coded byte.
    d->out->resize(d->out->size() - d->pub.free_in_buffer);
}

// Owns one libjpeg compressor; destroying it before jpeg_create_compress has run is skipped
// through created.
struct Compressor {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    VectorDest dest{};
    bool created = false;
    ~Compressor()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

// No C++ object with a destructor lives in this frame: longjmp skips them.
bool guarded_stripe(Compressor* k, Stripe* s, const Setup* setup)
{
    // setjmp returns nonzero when a libjpeg error jumps back here; the message is then in k->err
    // and the stripe is reported as failed.
    if (setjmp(k->err.jump))
        return false;
    jpeg_compress_struct* c = &k->cinfo;
    c->image_width = JDIMENSION(setup->width);
    c->image_height = JDIMENSION(s->height);
    c->input_components = 4;
    c->in_color_space = kNativeRgb32;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, setup->quality, TRUE);
    // 1x1 sampling makes each MCU one 8x8 block per component, so the restart interval can be
    // counted in 8x8 blocks of the stripe.
    for (int i = 0; i < c->num_components; ++i) {
        c->comp_info[i].h_samp_factor = 1;
        c->comp_info[i].v_samp_factor = 1;
    }
    c->restart_interval = setup->restart_interval;
    // The first stripe carries the file's header; the others only coded data.
    c->write_JFIF_header = s->index == 0 ? TRUE : FALSE;
    c->density_unit = 1; // dots per inch
    c->X_density = setup->dpi_x;
    c->Y_density = setup->dpi_y;
    // Every stripe gets the same defaults, quality and sampling, so the later stripes' scan data
    // fits the tables in the first stripe's headers.
    jpeg_start_compress(c, TRUE);
    if (s->index == 0) {
        const QByteArray& app1 = *setup->app1;
        const JpegWriteOptions& o = *setup->options;
        if (!app1.isEmpty())
            jpeg_write_marker(c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                              unsigned(app1.size()));
        if (!o.icc.isEmpty())
            jpeg_write_icc_profile(c, reinterpret_cast<const JOCTET*>(o.icc.constData()), unsigned(o.icc.size()));
        for (const JpegSegment& seg : o.segments)
            jpeg_write_marker(c, seg.marker, reinterpret_cast<const JOCTET*>(seg.data.constData()),
                              unsigned(seg.data.size()));
    }
    const size_t stride = size_t(setup->width) * 4;
    // Scanlines are passed at most 16 at a time, each pointing into the stripe's own pixel rows.
    JSAMPROW rows[16];
    while (c->next_scanline < c->image_height) {
        const int y0 = int(c->next_scanline);
        const int n = std::min(16, int(c->image_height) - y0);
        for (int i = 0; i < n; ++i)
            rows[i] = s->pixels.data() + size_t(y0 + i) * stride;
        jpeg_write_scanlines(c, rows, JDIMENSION(n));
    }
    jpeg_finish_compress(c);
    return true;
}

void encode_stripe(Stripe& s, const Setup& setup)
{
    Compressor k;
    k.cinfo.err = &k.err.pub;
    install(&k.err.pub);
    jpeg_create_compress(&k.cinfo);
    k.created = true;
    k.dest.out = &s.bytes;
    k.dest.pub.init_destination = vec_init;
    k.dest.pub.empty_output_buffer = vec_empty;
    k.dest.pub.term_destination = vec_term;
    k.cinfo.dest = &k.dest.pub;
    try {
        // Growing the vector in the destination callbacks can throw bad_alloc; it is recorded like
        // a libjpeg failure and raised later when the stripe is written in order.
        if (!guarded_stripe(&k, &s, &setup)) {
            s.failed = true;
            std::memcpy(s.message, k.err.message, sizeof s.message);
        }
    } catch (const std::bad_alloc&) {
        s.failed = true;
        std::snprintf(s.message, sizeof s.message, "out of memory");
    }
}

// A big-endian 16-bit value, as JPEG marker lengths are stored.
int read16(const std::vector<JOCTET>& b, size_t at)
{
    return int(b[at]) << 8 | int(b[at + 1]);
}

// Where the coded data of a stripe starts: just after its scan header.
size_t scan_data_start(const std::vector<JOCTET>& b)
{
    // Walks the marker segments (FF, code, 16-bit length that counts itself) up to SOS (0xDA).
    // With no scan found it returns the size, which write_stripe rejects.
    size_t at = 2; // after SOI
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        const int marker = b[at + 1];
        const size_t length = size_t(read16(b, at + 2));
        if (marker == 0xDA)
            return at + 2 + length;
        at += 2 + length;
    }
    return b.size();
}

} // namespace

// State shared by the caller's thread and the workers; every queue and flag below is guarded by m,
// and changed signals any change to them.
struct StripeEncoder::Impl {
    QString path;
    QSize size;
    Setup setup;
    QByteArray app1;
    JpegWriteOptions options;
    std::function<void(const char*, qint64)> write;
    int stripe_height = 0;
    int stripes = 0;
    size_t stride = 0;

    std::mutex m;
    std::condition_variable changed;
    std::vector<std::thread> workers;
    // Idle buffers. Each Stripe is owned by exactly one of free, in_order or current, while jobs
    // only points into in_order.
    std::vector<std::unique_ptr<Stripe>> free;
    std::deque<Stripe*> jobs;
    std::deque<std::unique_ptr<Stripe>> in_order; // submitted, not yet written
    std::unique_ptr<Stripe> current;
    int next_index = 0;
    bool stop = false;

    // Encoding runs with the lock released; encoded is set under the lock so that drain sees the
    // finished bytes. On stop a worker returns even if jobs remain.
    void work()
    {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            changed.wait(lock, [&] { return stop || !jobs.empty(); });
            if (stop)
                return;
            Stripe* s = jobs.front();
            jobs.pop_front();
            lock.unlock();
            encode_stripe(*s, setup);
            lock.lock();
            s->encoded = true;
            changed.notify_all();
        }
    }

    // Writes the stripes that are done, in order; with `all`, waits for
    // every one. Runs on the caller's thread.
    void drain(bool all)
    {
        for (;;) {
            std::unique_ptr<Stripe> s;
            {
                std::unique_lock<std::mutex> lock(m);
                if (in_order.empty())
                    return;
                if (!in_order.front()->encoded) {
                    if (!all)
                        return;
                    changed.wait(lock, [&] { return in_order.front()->encoded; });
                }
                s = std::move(in_order.front());
                in_order.pop_front();
            }
            write_stripe(*s);
            // Kept for the next stripe: a fresh buffer would cost page faults.
            s->bytes.clear();
            std::lock_guard<std::mutex> lock(m);
            free.push_back(std::move(s));
            changed.notify_all();
        }
    }

    void write_stripe(Stripe& s)
    {
        // An encoding failure is raised on the caller's thread, in stripe order.
        if (s.failed)
            throw EngineError(fail_text(path, "cannot encode", s.message));
        std::vector<JOCTET>& b = s.bytes;
        if (b.size() < 4 || b[b.size() - 2] != 0xFF || b[b.size() - 1] != JPEG_EOI)
            throw EngineError(fail_text(path, "cannot encode", "a stripe ended without its end marker"));
        const size_t end = b.size() - 2;
        if (s.index == 0) {
            // The first stripe's frame header speaks for the whole picture.
            size_t at = 2;
            // Searches for SOF0 (0xC0). Its layout is FF C0, length(2), precision(1), height(2),
            // so the height sits at at+5 and at+6.
            while (at + 9 <= end && b[at] == 0xFF && b[at + 1] != 0xC0)
                at += 2 + size_t(read16(b, at + 2));
            if (at + 9 > end || b[at + 1] != 0xC0)
                throw EngineError(fail_text(path, "cannot encode", "no frame header"));
            // The first stripe was coded with its own height; the picture's full height goes in
            // its place.
            b[at + 5] = JOCTET(size.height() >> 8);
            b[at + 6] = JOCTET(size.height() & 0xFF);
            // Everything except the trailing EOI: headers plus stripe 0's scan data.
            write(reinterpret_cast<const char*>(b.data()), qint64(end));
        } else {
            // Restart markers cycle through RST0 to RST7: stripe 1 gets RST0, stripe 8 gets RST7,
            // stripe 9 gets RST0 again. Each stripe is exactly one restart interval, so the marker
            // falls where the decoder expects it.
            const char restart[2] = {char(0xFF), char(JPEG_RST0 + (s.index - 1) % 8)};
            write(restart, 2);
            const size_t from = scan_data_start(b);
            if (from > end)
                throw EngineError(fail_text(path, "cannot encode", "a stripe without its scan"));
            write(reinterpret_cast<const char*>(b.data() + from), qint64(end - from));
        }
        // Only the last stripe closes the stream with EOI.
        if (s.index == stripes - 1) {
            const char eoi[2] = {char(0xFF), char(JPEG_EOI)};
            write(eoi, 2);
        }
    }

    // Leaves current null so the next row takes a new buffer; s stays valid because in_order now
    // owns it.
    void submit()
    {
        Stripe* s = current.get();
        std::lock_guard<std::mutex> lock(m);
        in_order.push_back(std::move(current));
        jobs.push_back(s);
        changed.notify_all();
    }

    // A stripe buffer for the next rows, once one is free.
    void take_free()
    {
        // Writing finished stripes first returns their buffers to free. The wait also wakes when
        // the front stripe is encoded, so it can be written on the next turn.
        for (;;) {
            drain(false);
            std::unique_lock<std::mutex> lock(m);
            if (!free.empty()) {
                current = std::move(free.back());
                free.pop_back();
                break;
            }
            changed.wait(lock, [&] { return !free.empty() || (!in_order.empty() && in_order.front()->encoded); });
        }
        Stripe& s = *current;
        s.index = next_index++;
        s.rows = 0;
        // For example, height 100 with 64-row stripes: stripe 1 gets min(64, 100 − 64) = 36 rows.
        s.height = std::min(stripe_height, size.height() - s.index * stripe_height);
        s.encoded = s.failed = false;
        s.pixels.resize(size_t(stripe_height) * stride);
    }
};

int StripeEncoder::stripe_rows(int width)
{
    // The restart interval is a 16-bit count of blocks, so the block rows per stripe are limited
    // by 65535 over the blocks per row. Width 4000 gives 500 blocks per row; 65535/500 is 131,
    // clamped to 8, so stripes are 64 rows.
    const int blocks_per_row = std::max(1, (width + 7) / 8);
    const int block_rows = std::clamp(65535 / blocks_per_row, 1, kWantedBlockRows);
    return block_rows * 8;
}

StripeEncoder::StripeEncoder(const QString& path, QSize size, const JpegWriteOptions& options, const QByteArray& app1,
                             int threads, std::function<void(const char*, qint64)> write)
    : d_(std::make_unique<Impl>())
{
    Impl& d = *d_;
    d.path = path;
    d.size = size;
    d.app1 = app1;
    d.options = options;
    d.write = std::move(write);
    d.stride = size_t(size.width()) * 4;
    d.stripe_height = stripe_rows(size.width());
    // Rounded up, so a short final stripe is counted.
    d.stripes = (size.height() + d.stripe_height - 1) / d.stripe_height;
    d.setup.width = size.width();
    d.setup.quality = options.quality;
    // The block count of one full stripe, so each stripe boundary is a restart boundary.
    d.setup.restart_interval = unsigned(d.stripe_height / 8) * unsigned((size.width() + 7) / 8);
    d.setup.dpi_x = UINT16(std::clamp(std::lround(options.dpi_x), 1L, 65535L));
    d.setup.dpi_y = UINT16(std::clamp(std::lround(options.dpi_y), 1L, 65535L));
    d.setup.app1 = &d.app1;
    d.setup.options = &d.options;
    threads = std::max(1, threads);
    // One stripe filling and one per thread coding; a coded one is written
    // out as soon as the next buffer is wanted.
    for (int i = 0; i < threads + 1; ++i)
        d.free.push_back(std::make_unique<Stripe>());
    // Capturing d by reference holds because Impl sits on the heap and is only destroyed after the
    // threads are joined.
    for (int i = 0; i < threads; ++i)
        d.workers.emplace_back([&d] { d.work(); });
}

// Queued jobs are dropped and workers stop after the stripe they are coding; stripes not yet
// written are discarded with Impl.
StripeEncoder::~StripeEncoder()
{
    Impl& d = *d_;
    {
        std::lock_guard<std::mutex> lock(d.m);
        d.stop = true;
        d.jobs.clear();
        d.changed.notify_all();
    }
    for (std::thread& t : d.workers)
        t.join();
}

// Each row must hold width * 4 bytes, as the stride says.
void StripeEncoder::write_rows(const uchar* const* rows, int count)
{
    Impl& d = *d_;
    for (int i = 0; i < count; ++i) {
        if (!d.current)
            d.take_free();
        Stripe& s = *d.current;
        std::memcpy(s.pixels.data() + size_t(s.rows) * d.stride, rows[i], d.stride);
        if (++s.rows == s.height)
            d.submit();
    }
}

void StripeEncoder::finish()
{
    Impl& d = *d_;
    // A half-filled stripe, or fewer stripes than the height needs, means rows are missing.
    if (d.current || d.next_index != d.stripes)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(d.path));
    // Waits for every submitted stripe and writes it, which raises any stripe's failure.
    d.drain(true);
}

} // namespace Function
