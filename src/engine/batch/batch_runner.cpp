/*
 * Runs a batch. Worker threads take photos in index order, wait for room in a shared memory
 * budget, and render each into an uncommitted writer kept in that photo's slot. The caller's
 * thread waits for the slots in list order and commits each with commit_as_new. One mutex and one
 * condition variable guard every shared counter: next_ is the next index to take, committed_ and
 * window_ bound how far ahead workers go, and in_use_ and running_ track the budget. stop() wakes
 * every waiter, and the run joins all workers before discarding what was rendered but not
 * committed.
 */
#include "engine/batch/batch_runner.h"

#include "engine/base/engine_error.h"
#include "engine/base/thread_start.h"
#include "engine/base/usable_cores.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/codec/row_writer.h"
#include "engine/metadata/exif_block.h"
#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/stream/photo_rows.h"
#include "engine/stream/photo_source.h"
#include "engine/stream/pixel_turn.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Function {

int core_count() { return usable_cores(); }

// Half of MemAvailable, else half of the free physical pages, else 1 GiB. "MemAvailable: 8000000
// kB" gives 8000000 * 1024 / 2 = 4096000000 bytes.
qint64 default_memory_budget()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : meminfo.readAll().split('\n')) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            // mid(13) drops the 13 characters of "MemAvailable:"; the first space-separated field
            // is the number before "kB".
            const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok && kb > 0)
                return kb * 1024 / 2;
        }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0)
        return qint64(pages) * page / 2;
    return qint64(1) << 30;
}

namespace {

// Fonts, logo, codec state: what every render holds whatever its photo.
constexpr qint64 kFixedBytes = qint64(24) << 20;

// The on-disk sizes of the look's font and the fixed font; QFileInfo gives 0 for a file that does
// not exist.
qint64 font_bytes(const DataRoot& data, const FrameLook& look)
{
    qint64 bytes = 0;
    for (const QString& font : {look.font, data.fixed_font()})
        bytes += QFileInfo(font).size();
    return bytes;
}

// A batch's photo is rendered upright, coded on one thread.
RenderRequest batch_request(const QString& source, const QString& output, const PhotoRecord& record,
                            const FrameLook& look)
{
    RenderRequest request{source, record, look, output};
    request.look.rotation = 0;
    return request;
}

// Photos run side by side share the cores: each render gets its part, the
// decode of a HEIF included.
RenderRun batch_run(int threads = 1)
{
    RenderRun run;
    run.one_thread = true;
    run.threads = threads;
    return run;
}

// One per source. The worker that rendered it fills it under m_; the caller reads it once done is
// set. writer holds the uncommitted output of a good render.
struct Slot {
    bool done = false;
    BatchFile file;
    std::unique_ptr<RowWriter> writer;
};

class Batch {
public:
    Batch(const DataRoot& data, const QStringList& sources, const QStringList& outputs,
          const FrameLook& look, const BatchOptions& options)
        : data_(data)
        , sources_(sources)
        , outputs_(outputs)
        , look_(look)
        , options_(options)
        , slots_(size_t(sources.size()))
    {
        // A budget of 0 or less takes half of the memory available now.
        budget_ = options.memory_budget > 0 ? options.memory_budget : default_memory_budget();
        font_bytes_ = font_bytes(data, look);
    }

