#include "engine/codec/jpeg_stripes.h"

#include "engine/base/engine_error.h"
#include "engine/base/thread_start.h"
#include "engine/codec/jpeg_encoder_setup.h"
#include "engine/codec/jpeg_errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Function {

using namespace jpeg_detail;

namespace {

std::atomic<int> starved_stripe{-1};

// The decoding thread sets the pace of a streamed render: the coding
// threads step back a little, so on a machine with few cores they take the
// time it leaves instead of taking turns with it.
void yield_to_decoder()
{
#ifdef __linux__
    constexpr int kCoderNice = 10;
    const auto self = id_t(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        setpriority(PRIO_PROCESS, self, std::min(now + kCoderNice, 19));
#endif
}

struct Stripe {
    int index = 0;
    int rows = 0; // filled so far
    int height = 0;
    BandBuffer pixels;
    std::vector<JOCTET> bytes; // kept from stripe to stripe: grown, never shrunk
    size_t used = 0;
    bool white = false; // every pixel white: `pixels` is not filled
    bool from_cache = false;
    bool encoded = false;
    bool failed = false;
    char message[JMSG_LENGTH_MAX] = {};
};

struct Setup {
    int width = 0;
    int quality = 0;
    unsigned restart_interval = 0;
    UINT16 dpi_x = 300, dpi_y = 300;
    const QByteArray* app1 = nullptr;
    const JpegWriteOptions* options = nullptr;
};

struct VectorDest {
    jpeg_destination_mgr pub;
    std::vector<JOCTET>* out;
    size_t* used;
    int stripe;
    bool out_of_memory;
};

// An exception must not cross libjpeg's C frames: a failed growth leaves
// through libjpeg's own error exit instead.
bool grow(VectorDest* d, size_t size) noexcept
{
    try {
        if (d->stripe == starved_stripe.load())
            throw std::bad_alloc();
        d->out->resize(size);
        return true;
    } catch (...) {
        d->out_of_memory = true;
        return false;
    }
}

void vec_init(j_compress_ptr c)
{
    auto* d = reinterpret_cast<VectorDest*>(c->dest);
    // The buffer keeps the size the last stripe grew it to: no bytes zeroed.
    if (!grow(d, std::max<size_t>(d->out->size(), 64 * 1024)))
        ERREXIT(c, JERR_OUT_OF_MEMORY);
    d->pub.next_output_byte = d->out->data();
    d->pub.free_in_buffer = d->out->size();
}

boolean vec_empty(j_compress_ptr c)
{
    auto* d = reinterpret_cast<VectorDest*>(c->dest);
    const size_t used = d->out->size();
    if (!grow(d, used * 2))
        ERREXIT(c, JERR_OUT_OF_MEMORY);
    d->pub.next_output_byte = d->out->data() + used;
    d->pub.free_in_buffer = d->out->size() - used;
    return TRUE;
}

void vec_term(j_compress_ptr c)
{
    auto* d = reinterpret_cast<VectorDest*>(c->dest);
    *d->used = d->out->size() - d->pub.free_in_buffer;
}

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

// No C++ object with a destructor lives in these frames: longjmp skips them.
bool guarded_create(Compressor* k)
{
    k->cinfo.err = &k->err.pub;
    install(&k->err.pub);
    if (setjmp(k->err.jump))
        return false;
    jpeg_create_compress(&k->cinfo);
    return true;
}

bool guarded_stripe(Compressor* k, Stripe* s, const Setup* setup)
{
    if (setjmp(k->err.jump))
        return false;
    jpeg_compress_struct* c = &k->cinfo;
    set_coding(c, QSize(setup->width, s->height), setup->quality, setup->dpi_x, setup->dpi_y,
               setup->restart_interval);
    // The first stripe carries the file's header; the others only coded data.
    c->write_JFIF_header = s->index == 0 ? TRUE : FALSE;
    jpeg_start_compress(c, TRUE);
    if (s->index == 0)
        write_header_segments(c, *setup->app1, *setup->options);
    const size_t stride = size_t(setup->width) * 4;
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

void fail_stripe(Stripe& s, const char* message)
{
    s.failed = true;
    std::snprintf(s.message, sizeof s.message, "%s", message);
}

// Each coding thread keeps one encoder for all its stripes. Every failure
// is left in the stripe, none thrown.
void encode_stripe(Compressor& k, Stripe& s, const Setup& setup) noexcept
{
    s.used = 0;
    if (s.white)
        std::memset(s.pixels.data(), 0xFF, s.pixels.size());
    if (!k.created) {
        if (!guarded_create(&k)) {
            jpeg_destroy_compress(&k.cinfo);
            fail_stripe(s, k.err.message);
            return;
        }
        k.created = true;
        k.dest.pub.init_destination = vec_init;
        k.dest.pub.empty_output_buffer = vec_empty;
        k.dest.pub.term_destination = vec_term;
        k.cinfo.dest = &k.dest.pub;
    }
    k.dest.out = &s.bytes;
    k.dest.used = &s.used;
    k.dest.stripe = s.index;
    k.dest.out_of_memory = false;
    if (!guarded_stripe(&k, &s, &setup)) {
        fail_stripe(s, k.dest.out_of_memory ? "out of memory" : k.err.message);
        jpeg_abort_compress(&k.cinfo);
    }
}

int read16(const JOCTET* b, size_t at)
{
    return int(b[at]) << 8 | int(b[at + 1]);
}

// Where the coded data of a stripe of `size` bytes starts: just after its
// scan header.
size_t scan_data_start(const JOCTET* b, size_t size)
{
    size_t at = 2; // after SOI
    while (at + 4 <= size && b[at] == 0xFF) {
        const int marker = b[at + 1];
        const size_t length = size_t(read16(b, at + 2));
        if (marker == 0xDA)
            return at + 2 + length;
        at += 2 + length;
    }
    return size;
}

} // namespace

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
    std::vector<std::unique_ptr<Stripe>> free;
    std::deque<Stripe*> jobs;
    std::deque<std::unique_ptr<Stripe>> in_order; // submitted, not yet written
    std::unique_ptr<Stripe> current;
    int next_index = 0;
    std::vector<JOCTET> white_scan; // coded data of a white stripe
    int white_scan_height = 0;
    bool stop = false;
    // The first stripe that failed, whichever its place: the caller hears
    // of it at its next call, and the coders take no more stripes.
    bool failed = false;
    char failure[JMSG_LENGTH_MAX] = {}; // no allocation on the way to it

    void work() noexcept
    {
        yield_to_decoder();
        Compressor coder;
        try {
            std::unique_lock<std::mutex> lock(m);
            for (;;) {
                changed.wait(lock, [&] { return stop || failed || !jobs.empty(); });
                if (stop || failed)
                    return;
                Stripe* s = jobs.front();
                jobs.pop_front();
                if (!take_white_from_cache(*s)) {
                    lock.unlock();
                    encode_stripe(coder, *s, setup);
                    lock.lock();
                    keep_white(*s);
                }
                s->encoded = true;
                if (s->failed)
                    fail(s->message);
                changed.notify_all();
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(m);
            fail(e.what());
            changed.notify_all();
        } catch (...) {
            std::lock_guard<std::mutex> lock(m);
            fail("a coder failed");
            changed.notify_all();
        }
    }

    // Called with `m` held.
    void fail(const char* why) noexcept
    {
        if (failed)
            return;
        failed = true;
        std::snprintf(failure, sizeof failure, "%s", why);
    }
    void throw_if_failed() const
    {
        if (failed)
            throw EngineError(fail_text(path, "cannot encode", failure));
    }

    void stop_workers() noexcept
    {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
            jobs.clear();
            changed.notify_all();
        }
        for (std::thread& t : workers)
            t.join();
        workers.clear();
    }

    // Writes the stripes that are done, in order; with `all`, waits for
    // every one. Runs on the caller's thread.
    void drain(bool all)
    {
        for (;;) {
            std::unique_ptr<Stripe> s;
            {
                std::unique_lock<std::mutex> lock(m);
                throw_if_failed();
                if (in_order.empty())
                    return;
                if (!in_order.front()->encoded) {
                    if (!all)
                        return;
                    changed.wait(lock, [&] { return failed || in_order.front()->encoded; });
                    throw_if_failed();
                }
                s = std::move(in_order.front());
                in_order.pop_front();
            }
            write_stripe(*s);
            // Kept for the next stripe: a fresh buffer would cost page faults.
            std::lock_guard<std::mutex> lock(m);
            free.push_back(std::move(s));
            changed.notify_all();
        }
    }

    void write_stripe(Stripe& s)
    {
        if (s.failed)
            throw EngineError(fail_text(path, "cannot encode", s.message));
        if (s.from_cache) {
            write_restart(s.index);
            write(reinterpret_cast<const char*>(white_scan.data()), qint64(white_scan.size()));
            write_end(s.index);
            return;
        }
        JOCTET* b = s.bytes.data();
        const size_t used = s.used;
        if (used < 4 || b[used - 2] != 0xFF || b[used - 1] != JPEG_EOI)
            throw EngineError(fail_text(path, "cannot encode", "a stripe ended without its end marker"));
        const size_t end = used - 2;
        if (s.index == 0) {
            // The first stripe's frame header speaks for the whole picture.
            size_t at = 2;
            while (at + 9 <= end && b[at] == 0xFF && b[at + 1] != 0xC0)
                at += 2 + size_t(read16(b, at + 2));
            if (at + 9 > end || b[at + 1] != 0xC0)
                throw EngineError(fail_text(path, "cannot encode", "no frame header"));
            b[at + 5] = JOCTET(size.height() >> 8);
            b[at + 6] = JOCTET(size.height() & 0xFF);
            write(reinterpret_cast<const char*>(b), qint64(end));
        } else {
            write_restart(s.index);
            const size_t from = scan_data_start(b, used);
            if (from > end)
                throw EngineError(fail_text(path, "cannot encode", "a stripe without its scan"));
            write(reinterpret_cast<const char*>(b + from), qint64(end - from));
        }
        write_end(s.index);
    }

    void write_restart(int index)
    {
        const char restart[2] = {char(0xFF), char(JPEG_RST0 + (index - 1) % 8)};
        write(restart, 2);
    }

    void write_end(int index)
    {
        if (index == stripes - 1) {
            const char eoi[2] = {char(0xFF), char(JPEG_EOI)};
            write(eoi, 2);
        }
    }

    // Every white stripe of one height codes to the same bytes, since each
    // starts its DC prediction afresh: the first one coded is kept for the
    // rest. Called with `m` held; a white stripe that cannot be kept is only
    // coded again.
    bool take_white_from_cache(Stripe& s)
    {
        if (!s.white || s.index == 0 || white_scan_height != s.height)
            return false;
        s.from_cache = true;
        return true;
    }
    void keep_white(const Stripe& s)
    {
        if (!s.white || s.failed || white_scan_height != 0 || s.used < 4)
            return;
        const size_t from = scan_data_start(s.bytes.data(), s.used);
        if (from > s.used - 2)
            return;
        try {
            white_scan.assign(s.bytes.begin() + std::ptrdiff_t(from),
                              s.bytes.begin() + std::ptrdiff_t(s.used - 2));
            white_scan_height = s.height;
        } catch (const std::bad_alloc&) {
            white_scan.clear();
        }
    }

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
        for (;;) {
            drain(false);
            std::unique_lock<std::mutex> lock(m);
            if (!free.empty()) {
                current = std::move(free.back());
                free.pop_back();
                break;
            }
            changed.wait(lock, [&] {
                return failed || !free.empty() || (!in_order.empty() && in_order.front()->encoded);
            });
            throw_if_failed();
        }
        Stripe& s = *current;
        s.index = next_index++;
        s.rows = 0;
        s.height = std::min(stripe_height, size.height() - s.index * stripe_height);
        s.encoded = s.failed = s.white = s.from_cache = false;
        s.pixels.resize(size_t(stripe_height) * stride);
    }
};

