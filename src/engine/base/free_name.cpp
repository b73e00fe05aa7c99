#include "engine/base/free_name.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Function {

namespace {

// Far more than any folder holds under one name; a bound all the same.
constexpr int kMaxNumber = 100000;

QByteArray fd_link(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// Links the open file `fd` to `target`; false with errno set when it
// cannot, EEXIST when the name is taken.
bool link_open_file(int fd, const QByteArray& target)
{
    // The descriptor's link in /proc works for a temporary file without a
    // name of its own (O_TMPFILE) too; AT_EMPTY_PATH is the way without
    // /proc, for a process allowed to use it.
    if (::linkat(AT_FDCWD, fd_link(fd).constData(), AT_FDCWD, target.constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const int proc_errno = errno;
    if (::linkat(fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != EEXIST)
        errno = proc_errno;
    return false;
}

// Copies the whole of `from` into `to`; false with errno set on failure.
bool copy_all(int from, int to)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return false;
            done += put;
        }
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

Claim claim_by_link(int fd, const QString& path, int first)
{
    for (int n = first; n <= kMaxNumber; ++n) {
        const QString candidate = numbered_path(path, n);
        if (link_open_file(fd, QFile::encodeName(candidate)))
            return {candidate, {}, n, 0};
        if (errno != EEXIST)
            return {{}, candidate, n, errno};
    }
    return {{}, path, 1, EEXIST};
}

Claim claim_by_copy(int fd, const QString& path, int first, bool noreplace)
{
    // The open file may be write-only: read through its link in /proc.
    Fd from(::open(fd_link(fd).constData(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        return {{}, path, 0, errno};
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    Fd copy(::mkostemp(name.data(), O_CLOEXEC));
    if (copy.get() < 0)
        return {{}, path, first, errno};
    const auto failed = [&](const QString& at, int n) {
        const Claim c{{}, at, n, errno};
        ::unlink(name.constData());
        return c;
    };
    // mkostemp makes the copy private; it takes the finished file's mode.
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        ::fchmod(copy.get(), st.st_mode & 0777); // may fail where there are no modes
    if (!copy_all(from.get(), copy.get()) || ::fsync(copy.get()) != 0)
        return failed(path, first);
    for (int n = first; n <= kMaxNumber; ++n) {
        const QString candidate = numbered_path(path, n);
        const QByteArray target = QFile::encodeName(candidate);
        if (noreplace) {
            if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, target.constData(),
                            RENAME_NOREPLACE) == 0)
                return {candidate, {}, n, 0};
            if (errno == EEXIST)
                continue;
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return failed(candidate, n);
            // A file system in user space may not take the flag: the name
            // is claimed by creating it, then the copy renamed over that.
            noreplace = false;
        }
        const int placeholder = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                       0600);
        if (placeholder < 0 && errno == EEXIST)
            continue;
        if (placeholder < 0)
            return failed(candidate, n);
        ::close(placeholder);
        if (::rename(name.constData(), target.constData()) == 0)
            return {candidate, {}, n, 0};
        const int error = errno;
        ::unlink(target.constData());
        errno = error;
        return failed(candidate, n);
    }
    errno = EEXIST;
    return failed(path, 1);
}

} // namespace

QString numbered_name(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString tag = QStringLiteral(" (%1)").arg(n);
    if (dot <= 0)
        return name + tag;
    return name.left(dot) + tag + name.mid(dot);
}

QString numbered_path(const QString& path, int n)
{
    if (n <= 1)
        return path;
    const qsizetype cut = path.lastIndexOf(u'/') + 1;
    return path.left(cut) + numbered_name(path.mid(cut), n);
}

bool links_unsupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

Claim claim_free_name(int fd, const QString& path, ClaimWay way, int first)
{
    if (way == ClaimWay::Link)
        return claim_by_link(fd, path, first);
    return claim_by_copy(fd, path, first, way == ClaimWay::RenamedCopy);
}

} // namespace Function
