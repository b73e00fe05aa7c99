/*
 * Starts named threads and turns the system's refusal into an EngineError; a countdown lets tests
 * make a chosen start fail.
 */
#include "engine/base/thread_start.h"

#include "engine/base/engine_error.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#ifdef __linux__
#include <pthread.h>
#endif

namespace Function {

namespace {

// -1 is off; a count n of zero or more lets n more starts through and refuses the next.
std::atomic<int> starts_before_refusal{-1};

// Whether the seam refuses this start.
bool refused()
{
    // Each start takes one count atomically. The start that finds 0 moves it to -1 and is refused;
    // later starts succeed. With 1 set, the first start passes and the second is refused.
    int left = starts_before_refusal.load();
    while (left >= 0)
        if (starts_before_refusal.compare_exchange_weak(left, left - 1))
            return left == 0;
    return false;
}

} // namespace

std::thread start_thread(const char* name, std::function<void()> body)
{
    try {
        if (refused())
            throw std::system_error(EAGAIN, std::generic_category());
        return std::thread([name, body = std::move(body)] {
#ifdef __linux__
            pthread_setname_np(pthread_self(), name);
#endif
            body();
        });
    } catch (const std::exception& e) {
        throw EngineError(
            QStringLiteral("cannot start a thread: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void fail_thread_start_after(int started) { starts_before_refusal = started; }

} // namespace Function
