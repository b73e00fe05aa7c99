#include "cli/cli_args.h"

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
    int integer(const QString& flag)
    {
        const QString v = value(flag);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            throw ArgsError{QStringLiteral("%1: \"%2\" is not an integer").arg(flag, v)};
        return n;
    }
    double real(const QString& flag)
    {
        const QString v = value(flag);
        bool ok = false;
        const double n = v.toDouble(&ok);
        if (!ok || n <= 0)
            throw ArgsError{QStringLiteral("%1: \"%2\" is not a positive number").arg(flag, v)};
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
        else if (f == QStringLiteral("--quality")) a.quality = r.integer(f);
        else if (f == QStringLiteral("--font")) { a.font = r.value(f); a.font_given = true; }
        else if (f == QStringLiteral("--fontsize")) a.fontsize = r.integer(f);
        else if (f == QStringLiteral("--fontcolor")) a.fontcolor = r.value(f);
        else if (f == QStringLiteral("--logo-size")) a.logo_size = r.integer(f);
        else if (f == QStringLiteral("--middle")) a.middle = r.integer(f);
        else if (f == QStringLiteral("--bottom-blank")) a.bottom_blank = r.integer(f);
        else if (f == QStringLiteral("--horizontal-blank")) a.horizontal_blank = r.integer(f);
        else if (f == QStringLiteral("--rotate")) a.rotate = r.integer(f);
        else if (f == QStringLiteral("--dpi")) a.dpi = r.real(f);
        else if (f == QStringLiteral("--record")) a.record_json = r.value(f);
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else positional << f;
    }
    if (positional.size() != 2)
        throw ArgsError{QStringLiteral("render needs SRC and OUT")};
    if (a.rotate < 0)
        throw ArgsError{QStringLiteral("--rotate must be 0 or more")};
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
        if (f == QStringLiteral("--repeat")) a.repeat = r.integer(f);
        else if (f == QStringLiteral("--quality")) a.quality = r.integer(f);
        else if (f == QStringLiteral("--preview")) a.preview = true;
        else if (f.startsWith(QStringLiteral("--"))) throw ArgsError{QStringLiteral("unknown option %1").arg(f)};
        else positional << f;
    }
    if (positional.size() != 1)
        throw ArgsError{QStringLiteral("bench needs one SRC")};
    if (a.repeat < 1)
        throw ArgsError{QStringLiteral("--repeat must be 1 or more")};
    a.source = positional[0];
    return a;
}
