#pragma once

#include <QString>

namespace Function {

// How a finished file is put under a name that must not exist yet.
enum class ClaimWay {
    // A hard link to the open file: fails on a taken name, atomically.
    Link,
    // A copy beside the output, renamed with RENAME_NOREPLACE, which fails
    // on a taken name as a link does: for a folder whose file system has no
    // hard links (FAT and exFAT, as on a memory card or a USB stick). Where
    // the flag is not taken either (such a file system in user space), it
    // goes on as CopyOverClaim.
    RenamedCopy,
    // The same copy, the name claimed by creating it empty (O_EXCL) just
    // before the copy is renamed over it.
    CopyOverClaim,
};

// The outcome of a claim: the name taken, or the name that failed and the
// system's error number (never EEXIST: a taken name moves on to the next).
struct Claim {
    QString taken;
    QString failed_at;
    // The number in failed_at, 1 for none; 0 when the copy could not even
    // be read (without /proc), so no name was tried.
    int failed_number = 1;
    int error = 0;
    bool ok() const { return !taken.isEmpty(); }
};

// "IMG_1.JPG" and 2 give "IMG_1 (2).JPG"; a name without an extension takes
// the number at its end.
QString numbered_name(const QString& name, int n);

// `path` when n is 1, else `path` with its file name numbered.
QString numbered_path(const QString& path, int n);

// Puts the regular file open as `fd` (for writing will do; its data flushed)
// under the first free one of `path`, "path (2)", "path (3)"..., from the
// number `first` on, so that nothing that exists is ever replaced, whichever
// process made it meanwhile. The open file itself is left as it was.
Claim claim_free_name(int fd, const QString& path, ClaimWay way, int first = 1);

// Whether a failed link means that the file system has no hard links, so
// that a renamed copy may still claim the name.
bool links_unsupported(int error);

} // namespace Function
