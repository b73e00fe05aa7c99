/*
 * Turns the argument lists of the render, batch, bench and make-photo commands into their argument
 * structs, throwing ArgsError with a one-line message at the first bad argument. Each parser walks
 * the list once with a Reader, which hands out arguments in order, pulls a flag's value from the
 * argument after it and checks its range. render_option holds the options that render and batch
 * share. Each parser tries those first, then its own flags, rejects any other word starting with
 * "--", keeps the rest as positional arguments and checks their count at the end. A repeated flag
 * keeps its last value.
 */
#include "cli/cli_args.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// Limits for --set: at most 32 distinct fields, each text at most 200 characters. The field name
// is not counted toward the length.
constexpr int kMostTexts = 32;
constexpr int kMostTextLength = 200;

// A cursor over the argument list. It holds a reference to args_, so the list must outlive the
// Reader. Each method that reads a value consumes the next argument.
class Reader {
public:
    explicit Reader(const QStringList& args) : args_(args) {}
    bool done() const { return i_ >= args_.size(); }
    QString next() { return args_[i_++]; }
    // Takes the argument after the flag, whatever it is, so "--font --style" takes "--style" as
    // the font. A flag given last throws "needs a value" instead of reading past the end.
    QString value(const QString& flag)
    {
        if (done())
            throw ArgsError{QStringLiteral("%1 needs a value").arg(flag)};
        return next();
    }
    // An integer from `lo` to `hi`: the range of the photo page's control.
    int integer(const QString& flag, Function::render_range::Range r)
    {
        return integer(flag, r.lo, r.hi);
    }
    // toInt fails on empty or non-numeric text and on text too large for an int. Those cases and
    // values outside lo..hi all get the same message. For example, "--coders 65" against 0..64
    // throws "--coders takes an integer from 0 to 64, not "65"".
    int integer(const QString& flag, int lo, int hi)
    {
        const QString v = value(flag);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < lo || n > hi)
            throw ArgsError{QStringLiteral("%1 takes an integer from %2 to %3, not \"%4\"").arg(flag).arg(lo).arg(hi).arg(v)};
        return n;
    }
    // W:H, each side an integer of `r`.
    QSize ratio(const QString& flag, Function::render_range::Range r)
    {
        const QString v = value(flag);
        const QStringList sides = v.split(u':');
        bool ok_w = false, ok_h = false;
        const int w = sides.size() == 2 ? sides[0].toInt(&ok_w) : 0;
        const int h = sides.size() == 2 ? sides[1].toInt(&ok_h) : 0;
        if (!ok_w || !ok_h || std::min(w, h) < r.lo || std::max(w, h) > r.hi)
            throw ArgsError{QStringLiteral("%1 takes W:H, two integers from %2 to %3, not \"%4\"")
                                .arg(flag)
                                .arg(r.lo)
                                .arg(r.hi)
                                .arg(v)};
        return QSize(w, h);
    }
    // A positive number no larger than a JPEG density field holds.
    double density(const QString& flag)
    {
        const QString v = value(flag);
        bool ok = false;
        const double n = v.toDouble(&ok);
        if (!ok || !(n > 0) || n > 65535)
            throw ArgsError{QStringLiteral("%1 takes a positive number up to 65535, not \"%2\"").arg(flag, v)};
        return n;
    }

private:
    // args_ is the list being read. i_ is the index of the next argument to hand out.
    const QStringList& args_;
    qsizetype i_ = 0;
};

