/*
 * Writes a line in the local 8-bit encoding to the stream own_stderr gives, then flushes it so it
 * appears at once.
 */
#include "gui/uis/pages/photo_page/page_console.h"

#include <cstdio>

#include "engine/base/quiet_stderr.h"

void console_line(const QString& line)
{
    FILE* to = Function::own_stderr();
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
    std::fflush(to);
}
