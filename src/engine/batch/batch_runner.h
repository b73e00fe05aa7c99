#pragma once

#include "engine/record/photo_record.h"
#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace Function {

struct BatchOptions {
    int jobs = 0;              // photos rendered at once; 0: one per core
    bool stop_on_error = true; // a failure ends the run there
    qint64 memory_budget = 0;  // bytes; 0: half the memory available now
    // When given, runs on the caller's thread while it waits, once for each
    // photo rendered well, as they finish and in whatever order, with the
    // count so far: progress that a slow photo early in the list does not
    // hold back, while outputs are still put in place in list order.
    std::function<void(int)> on_rendered;
    // When given, runs on the worker about to render photo `index`, before
    // anything of it is read. A test seam: it holds a photo back.
    std::function<void(int index)> before_render;
    // When given and set, the run ends soon: renders in flight are
    // abandoned with their temporary files, nothing more is committed, and
    // the outputs already in place stay.
    const std::atomic<bool>* cancel = nullptr;
};

// The outcome of one file, reported in list order.
struct BatchFile {
    int index = 0; // from 0
    QString source;
    QString output; // the name taken, once in place; the name wanted before
    PhotoRecord record; // as read; the empty record when unreadable
    bool ok = false;
    QString error;
};

struct BatchSummary {
    int written = 0;
    int failed = 0;
    int skipped = 0; // not reached: the run stopped at a failure or was cancelled
    int most_at_once = 0; // the most photos that were rendering at one time
};

// Renders each source (with the data files of `data`) as `look` has it, but with its own record
// and no rotation (look.rotation is ignored), into
// the output of the same index, several at once on worker threads, and commits the outputs in list
// order: the output of file k appears only after those of 1..k-1. An output never replaces a file:
// it takes the first free name of the one given, then " (2)", " (3)"... (commit_as_new), so sources
// that share a name are numbered in list order. `on_file` runs on the caller's thread after each
// file, in list order, once its output is in place or its failure known; `on_wait`, when given,
// just before the caller starts waiting for file k. With stop_on_error, nothing after a failing
// file is committed: the outputs rendered ahead are discarded with their temporary files.
//
// Photos run at once: `jobs`, at most one per file, fewer while the photos
// in work would not fit the memory budget (each weighed by
// batch_photo_bytes, from its header). A photo larger than the budget runs
// alone.
BatchSummary run_batch(const DataRoot& data, const QStringList& sources, const QStringList& outputs,
                       const FrameLook& look, const BatchOptions& options,
                       const std::function<void(const BatchFile&)>& on_file,
                       const std::function<void(int)>& on_wait = {});

// The cores this process may use (its affinity).
int core_count();

// Half of the memory the system has available now (a fixed guess when it
// cannot say).
qint64 default_memory_budget();

// The memory a batch holds for one photo of `source` in `look`: its
// render's peak (estimate_render_bytes, coded on one thread, as a batch
// renders) and what any render holds beside it (fonts, logo, codec state).
// Throws EngineError when the photo cannot be read.
qint64 batch_photo_bytes(const DataRoot& data, const QString& source, const FrameLook& look);

} // namespace Function
