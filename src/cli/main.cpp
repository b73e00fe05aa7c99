// quillmark-cli: the border engine from the command line, for scripting,
// benchmarks and checks.

#include "cli/batch_command.h"
#include "cli/bench.h"
#include "cli/cli_args.h"
#include "cli/facts_command.h"
#include "cli/record_json.h"
#include "cli/templates_command.h"

#include "engine/base/engine_error.h"
#include "engine/base/memory_budget.h"
#include "engine/base/quiet_stderr.h"
#include "engine/layout/frame_style.h"
#include "engine/record/exif_record.h"
#include "engine/record/make_dict.h"
#include "engine/render/image_borde.h"
#include "engine/settings/install_paths.h"
#include "engine/settings/setting_switches.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

using namespace Function;

namespace {

// %1: the styles' display names (their ids are taken too).
const char* kUsage =
    "usage:\n"
    "  quillmark-cli [--data DIR] record [--tidy] FILE...\n"
    "  quillmark-cli facts FILE...\n"
    "  quillmark-cli [--data DIR] render [--style %1] [--quality N] [--font PATH]\n"
    "        [--fontsize N] [--fontcolor #rrggbb] [--logo FILE] [--logo-size N] [--middle N]\n"
    "        [--bottom-blank N] [--horizontal-blank N] [--rotate N] [--dpi N]\n"
    "        [--strip-gps] [--tidy] [--focal-35mm] [--ratio W:H] [--long-edge N]\n"
    "        [--record JSON] [--coders N] [--set FIELD=TEXT]... SRC OUT\n"
    "        (OUT's suffix picks the format: .jpg/.jpeg, or .png, lossless)\n"
    "  quillmark-cli [--data DIR] batch [render options but --rotate, --record] [--jobs N]\n"
    "        [--name-part TEXT] [--stop-on-error] [--format jpeg|png] --out DIR FILE...\n"
    "  quillmark-cli [--data DIR] bench [--repeat N] [--quality N] [--preview] [--rotate N]\n"
    "        [--batch N] [--ratio W:H] [--long-edge N] SRC\n"
    "  quillmark-cli templates [--show ID]\n"
    "  quillmark-cli make-photo --from JPEG|HEIF [--width N] [--height N] [--quality N]\n"
    "        [--no-grain] OUT\n"
    "  ranges: --fontsize and --logo-size 49-149, --middle -200-200,\n"
    "        --bottom-blank 69-149, --horizontal-blank 69-119, --quality 1-100,\n"
    "        --dpi above 0, --ratio 1-1000:1-1000, --long-edge 16-65500,\n"
    "        --jobs 0 (one per core) to 256,\n"
    "        --coders 0 (one per core, at most 8) to 64\n";

void print_line(const QString& s, FILE* to = stdout)
{
    // The program's own lines: the decoders' are kept off the terminal.
    if (to == stderr)
        to = own_stderr();
    std::fputs(s.toUtf8().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

// Every failure is one line on stderr and exit status 1.
int fail(const QString& message)
{
    print_line(QStringLiteral("quillmark-cli: ") + one_line(message), stderr);
    return 1;
}

// Qt turns bytes that are not UTF-8 into U+FFFD, so such a name would be
// opened or written under another name: refused before anything happens.
std::optional<QString> undecodable_argument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (QString::fromLocal8Bit(raw).toLocal8Bit() != raw) {
            QString shown;
            for (const char c : raw)
                shown += uchar(c) < 0x80 ? QString(QChar(c)) : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QChar(u'0'));
            return shown;
        }
    }
    return std::nullopt;
}

// --tidy, or the settings file's "tidy_values", reads the record's tidy form.
int run_record(QStringList files, const std::optional<DataRoot>& data)
{
    bool tidy = data && read_tidy_values(data->settings());
    if (!files.isEmpty() && files.first() == QStringLiteral("--tidy")) {
        tidy = true;
        files.removeFirst();
    }
    if (files.isEmpty())
        return fail(QStringLiteral("record needs at least one FILE"));
    const RecordForm form = tidy ? RecordForm::Tidy : RecordForm::Plain;
    for (const QString& f : files) {
        try {
            print_line(record_line_ok(f, get_exif(f, form)));
        } catch (const EngineError& e) {
            print_line(record_line_error(f, e.message()));
        }
    }
    return 0;
}

int run_render(const DataRoot& data, const RenderArgs& a)
{
    const RecordForm form = a.look.tidy_values ? RecordForm::Tidy : RecordForm::Plain;
    const FocalForm focal = a.look.focal_35mm ? FocalForm::Equivalent35mm : FocalForm::AsShot;
    PhotoRecord record = a.record_json.isEmpty() ? get_exif(a.source, form, focal)
                                                 : record_from_json(a.record_json);
    RenderRun run;
    run.coders = a.coders;
    render_framed(data, RenderRequest{a.source, record, a.look, a.output}, run);
    return 0;
}