// --set FIELD=TEXT: a text of one's own, or a fact replaced for this run.
void set_text(Function::FrameLook& l, const QString& arg)
{
    // A field is a lower-case letter followed by up to 23 lower-case letters, digits or '_', so it
    // is 24 characters at most.
    static const QRegularExpression kField(QStringLiteral("^[a-z][a-z0-9_]{0,23}$"));
    // Only the first '=' splits the argument, so "title=a=b" sets title to "a=b". Without any '=',
    // eq is -1 and the argument is refused.
    const qsizetype eq = arg.indexOf(u'=');
    const QString field = arg.left(eq);
    if (eq < 0 || !kField.match(field).hasMatch())
        throw ArgsError{
            QStringLiteral(
                "--set takes FIELD=TEXT, FIELD in lower-case letters, digits and _, not \"%1\"")
                .arg(arg)};
    // The count limit only applies to new fields. With 32 texts already set, a field that is
    // already present can still be set again, but a 33rd field throws.
    if (arg.size() - eq - 1 > kMostTextLength ||
        (l.texts.size() >= kMostTexts && !l.texts.contains(field)))
        throw ArgsError{QStringLiteral("--set %1: at most %2 texts of %3 characters")
                            .arg(field)
                            .arg(kMostTexts)
                            .arg(kMostTextLength)};
    l.texts.insert(field, arg.mid(eq + 1));
}

// One render option at `f`; false when `f` is not one.
bool render_option(RenderArgs& a, Reader& r, const QString& f)
{
    Function::FrameLook& l = a.look;
    if (f == QStringLiteral("--style"))
        l.style = r.value(f);
    else if (f == QStringLiteral("--quality"))
        l.quality = r.integer(f, Function::render_range::quality);
    else if (f == QStringLiteral("--font")) {
        l.font = r.value(f);
        // Lets main put in the data folder's fixed font only when --font was absent.
        a.font_given = true;
    } else if (f == QStringLiteral("--fontsize"))
        l.fontsize = r.integer(f, Function::render_range::fontsize);
    else if (f == QStringLiteral("--fontcolor"))
        l.fontcolor = r.value(f);
    else if (f == QStringLiteral("--logo"))
        l.logo = r.value(f);
    else if (f == QStringLiteral("--logo-size"))
        l.logo_size = r.integer(f, Function::render_range::logo_size);
    else if (f == QStringLiteral("--middle"))
        l.middle = r.integer(f, Function::render_range::middle);
    else if (f == QStringLiteral("--bottom-blank"))
        l.bottom_blank = r.integer(f, Function::render_range::bottom_blank);
    else if (f == QStringLiteral("--horizontal-blank"))
        l.horizontal_blank = r.integer(f, Function::render_range::horizontal_blank);
    else if (f == QStringLiteral("--rotate"))
        l.rotation = r.integer(f, 0, std::numeric_limits<int>::max());
    else if (f == QStringLiteral("--dpi")) {
        const double d = r.density(f);
        // The one density is used for both axes.
        l.dpi = QPointF(d, d);
    } else if (f == QStringLiteral("--strip-gps"))
        l.strip_gps = true;
    else if (f == QStringLiteral("--tidy"))
        l.tidy_values = true;
    else if (f == QStringLiteral("--focal-35mm"))
        l.focal_35mm = true;
    else if (f == QStringLiteral("--record"))
        a.record_json = r.value(f);
    else if (f == QStringLiteral("--ratio"))
        l.ratio = r.ratio(f, Function::render_range::ratio_term);
    else if (f == QStringLiteral("--long-edge"))
        l.long_edge = r.integer(f, Function::render_range::long_edge);
    else if (f == QStringLiteral("--set"))
        set_text(l, r.value(f));
    else
        return false;
    return true;
}

} // namespace

// Options and positional arguments may be mixed in any order. The positional ones keep their
// order, so the first is SRC and the second OUT.
RenderArgs parse_render_args(const QStringList& args)
{
    RenderArgs a;
    Reader r(args);
    QStringList positional;
    while (!r.done()) {
        const QString f = r.next();
        if (render_option(a, r, f))
            continue;
        if (f == QStringLiteral("--coders"))
            a.coders = r.integer(f, 0, 64);
        else if (f.startsWith(QStringLiteral("--")))
            throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else
            positional << f;
    }
    // Exactly two positional arguments: "render a.jpg" and a third stray word both throw.
    if (positional.size() != 2)
        throw ArgsError{QStringLiteral("render needs SRC and OUT")};
    a.source = positional[0];
    a.output = positional[1];
    return a;
}

