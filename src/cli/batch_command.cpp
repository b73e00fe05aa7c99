/*
 * Carries out the batch command from its parsed arguments. It checks the output folder, plans the
 * output names and refuses to start if an output would overwrite a source, and checks a logo
 * shared by the whole batch. Only then does it hand the files to run_batch. The per-file callback
 * and the progress lambda share the done counter. Progress and error lines go to stderr when it is
 * a terminal, and one JSON line per file goes to stdout when stdout is not a terminal. The return
 * value follows the exit codes declared in the header.
 */
#include "cli/batch_command.h"

#include "cli/record_json.h"

#include "engine/batch/batch_outputs.h"
#include "engine/base/quiet_stderr.h"
#include "engine/batch/batch_runner.h"
#include "engine/layout/strip_logo.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

using namespace Function;

namespace {

// Every line is flushed at once, so the progress line and the JSON lines appear as each file
// finishes and are not held in a buffer.
void put(FILE* to, const QString& s)
{
    // The program's own lines: the decoders' are kept off the terminal.
    if (to == stderr)
        to = own_stderr();
    std::fputs(s.toUtf8().constData(), to);
    std::fflush(to);
}

QString duration(double seconds)
{
    const long s = long(seconds + 0.5);
    return s >= 3600 ? QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int run_batch_command(const DataRoot& data, const BatchArgs& a)
{
    if (!QFileInfo(a.out_dir).isDir()) {
        put(stderr, QStringLiteral("quillmark-cli: %1: no such folder\n").arg(a.out_dir));
        return kBatchNotRun;
    }
    // The plan is made before anything is rendered, so a clash between an output name and a source
    // photo stops the command with nothing written.
    const BatchOutputs plan = plan_batch_outputs(a.out_dir, a.name_part, a.files, *a.format);
    if (plan.clashes()) {
        put(stderr, QStringLiteral("quillmark-cli: %1: the output would overwrite the source photo %2; nothing written\n")
                        .arg(plan.clash_output, plan.clash_source));
        return kBatchNotRun;
    }

    // A logo for the whole batch that cannot be read would fail every photo.
    if (const QString& logo = a.render.look.logo; !logo.isEmpty()) {
        QString why;
        // A null logo means it could not be read; why then holds the reason, which the message
        // quotes.
        if (StripLogo::own(logo, &why).isNull()) {
            put(stderr,
                QStringLiteral("quillmark-cli: %1: cannot read the logo: %2\n").arg(logo, why));
            return kBatchNotRun;
        }
    }

    BatchOptions o;
    o.jobs = a.jobs;
    o.stop_on_error = a.stop_on_error;

    // These two tests are separate: with both streams on a terminal there is a live line and no
    // JSON, and with both redirected there is JSON and no live line.
    const bool live = isatty(STDERR_FILENO);
    const bool json = !isatty(STDOUT_FILENO);
    const int n = int(a.files.size());
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    const auto progress = [&] {
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const double rate = elapsed > 0 ? done / elapsed : 0;
        // The carriage return and the erase-line sequence make each progress line overwrite the
        // last one in place.
        QString line = QStringLiteral("\r\x1b[K%1/%2").arg(done).arg(n);
        // The rate and the time left appear only after the first file, since with no file done the
        // rate is zero. For example, 10 of 40 done in 5 s gives 2.00 photos/s and 30 / 2 = 15 s,
        // shown as "0:15 left".
        if (done > 0)
            line += QStringLiteral("  %1 photos/s  %2 left").arg(rate, 0, 'f', 2).arg(duration((n - done) / rate));
        put(stderr, line);
    };
    if (live)
        progress();

    const BatchSummary sum = run_batch(
        data, a.files, plan.wanted, a.render.look, o, [&](const BatchFile& f) {
            // The counter is raised before the report, so the redrawn progress line already counts
            // this file.
            ++done;
            if (json)
                put(stdout,
                    (f.ok ? batch_line_ok(f.source, f.output) : record_line_error(f.source, f.error)) +
                        QLatin1Char('\n'));
            if (live) {
                // A failure gets its own line, which clears the progress line first; progress is
                // then redrawn below it.
                if (!f.ok)
                    put(stderr, QStringLiteral("\r\x1b[K%1\n").arg(f.error));
                progress();
            }
        });

    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    QString summary = QStringLiteral("%1 of %2 written, %3 failed").arg(sum.written).arg(n).arg(sum.failed);
    if (sum.skipped)
        summary += QStringLiteral(", %1 not reached (stopped at the failure)").arg(sum.skipped);
    summary += QStringLiteral(", %1 s, %2 photos/s")
                   .arg(elapsed, 0, 'f', 1)
                   .arg(elapsed > 0 ? sum.written / elapsed : 0.0, 0, 'f', 2);
    put(stderr, (live ? QStringLiteral("\r\x1b[K") : QString()) + summary + QLatin1Char('\n'));
    // The command counts as fully written only when every file was written; failures and files
    // skipped after a stop both give kBatchSomeFailed.
    return sum.written == n ? kBatchAllWritten : kBatchSomeFailed;
}
