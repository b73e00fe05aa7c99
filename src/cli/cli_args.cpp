#include "cli/cli_args.h"

#include <limits>

namespace {

class Reader {
public:
    explicit Reader(const QStringList& args) : args_(args) {}
    bool done() const { return i_ >= args_.size(); }
    QString next() { return args_[i_++]; }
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
    int integer(const QString& flag, int lo, int hi)
    {
        const QString v = value(flag);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < lo || n > hi)
            throw ArgsError{QStringLiteral("%1 takes an integer from %2 to %3, not \"%4\"").arg(flag).arg(lo).arg(hi).arg(v)};
        return n;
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
    const QStringList& args_;
    qsizetype i_ = 0;
};

} // namespace

RenderArgs parse_render_args(const QStringList& args)
{
    RenderArgs a;
    Reader r(args);
    QStringList positional;
    while (!r.done()) {
        const QString f = r.next();
        if (f == QStringLiteral("--style")) a.style = r.value(f);
        else if (f == QStringLiteral("--quality")) a.quality = r.integer(f, Function::render_range::quality);
        else if (f == QStringLiteral("--font")) { a.font = r.value(f); a.font_given = true; }
        else if (f == QStringLiteral("--fontsize")) a.fontsize = r.integer(f, Function::render_range::fontsize);
        else if (f == QStringLiteral("--fontcolor")) a.fontcolor = r.value(f);
        else if (f == QStringLiteral("--logo-size")) a.logo_size = r.integer(f, Function::render_range::logo_size);
        else if (f == QStringLiteral("--middle")) a.middle = r.integer(f, Function::render_range::middle);
        else if (f == QStringLiteral("--bottom-blank")) a.bottom_blank = r.integer(f, Function::render_range::bottom_blank);
        else if (f == QStringLiteral("--horizontal-blank")) a.horizontal_blank = r.integer(f, Function::render_range::horizontal_blank);
        else if (f == QStringLiteral("--rotate")) a.rotate = r.integer(f, 0, std::numeric_limits<int>::max());
        else if (f == QStringLiteral("--dpi")) a.dpi = r.density(f);
        else if (f == QStringLiteral("--strip-gps")) a.strip_gps = true;
        else if (f == QStringLiteral("--record")) a.record_json = r.value(f);
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else positional << f;
    }
    if (positional.size() != 2)
        throw ArgsError{QStringLiteral("render needs SRC and OUT")};
    a.source = positional[0];
    a.output = positional[1];
    return a;
}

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
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else positional << f;
    }
    if (positional.size() != 1)
        throw ArgsError{QStringLiteral("bench needs one SRC")};
    a.source = positional[0];
    return a;
}