int StripeEncoder::stripe_rows(int width)
{
    // As many block rows of Format_RGB32 as one huge page holds (a stripe's
    // buffer is a BandBuffer): wider pictures get fewer rows, and no stripe
    // has more blocks than a restart interval counts.
    const size_t row_bytes = size_t(std::max(width, 1)) * 4;
    const int blocks_per_row = std::max(1, (width + 7) / 8);
    const int fit = int(std::min<size_t>(BandBuffer::kHugePage / (row_bytes * 8), 65535));
    const int block_rows = std::clamp(std::min(fit, 65535 / blocks_per_row), 1, 65535);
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
    d.stripes = (size.height() + d.stripe_height - 1) / d.stripe_height;
    d.setup.width = size.width();
    d.setup.quality = options.quality;
    d.setup.restart_interval = unsigned(d.stripe_height / 8) * unsigned((size.width() + 7) / 8);
    d.setup.dpi_x = jfif_density(options.dpi_x);
    d.setup.dpi_y = jfif_density(options.dpi_y);
    d.setup.app1 = &d.app1;
    d.setup.options = &d.options;
    threads = std::max(1, threads);
    // One stripe filling and one per thread coding; a coded one is written
    // out as soon as the next buffer is wanted.
    for (int i = 0; i < threads + 1; ++i)
        d.free.push_back(std::make_unique<Stripe>());
    d.workers.reserve(size_t(threads));
    try {
        for (int i = 0; i < threads; ++i)
            d.workers.push_back(start_thread("qm-code", [&d] { d.work(); }));
    } catch (const EngineError& e) {
        d.stop_workers();
        throw EngineError(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

StripeEncoder::~StripeEncoder() { d_->stop_workers(); }

void fail_stripe_output_for_test(int stripe_index) { starved_stripe = stripe_index; }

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

bool StripeEncoder::takes_whole(const BandBuffer& pixels, int count) const
{
    const Impl& d = *d_;
    const int next_height = std::min(d.stripe_height, d.size.height() - d.next_index * d.stripe_height);
    return !d.current && count == next_height && pixels.size() == size_t(d.stripe_height) * d.stride;
}

void StripeEncoder::write_stripe(BandBuffer& pixels, int count, bool white)
{
    Impl& d = *d_;
    if (!takes_whole(pixels, count))
        throw EngineError(QStringLiteral("%1: not the next whole stripe").arg(d.path));
    d.take_free();
    Stripe& s = *d.current;
    if (white)
        s.white = true;
    else
        s.pixels.swap(pixels);
    s.rows = s.height;
    d.submit();
}

void StripeEncoder::finish()
{
    Impl& d = *d_;
    {
        std::lock_guard<std::mutex> lock(d.m);
        d.throw_if_failed();
    }
    if (d.current || d.next_index != d.stripes)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(d.path));
    d.drain(true);
}

} // namespace Function
