#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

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
        watcher->setFuture(QtConcurrent::run(&pool_, [this, job] {
            if (before_job)
                before_job();
            return job();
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
