#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include <QString>

// The outcome of a job that threw: its text as the job's error (a job
// gives either a text, empty on success, or a value with an `error` text).
template <class R> R failed_job(const QString& detail)
{
    if constexpr (std::is_same_v<R, QString>) {
        return detail.isEmpty() ? QStringLiteral("failed") : detail;
    } else {
        R out{};
        out.error = detail.isEmpty() ? QStringLiteral("failed") : detail;
        return out;
    }
}

// Runs the page's engine work on threads of its own and hands each result
// back on the UI thread, so the window keeps painting while a photo is
// read or rendered. Counts what is in flight: the page shows that work is
// under way, and tests wait for it to end.
class PageWork : public QObject {
    Q_OBJECT

public:
    explicit PageWork(QObject* parent = nullptr);
    // Waits for the work in flight; its results are dropped.
    ~PageWork() override;

    // Runs `job` on a worker; `done` gets its result on the UI thread.
    template <class R> void run(std::function<R()> job, std::function<void(R)> done)
    {
        auto* watcher = new QFutureWatcher<R>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done] {
            R result = watcher->result();
            watcher->deleteLater();
            change_running(-1);
            done(std::move(result));
        });
        change_running(+1);
        watcher->setFuture(QtConcurrent::run(&pool_, [this, job]() -> R {
            // Whatever a job throws (a bad allocation, say) is its failure,
            // never an exception in the slot that takes its result.
            try {
                if (before_job)
                    before_job();
                return job();
            } catch (const std::exception& error) {
                return failed_job<R>(QString::fromUtf8(error.what()));
            } catch (...) {
                return failed_job<R>(QString());
            }
        }));
    }

    int running() const { return running_; }

    // Test seam: runs on the worker before each job (an engine made slow).
    std::function<void()> before_job;

signals:
    void busy_changed(bool busy);

private:
    void change_running(int by);

    QThreadPool pool_;
    int running_ = 0;
};
