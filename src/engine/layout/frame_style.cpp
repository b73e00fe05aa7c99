#include "engine/layout/frame_style.h"

#include "engine/base/engine_error.h"
#include "engine/layout/floor_division.h"
#include "engine/layout/frame_template.h"
#include "engine/layout/template_layout.h"
#include "engine/layout/text_rows.h"
#include "engine/settings/user_templates.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Function {

namespace {

// The lines of a make without a logo of its own, under the fallback logo.
const QString kFallbackLine1 = QStringLiteral(
    "Wish to be companion to form important moments in your life.");
const QString kFallbackLine2 = QStringLiteral(" Always With you.");

// The share of `need` that `room` holds: 1 when it holds it whole.
double fits(double room, double need)
{
    return need > 0 && room < need ? std::max(0.0, room / need) : 1;
}

double logo_right(const BorderLayout& lay) { return lay.xl + double(lay.lw) * lay.s; }

// One fact in a line: its text, label included, and its value alone.
struct Item {
    QString text;
    QString value;
};

// The items joined by `gap`; with `tidy`, those with an empty value are
// left out, so that no label stands alone.
QString joined(std::initializer_list<Item> items, const QString& gap, bool tidy)
{
    QStringList kept;
    for (const Item& item : items)
        if (!tidy || !item.value.isEmpty())
            kept << item.text;
    return kept.join(gap);
}

// "默认": the model and lens over the exposure and date, both centred right
// of the logo, in the user's font.

StripLines default_lines(const PhotoRecord& r, const ShotDate& date, bool fallback, bool tidy)
{
    StripLines l;
    if (fallback) {
        l.first = kFallbackLine1;
        l.second = kFallbackLine2;
        return l;
    }
    const QString model = r.value(key::model), lens = r.value(key::lens);
    l.first = joined({{model, model}, {lens, lens}}, QStringLiteral("   "), tidy);
    const QString aperture = r.value(key::aperture), exposure = r.value(key::exposure),
                  iso = r.value(key::iso), focal = r.value(key::focal), day = date.date_text();
    l.second = joined({{QStringLiteral("光圈:f") + aperture, aperture},
                       {QStringLiteral("快门:") + exposure + QStringLiteral("S"), exposure},
                       {QStringLiteral("ISO:") + iso, iso},
                       {QStringLiteral("焦距:") + focal, focal},
                       {QStringLiteral("时间:") + day, day}},
                      QStringLiteral("  "), tidy);
    return l;
}

StripFonts default_fonts(StripFonts f, const QString&, const BorderLayout&) { return f; }

double default_share(const BorderLayout& lay, const StripLines& l, const StripFonts& f, int margin)
{
    const double widest = std::max(f.user.measure(l.first).width, f.user.measure(l.second).width);
    return fits(lay.cw - logo_right(lay) - 2.0 * margin, widest);
}

void default_place(Decorations& marks, const StripLines& l, const StripFonts& f,
                   const BorderLayout& lay, int middle)
{
    const TextFont::Extent e1 = f.user.measure(l.first);
    const TextFont::Extent e2 = f.user.measure(l.second);
    const TextRows rows = default_rows(lay, middle, e1, e2);
    marks.add_text(f.user, QPoint(int(trunc_int(lay.xc - e1.width / 2)), rows.upper), l.first,
                   f.colour);
    marks.add_text(f.user, QPoint(int(trunc_int(lay.xc - e2.width / 2)), rows.lower), l.second,
                   f.colour);
}

// "Mi徕卡": the exposure over the date and artist right of the logo, the
// model over the lens at the left; the lower lines in the fixed font, grey.

StripLines split_lines(const PhotoRecord& r, const ShotDate& date, bool fallback, bool tidy)
{
    StripLines l;
    if (fallback && r.value(key::model).isEmpty()) {
        l.lens = kFallbackLine2;
        return l;
    }
    const QString aperture = r.value(key::aperture), exposure = r.value(key::exposure),
                  iso = r.value(key::iso), focal = r.value(key::focal);
    // A speed reads as one ("1/250"); seconds need their unit ("2s").
    const bool seconds = tidy && !exposure.isEmpty() && !exposure.contains(u'/');
    l.info = joined({{QStringLiteral("f/") + aperture, aperture},
                     {seconds ? exposure + u's' : exposure, exposure},
                     {QStringLiteral("ISO") + iso, iso},
                     {focal + QStringLiteral("mm"), focal}},
                    QStringLiteral("  "), tidy);
    const QString when = date.date_time_text(), artist = r.value(key::artist);
    l.time = joined({{when, when}, {artist, artist}}, QStringLiteral("  "), tidy);
    l.model = r.value(key::model);
    l.lens = r.value(key::lens);
    return l;
}

StripFonts split_fonts(StripFonts f, const QString& fixed_font, const BorderLayout& lay)
{
    f.fixed_f2 = TextFont::load(fixed_font, lay.f2);
    f.fixed_f3 = f.fixed_f2->at_size(lay.f3);
    return f;
}

// The info line centred right of the logo, the time line that starts under
// it, and the model and lens lines between the left block's x and the logo.
double split_share(const BorderLayout& lay, const StripLines& l, const StripFonts& f, int margin)
{
    const double wi = f.user.measure(l.info).width;
    const double wt = f.fixed_f2->measure(l.time).width;
    return std::min(
        {fits(2 * (lay.xc - logo_right(lay) - margin), wi),
         fits(lay.cw - margin - lay.xc, wt - wi / 2),
         fits(lay.xl - margin - lay.left_x,
              std::max(f.user.measure(l.model).width, f.fixed_f3->measure(l.lens).width))});
}

void split_place(Decorations& marks, const StripLines& l, const StripFonts& f,
                 const BorderLayout& lay, int middle)
{
    const QColor grey(180, 180, 180);
    const TextFont::Extent ei = f.user.measure(l.info);
    const TextFont::Extent et = f.fixed_f2->measure(l.time);
    const TextRows rows = split_rows(lay, middle, ei, et, f.user.measure(l.model),
                                     f.fixed_f3->measure(l.lens));
    const int x = int(trunc_int(lay.xc - ei.width / 2));
    marks.add_text(f.user, QPoint(x, rows.upper), l.info, f.colour);
    marks.add_text(*f.fixed_f2, QPoint(x, rows.lower), l.time, grey);
    marks.add_text(f.user, QPoint(lay.left_x, rows.upper), l.model, f.colour);
    marks.add_text(*f.fixed_f3, QPoint(lay.left_x, rows.lower), l.lens, grey);
}

// The code layouts the first two templates name.
FrameStyle default_style()
{
    FrameStyle s{};
    s.geometry = StyleGeometry{.strip_landscape = 0.2,
                               .strip_portrait = 0.16,
                               .logo_scale = 1,
                               .logo_left = 0.09,
                               .left_block = 0.06};
    s.compose = default_lines;
    s.fonts = default_fonts;
    s.room_share = default_share;
    s.place = default_place;
    return s;
}

FrameStyle split_style()
{
    FrameStyle s{};
    s.geometry = StyleGeometry{.strip_landscape = 0.16,
                               .strip_portrait = 0.14,
                               .logo_scale = 0.6,
                               .logo_left = 0.55,
                               .left_block = 0.06};
    s.compose = split_lines;
    s.fonts = split_fonts;
    s.room_share = split_share;
    s.place = split_place;
    return s;
}

// Names live as long as the program: a style's id and name are handed out
// as plain pointers, and a template read again may reuse them.
const char* interned(const QString& text)
{
    static std::mutex m;
    static std::set<std::string> pool;
    const std::lock_guard lock(m);
    return pool.insert(text.toStdString()).first->c_str();
}

FrameStyle style_of(const FrameTemplate& t, const QString& origin, const QByteArray& json)
{
    FrameStyle s = t.layout == QLatin1String("default") ? default_style()
        : t.layout == QLatin1String("split")            ? split_style()
                                             : slot_style(std::make_shared<FrameTemplate>(t));
    s.id = interned(t.id);
    s.name = interned(t.name);
    s.origin = origin;
    s.json = json;
    return s;
}

struct Builtin {
    const char* file;
    const char* json;
};

// The templates shipped in data/templates, as built in.
const Builtin kBuiltins[] = {
#include "builtin_templates.inc"
};

// A person's template file as last read.
struct UserFile {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    std::shared_ptr<const FrameStyle> style; // null: refused
    QString problem;
};

class Registry {
public:
    Registry()
    {
        for (const Builtin& b : kBuiltins) {
            const QByteArray json(b.json);
            const FrameTemplate t = parse_template(json, QString::fromUtf8(b.file));
            builtins_.push_back(
                std::make_unique<const FrameStyle>(style_of(t, QStringLiteral("built in"), json)));
        }
    }