    BatchSummary run(const std::function<void(const BatchFile&)>& on_file, const std::function<void(int)>& on_wait)
    {
        const int n = int(sources_.size());
        // The options' count, or one per core, clamped to 1..n (1 for an empty list): with 8 cores
        // and 3 sources, 3 jobs.
        const int jobs = std::clamp(options_.jobs > 0 ? options_.jobs : core_count(), 1, std::max(n, 1));
        // Workers may run this far ahead of the oldest file not yet
        // committed, so finished outputs waiting for their turn stay few.
        window_ = std::max(2 * jobs, 4);
        // Each render gets an equal share of the cores: 8 cores over 3 jobs gives 2 threads each;
        // more jobs than cores gives 1.
        threads_ = std::max(core_count() / jobs, 1);
        std::vector<std::thread> workers;
        workers.reserve(size_t(jobs));
        try {
            for (int i = 0; i < jobs && i < n; ++i)
                workers.push_back(start_thread("qm-batch", [this] { work(); }));
        } catch (const EngineError&) {
            // The batch ends before anything is committed.
            stop();
            // stop() came first, so started workers leave their waits and take no further photo,
            // and these joins return.
            for (std::thread& t : workers)
                t.join();
            slots_.clear();
            throw;
        }

        BatchSummary summary;
        int k = 0;
        std::exception_ptr failure;
        try {
            for (; k < n; ++k) {
                if (on_wait)
                    on_wait(k);
                // Null means the caller cancelled: the loop ends and files from k on count as
                // skipped.
                Slot* waited = wait_for(k);
                if (!waited)
                    break;
                Slot& slot = *waited;
                if (slot.file.ok) {
                    try {
                        // Never over a file that exists, made by anyone.
                        slot.file.output = slot.writer->commit_as_new();
                    } catch (const EngineError& e) {
                        slot.file.ok = false;
                        slot.file.error = e.message();
                    }
                }
                // Emptied so the discard loop after the run passes this slot by.
                slot.writer.reset();
                // With committed_ at k + 1, workers may take indexes up to k + window_.
                advance(k + 1);
                slot.file.ok ? ++summary.written : ++summary.failed;
                const bool stop = !slot.file.ok && options_.stop_on_error;
                if (on_file)
                    on_file(slot.file);
                if (stop) {
                    // The failing file counts as reached: with n = 5 and a failure at k = 1,
                    // skipped is 5 - 2 = 3.
                    ++k;
                    break;
                }
            }
        } catch (...) {
            // An exception from a callback is held until the workers are stopped and joined, then
            // rethrown.
            failure = std::current_exception();
        }
        summary.skipped = n - k;
        // cancel_ reaches renders in flight through run.cancel and abandon_if_stopped.
        stop();
        for (std::thread& t : workers)
            t.join();
        summary.most_at_once = most_at_once_;
        // Outputs rendered past a stop go with their temporary files.
        for (Slot& slot : slots_)
            if (slot.writer)
                slot.writer->discard();
        slots_.clear();
        if (failure)
            std::rethrow_exception(failure);
        return summary;
    }

private:
    // Each worker takes the next index under the lock and renders it outside the lock. It waits
    // while that index is window_ or more past the committed count: with committed_ at 0 and
    // window_ at 4, indexes 0 to 3 may be taken before file 0 is in place. It returns once stopped
    // or when the list is used up.
    void work()
    {
        for (;;) {
            int i = 0;
            {
                std::unique_lock<std::mutex> lock(m_);
                changed_.wait(lock, [&] { return stopped_ || next_ >= int(slots_.size()) || next_ < committed_ + window_; });
                if (stopped_ || next_ >= int(slots_.size()))
                    return;
                i = next_++;
            }
            render(i);
        }
    }

    // Never throws: the caller waits for every slot it reaches.
    void render(int i) noexcept
    {
        // Every path through here, failing or not, releases what it held and fills the slot, so
        // the caller's wait for slot i always ends.
        BatchFile f;
        f.index = i;
        f.source = sources_[i];
        f.output = outputs_[i];
        std::unique_ptr<RowWriter> writer;
        qint64 held = 0;
        try {
            if (options_.before_render)
                options_.before_render(i);
            // A stopped batch starts no more work, not even a header read.
            abandon_if_stopped(f.output);
            try {
                f.record = get_exif(f.source,
                                    look_.tidy_values ? RecordForm::Tidy : RecordForm::Plain,
                                    look_.focal_35mm ? FocalForm::Equivalent35mm : FocalForm::AsShot);
            } catch (const std::exception&) {
                // A photo whose record cannot be read still renders, with the empty record.
                f.record = PhotoRecord::empty();
            }
            // The estimate's failure leaves only the fixed part, which keeps need above 0.
            qint64 need = kFixedBytes + font_bytes_;
            try {
                need += estimate_render_bytes(batch_request(f.source, f.output, f.record, look_),
                                              batch_run());
            } catch (const EngineError&) {
                // An unreadable photo fails in the render, with its message.
            }
            // Blocks until the photo fits the budget; returns 0 when the batch stopped during the
            // wait.
            held = acquire(need);
            // A stop may have come while acquire waited.
            abandon_if_stopped(f.output);
            RenderRun run = batch_run(threads_);
            // The render leaves its uncommitted output in writer through this pointer; cancel_
            // lets a stop end it midway.
            run.uncommitted = &writer;
            run.cancel = &cancel_;
            render_framed(data_, batch_request(f.source, f.output, f.record, look_), run);
            f.ok = true;
        } catch (const std::exception& e) {
            // A failed file keeps no writer in its slot, so it is never committed.
            writer.reset();
            f.ok = false;
            // An EngineError's message is kept as it is; another exception's what() text is read
            // in the local 8-bit encoding.
            const auto* engine = dynamic_cast<const EngineError*>(&e);
            f.error = engine ? engine->message() : QString::fromLocal8Bit(e.what());
        } catch (...) {
            writer.reset();
            f.ok = false;
            f.error = QStringLiteral("%1: cannot render").arg(f.output);
        }
        // Called before the lock below, since release takes m_ itself.
        release(held);
        std::lock_guard<std::mutex> lock(m_);
        Slot& slot = slots_[size_t(i)];
        if (f.ok)
            ++rendered_;
        slot.file = std::move(f);
        slot.writer = std::move(writer);
        slot.done = true;
        // Wakes the caller, which may be waiting in wait_for on this slot.
        changed_.notify_all();
    }

