#include "engine/base/quiet_stderr.h"

#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Function {

namespace {

std::mutex& quiet_mutex()
{
    static std::mutex m;
    return m;
}

int depth = 0;

// A copy of the descriptor stderr had at the start, and a stream on it.
struct Own {
    int fd = -1;
    FILE* stream = stderr;
    Own()
    {
        fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            return;
        if (FILE* f = ::fdopen(fd, "w")) {
            // As stderr's own lines, out at once: a line left in a buffer
            // is lost when the program dies right after it.
            std::setvbuf(f, nullptr, _IOLBF, 0);
            stream = f;
        } else {
            ::close(fd);
            fd = -1;
        }
    }
};

const Own& own()
{
    static const Own o;
    return o;
}

} // namespace

FILE* own_stderr() { return own().stream; }

QuietStderr::QuietStderr()
{
    const Own& o = own();
    if (o.fd < 0)
        return;
    std::lock_guard<std::mutex> lock(quiet_mutex());
    if (depth == 0) {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0)
            return;
        const bool done = ::dup2(null, STDERR_FILENO) >= 0;
        ::close(null);
        if (!done)
            return;
    }
    ++depth;
    active_ = true;
}

QuietStderr::~QuietStderr()
{
    if (!active_)
        return;
    std::lock_guard<std::mutex> lock(quiet_mutex());
    if (--depth == 0) {
        std::fflush(stderr);
        ::dup2(own().fd, STDERR_FILENO);
    }
}

} // namespace Function