namespace {

// An output format by its id or suffix, as --format names it.
const Function::OutputFormat& output_format_arg(const QString& name)
{
    // The error message lists the id of every known format.
    if (const Function::OutputFormat* f = Function::find_output_format(name))
        return *f;
    QStringList known;
    for (const Function::OutputFormat& f : Function::output_formats())
        known << f.id;
    throw ArgsError{
        QStringLiteral("--format %1: not one of %2").arg(name, known.join(QStringLiteral(", ")))};
}

} // namespace

// --rotate and --record are checked before render_option would accept them. That way a batch
// refuses them with a reason instead of silently taking them.
BatchArgs parse_batch_args(const QStringList& args)
{
    BatchArgs a;
    Reader r(args);
    while (!r.done()) {
        const QString f = r.next();
        if (f == QStringLiteral("--rotate") || f == QStringLiteral("--record"))
            throw ArgsError{QStringLiteral("%1: a batch renders each photo upright with its own record").arg(f)};
        if (render_option(a.render, r, f))
            continue;
        // jobs runs from 0 to 256.
        if (f == QStringLiteral("--jobs")) a.jobs = r.integer(f, 0, 256);
        else if (f == QStringLiteral("--name-part")) a.name_part = r.value(f);
        else if (f == QStringLiteral("--stop-on-error")) a.stop_on_error = true;
        else if (f == QStringLiteral("--format"))
            a.format = &output_format_arg(r.value(f));
        else if (f == QStringLiteral("--out")) a.out_dir = r.value(f);
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else a.files << f;
    }
    // The after-loop checks run in this order, so a missing --out is reported before missing
    // files.
    if (a.out_dir.isEmpty())
        throw ArgsError{QStringLiteral("batch needs --out DIR")};
    if (a.files.isEmpty())
        throw ArgsError{QStringLiteral("batch needs at least one FILE")};
    // Checked after the loop, so only the last --name-part given is tested.
    if (a.name_part.contains(u'/'))
        throw ArgsError{QStringLiteral("--name-part must not hold a \"/\"")};
    return a;
}

// Uses only its own flags, not render_option, so render options such as --font are unknown here.
// --batch 0 keeps the single render.
BenchArgs parse_bench_args(const QStringList& args)
{
    BenchArgs a;
    Reader r(args);
    QStringList positional;
    while (!r.done()) {
        const QString f = r.next();
        if (f == QStringLiteral("--repeat")) a.repeat = r.integer(f, 1, 10000);
        else if (f == QStringLiteral("--quality")) a.quality = r.integer(f, Function::render_range::quality);
        else if (f == QStringLiteral("--preview")) a.preview = true;
        else if (f == QStringLiteral("--rotate")) a.rotate = r.integer(f, 0, std::numeric_limits<int>::max());
        else if (f == QStringLiteral("--batch")) a.batch = r.integer(f, 0, 10000);
        else if (f == QStringLiteral("--ratio"))
            a.ratio = r.ratio(f, Function::render_range::ratio_term);
        else if (f == QStringLiteral("--long-edge"))
            a.long_edge = r.integer(f, Function::render_range::long_edge);
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else positional << f;
    }
    // Exactly one positional argument, taken as SRC.
    if (positional.size() != 1)
        throw ArgsError{QStringLiteral("bench needs one SRC")};
    a.source = positional[0];
    return a;
}

// Width and height each run from 1 to 20000. --no-grain clears a switch that is on by default.
MakePhotoArgs parse_make_photo_args(const QStringList& args)
{
    MakePhotoArgs a;
    Reader r(args);
    QStringList positional;
    while (!r.done()) {
        const QString f = r.next();
        if (f == QStringLiteral("--width")) a.width = r.integer(f, 1, 20000);
        else if (f == QStringLiteral("--height")) a.height = r.integer(f, 1, 20000);
        else if (f == QStringLiteral("--quality")) a.quality = r.integer(f, Function::render_range::quality);
        else if (f == QStringLiteral("--from")) a.from = r.value(f);
        else if (f == QStringLiteral("--no-grain"))
            a.grain = false;
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else positional << f;
    }
    // A missing --from and a wrong number of positional arguments share one message.
    if (positional.size() != 1 || a.from.isEmpty())
        throw ArgsError{QStringLiteral("make-photo needs --from PHOTO and OUT")};
    a.output = positional[0];
    return a;
}
