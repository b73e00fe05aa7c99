#pragma once

#include <cstdio>

namespace Function {

// Decoder libraries (libde265, the AV1 decoders) print lines of their own
// to stderr, even on a good photo; the person should see one line per
// failure, the program's own. While a QuietStderr lives, file descriptor 2
// goes to /dev/null; the program writes its own lines to own_stderr(),
// which stays where stderr was. Nested and concurrent quiets share one.

// Where the program's own lines go (the CLI's and the page's failures):
// what file descriptor 2 was at the first call, which a program makes
// before anything is decoded. Line-buffered: each line is out at once.
FILE* own_stderr();

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    bool active_ = false;
};

} // namespace Function
