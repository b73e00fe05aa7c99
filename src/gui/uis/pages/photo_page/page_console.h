#pragma once

#include <QString>

// The page's failure lines for the console: written where stderr was when
// the program started, since a HEIF decode points file descriptor 2 at
// /dev/null for the whole process while it runs.
void console_line(const QString& line);
