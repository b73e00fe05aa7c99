/*
 * Serves the templates command. With "--show ID" it prints that template's JSON; with no arguments
 * it lists every template as a tab-separated line. stdout is flushed before problems go to the
 * program's own stderr, so the whole list comes out before any problem line.
 */
#include "cli/templates_command.h"

#include "engine/base/engine_error.h"
#include "engine/base/quiet_stderr.h"
#include "engine/layout/frame_style.h"

#include <cstdio>

using namespace Function;

int run_templates_command(const QStringList& args)
{
    // Only this exact two-argument form shows a template.
    if (args.size() == 2 && args[0] == QStringLiteral("--show")) {
        const QByteArray json = find_style(args[1]).json;
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        // Adds a final newline when the JSON lacks one.
        if (!json.endsWith('\n'))
            std::fputc('\n', stdout);
        return 0;
    }
    // Any other arguments throw an EngineError, which main turns into its one error line.
    if (!args.isEmpty())
        throw EngineError(QStringLiteral("templates takes nothing, or --show ID"));
    for (const FrameStyle& s : frame_styles()) {
        const QString line =
            QStringLiteral("%1\t%2\t%3\n").arg(QLatin1String(s.id), s.display_name(), s.origin);
        std::fputs(line.toUtf8().constData(), stdout);
    }
    std::fflush(stdout);
    for (const QString& problem : template_problems()) {
        std::fputs((QStringLiteral("quillmark-cli: ") + problem + u'\n').toUtf8().constData(),
                   own_stderr());
    }
    return 0;
}