    bool cancelled() const { return options_.cancel && options_.cancel->load(); }

    void abandon_if_stopped(const QString& output) const
    {
        // cancel_ is the batch's own stop; cancelled() is the caller's flag.
        if (cancel_ || cancelled())
            throw EngineError(QStringLiteral("%1: abandoned").arg(output));
    }

    // Nothing is held (0) when the batch stopped meanwhile.
    qint64 acquire(qint64 bytes)
    {
        std::unique_lock<std::mutex> lock(m_);
        // A photo waits while the bytes in use plus its own would pass the budget, unless no photo
        // is running. So one photo larger than the whole budget still runs, alone. With a 1 GB
        // budget and 600 MB in use, a 500 MB photo waits.
        changed_.wait(lock, [&] { return stopped_ || running_ == 0 || in_use_ + bytes <= budget_; });
        if (stopped_)
            return 0;
        in_use_ += bytes;
        // running_ counts the photos holding memory; most_at_once_ keeps its peak for the summary.
        ++running_;
        most_at_once_ = std::max(most_at_once_, running_);
        return bytes;
    }

    void release(qint64 bytes)
    {
        std::lock_guard<std::mutex> lock(m_);
        // need is never 0 (kFixedBytes alone is 24 MiB), so 0 only comes from a stopped acquire,
        // which took neither bytes nor a running_ count.
        if (bytes == 0)
            return;
        in_use_ -= bytes;
        --running_;
        changed_.notify_all();
    }

    // Null once the run is cancelled.
    Slot* wait_for(int k)
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (cancelled())
                return nullptr;
            // Each photo finished meanwhile is told one by one, outside the lock.
            if (options_.on_rendered && reported_ < rendered_) {
                // One report per good render, counted 1, 2, 3... in the order the renders finish;
                // the lock is released for the callback so workers keep going.
                const int count = ++reported_;
                lock.unlock();
                options_.on_rendered(count);
                lock.lock();
                continue;
            }
            if (slots_[size_t(k)].done)
                return &slots_[size_t(k)];
            // A cancel comes from outside, unannounced: looked at now and then.
            if (options_.cancel)
                changed_.wait_for(lock, std::chrono::milliseconds(50));
            else
                changed_.wait(lock);
        }
    }

    void advance(int committed)
    {
        std::lock_guard<std::mutex> lock(m_);
        committed_ = committed;
        changed_.notify_all();
    }

    void stop()
    {
        // cancel_ is atomic and read by renders without m_; stopped_ below wakes workers in work
        // and acquire.
        cancel_ = true;
        std::lock_guard<std::mutex> lock(m_);
        stopped_ = true;
        changed_.notify_all();
    }

    // References to run_batch's arguments, which outlive the Batch.
    const DataRoot& data_;
    const QStringList& sources_;
    const QStringList& outputs_;
    const FrameLook& look_;
    const BatchOptions& options_;
    qint64 budget_ = 0;
    qint64 font_bytes_ = 0;

    std::mutex m_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    int next_ = 0;
    int committed_ = 0;
    int window_ = 4;
    int threads_ = 1; // what each render may use
    int running_ = 0;
    int most_at_once_ = 0;
    int rendered_ = 0; // photos rendered well
    int reported_ = 0; // of those, told to on_rendered
    qint64 in_use_ = 0;
    bool stopped_ = false;
    std::atomic<bool> cancel_{false};
};

} // namespace

qint64 batch_photo_bytes(const DataRoot& data, const QString& source, const FrameLook& look)
{
    // The same weight render uses, here with the empty record and no output path.
    return kFixedBytes + font_bytes(data, look) +
        estimate_render_bytes(batch_request(source, QString(), PhotoRecord::empty(), look),
                              batch_run());
}

BatchSummary run_batch(const DataRoot& data, const QStringList& sources, const QStringList& outputs,
                       const FrameLook& look, const BatchOptions& options,
                       const std::function<void(const BatchFile&)>& on_file,
                       const std::function<void(int)>& on_wait)
{
    // Checked before any thread starts.
    if (outputs.size() != sources.size())
        throw EngineError(QStringLiteral("a batch needs one output per source"));
    Batch batch(data, sources, outputs, look, options);
    return batch.run(on_file, on_wait);
}

} // namespace Function