// Qt's own notices (runtime folder, font cache) would mix with the one
// error line a failing command prints.
void quiet_qt(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        print_line(msg, stderr);
}

// Without --data: the working folder when it holds the data (a build
// folder), else the executable's own folder (a build folder run from
// elsewhere), else the installed copy's read-only data. None when no folder
// holds it; `tried` then names them.
std::optional<DataRoot> default_data_root(QStringList& tried)
{
    if (holds_data(QDir::currentPath()))
        return DataRoot();
    const QString executable_dir = QCoreApplication::applicationDirPath();
    if (holds_data(executable_dir))
        return DataRoot(executable_dir);
    const QString installed = installed_data_dir(executable_dir);
    if (!installed.isEmpty())
        return DataRoot(installed);
    tried = QStringList{QDir::currentPath(), executable_dir,
                        QDir::cleanPath(executable_dir + QStringLiteral("/../share/quillmark"))};
    tried.removeDuplicates();
    return std::nullopt;
}

QString no_data_message(const QStringList& tried)
{
    return QStringLiteral("no data folder found (settings.json and Source/): looked in %1; "
                          "give the folder holding them with --data DIR")
        .arg(tried.join(QStringLiteral(", ")));
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application object, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_qt);
    // Taken before the application object, which would swallow options of
    // its own such as --style.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int qt_argc = 1;
    QGuiApplication app(qt_argc, argv);
    if (const auto bad = undecodable_argument(argc, argv))
        return fail(QStringLiteral("\"%1\" is not valid UTF-8; rename it to use it").arg(*bad));

    try {
        QStringList tried;
        std::optional<DataRoot> found;
        if (args.size() >= 2 && args[0] == QStringLiteral("--data")) {
            found = DataRoot(args[1]);
            args = args.mid(2);
        } else {
            found = default_data_root(tried);
        }
        // Only the commands that render need the data.
        const bool needs_data = !args.isEmpty() &&
            (args[0] == QStringLiteral("render") || args[0] == QStringLiteral("batch") ||
             args[0] == QStringLiteral("bench"));
        if (needs_data && !found) {
            fail(no_data_message(tried));
            return args[0] == QStringLiteral("batch") ? kBatchNotRun : 1;
        }
        const DataRoot data = found.value_or(DataRoot());
        if (args.isEmpty())
            return fail(QStringLiteral("no command given (see --help)"));
        if (args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h")) {
            std::fputs(QString::fromUtf8(kUsage).arg(style_names().join(u'|')).toUtf8().constData(),
                       stdout);
            return 0;
        }
        const QString command = args.takeFirst();

        if (command == QStringLiteral("record"))
            return run_record(args, found);
        if (command == QStringLiteral("facts"))
            return run_facts_command(args);
        if (command == QStringLiteral("templates"))
            return run_templates_command(args);
        if (command == QStringLiteral("render")) {
            RenderArgs a = parse_render_args(args);
            if (!a.font_given)
                a.look.font = data.fixed_font();
            // The settings file's "tidy_values" turns it on, as --tidy does.
            a.look.tidy_values = a.look.tidy_values || read_tidy_values(data.settings());
            a.look.focal_35mm = a.look.focal_35mm || read_focal_35mm(data.settings());
            return run_render(data, a);
        }
        if (command == QStringLiteral("batch")) {
            BatchArgs a;
            try {
                a = parse_batch_args(args);
            } catch (const ArgsError& e) {
                fail(e.message + QStringLiteral(" (see --help)"));
                return kBatchNotRun;
            }
            if (!a.render.font_given)
                a.render.look.font = data.fixed_font();
            // A settings file every photo would fail on stops the batch
            // before it starts.
            try {
                a.render.look.tidy_values = a.render.look.tidy_values ||
                    read_tidy_values(data.settings());
                a.render.look.focal_35mm = a.render.look.focal_35mm ||
                    read_focal_35mm(data.settings());
                read_strip_gps(data.settings());
                read_memory_budget(data.settings());
                read_make_dict(data.settings());
            } catch (const EngineError& e) {
                fail(e.message());
                return kBatchNotRun;
            }
            return run_batch_command(data, a);
        }
        if (command == QStringLiteral("make-photo"))
            return run_make_photo(parse_make_photo_args(args));
        if (command == QStringLiteral("bench"))
            return run_bench(data, parse_bench_args(args));
        return fail(QStringLiteral("unknown command \"%1\" (see --help)").arg(command));
    } catch (const EngineError& e) {
        return fail(e.message());
    } catch (const ArgsError& e) {
        return fail(e.message + QStringLiteral(" (see --help)"));
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