    const FrameStyle* builtin(const QString& name) const
    {
        for (const auto& s : builtins_)
            if (name == s->display_name() || name == QLatin1String(s->id))
                return s.get();
        return nullptr;
    }

    StyleList all()
    {
        const std::lock_guard lock(m_);
        refresh();
        std::vector<const FrameStyle*> out;
        for (const auto& s : builtins_)
            out.push_back(s.get());
        for (const UserFile& u : users_)
            if (u.problem.isEmpty())
                out.push_back(u.style.get());
        return StyleList(std::move(out));
    }

    const FrameStyle& find(const QString& name)
    {
        if (const FrameStyle* s = builtin(name))
            return *s;
        const std::lock_guard lock(m_);
        refresh();
        for (const UserFile& u : users_)
            if (u.problem.isEmpty() &&
                (name == u.style->display_name() || name == QLatin1String(u.style->id)))
                return *u.style;
        for (const UserFile& u : users_)
            if (!u.problem.isEmpty() && QFileInfo(u.path).completeBaseName() == name)
                throw EngineError(u.problem);
        throw EngineError(QStringLiteral("unknown border style \"%1\"").arg(name));
    }

    QStringList problems()
    {
        const std::lock_guard lock(m_);
        refresh();
        QStringList out;
        for (const UserFile& u : users_)
            if (!u.problem.isEmpty())
                out << u.problem;
        return out;
    }

private:
    // Reads the folder again: a file whose size or time changed is read
    // again, one gone is dropped. Called with m_ held.
    void refresh()
    {
        const QDir dir(user_template_folder());
        const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.json")},
                                                      QDir::Files | QDir::System, QDir::Name);
        std::vector<UserFile> next;
        for (const QFileInfo& info : files) {
            if (next.size() >= size_t(kMostUserTemplates))
                break;
            UserFile u;
            u.path = info.filePath();
            u.size = info.size();
            u.modified = info.lastModified();
            const auto old = std::find_if(users_.begin(), users_.end(), [&](const UserFile& o) {
                return o.path == u.path && o.size == u.size && o.modified == u.modified;
            });
            if (old == users_.end())
                read(u, info);
            else if (old->style)
                u.style = old->style;
            else
                u.problem = old->problem;
            next.push_back(std::move(u));
        }
        // Ids and names are checked anew: a clash depends on the others.
        QStringList taken;
        for (const auto& s : builtins_)
            taken << QLatin1String(s->id) << s->display_name();
        for (UserFile& u : next) {
            if (!u.style)
                continue;
            u.problem.clear();
            for (const QString& key : {QString::fromUtf8(u.style->id), u.style->display_name()})
                if (taken.contains(key))
                    u.problem = QStringLiteral("%1: id or name \"%2\" is taken by another template")
                                    .arg(u.path, key);
            if (u.problem.isEmpty())
                taken << QString::fromUtf8(u.style->id) << u.style->display_name();
        }
        // References handed out stay valid: a replaced style is kept.
        for (UserFile& u : users_) {
            const bool kept = std::any_of(next.begin(), next.end(),
                                          [&](const UserFile& n) { return n.style == u.style; });
            if (u.style && !kept)
                retired_.push_back(std::move(u.style));
        }
        users_ = std::move(next);
    }

    static void read(UserFile& u, const QFileInfo& info)
    {
        if (!info.isFile()) {
            u.problem = QStringLiteral("%1: not a regular file").arg(u.path);
            return;
        }
        try {
            QByteArray json;
            const FrameTemplate t = read_template_file(u.path, &json);
            u.style = std::make_shared<const FrameStyle>(style_of(t, u.path, json));
        } catch (const EngineError& e) {
            u.problem = e.message();
        }
    }

    static constexpr int kMostUserTemplates = 200;
    std::vector<std::unique_ptr<const FrameStyle>> builtins_;
    std::mutex m_;
    std::vector<UserFile> users_;
    std::vector<std::shared_ptr<const FrameStyle>> retired_;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

StyleGeometry default_style_geometry() { return default_style().geometry; }

StyleList frame_styles() { return registry().all(); }

const FrameStyle& find_style(const QString& name) { return registry().find(name); }

QStringList style_names()
{
    QStringList names;
    for (const FrameStyle& s : frame_styles())
        names << s.display_name();
    return names;
}

QStringList template_problems() { return registry().problems(); }

} // namespace Function
