/*
 * Turns a frame template's JSON into a FrameTemplate, checking every field's type, range and
 * allowed keys as it goes. Each helper throws Bad with a bare message at the first fault.
 * parse_template catches it and rethrows it as EngineError prefixed with the file. template_of
 * reads id, name and layout first. The code layouts stop there, while "slots" goes on to margins,
 * background, logo, texts and slots, in that order, because the slots' lines check their fields
 * against the texts already read.
 */
#include "engine/layout/frame_template.h"

#include "engine/base/engine_error.h"
#include "engine/layout/fact_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace Function {

namespace {

// A fault in the template; the reader adds the file's name.
struct Bad {
    // The fault alone, without the file; parse_template adds that.
    QString what;
};

// Never returns, so a caller such as slot_place may end without a return after calling it.
[[noreturn]] void bad(const QString& what) { throw Bad{what}; }

// Refuses the first key not in `allowed`; `where` is appended as given, so " in logo" yields:
// unknown field "x" in logo.
void only_keys(const QJsonObject& o, const QStringList& allowed, const QString& where)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.contains(it.key()))
            bad(QStringLiteral("unknown field \"%1\"%2").arg(it.key(), where));
}

// A missing value gives an empty text unless `required`. A required one that is missing fails the
// isString test and reads "must be a text". Length counts QString units, not bytes.
QString text_of(const QJsonValue& v, const QString& field, bool required = false)
{
    if (v.isUndefined() && !required)
        return {};
    if (!v.isString())
        bad(QStringLiteral("\"%1\" must be a text").arg(field));
    const QString s = v.toString();
    if (s.size() > template_limit::text_length)
        bad(QStringLiteral("\"%1\" is longer than %2 characters")
                .arg(field)
                .arg(template_limit::text_length));
    return s;
}

// A missing value returns `fallback` without the range check; the fallbacks callers pass lie
// inside their ranges. NaN and infinities are refused. Example: size 0.01 with lo 0.02 fails with
// "… is 0.01, outside 0.02 to 1".
double share_of(const QJsonValue& v, const QString& field, double lo, double hi, double fallback)
{
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        bad(QStringLiteral("\"%1\" must be a number").arg(field));
    const double d = v.toDouble();
    if (d < lo || d > hi)
        bad(QStringLiteral("\"%1\" is %2, outside %3 to %4").arg(field).arg(d).arg(lo).arg(hi));
    return d;
}

// A missing value returns an invalid QColor, which callers treat as unset. A colour name that
// QColor accepts, such as "red", is still refused because the text must start with '#'.
QColor colour_of(const QJsonValue& v, const QString& field)
{
    if (v.isUndefined())
        return {};
    const QString s = text_of(v, field);
    const QColor c = QColor::fromString(s);
    if (!c.isValid() || !s.startsWith(u'#'))
        bad(QStringLiteral("\"%1\" is not a colour (#rrggbb): \"%2\"").arg(field, s));
    return c;
}

QJsonObject object_of(const QJsonValue& v, const QString& field)
{
    if (!v.isObject())
        bad(QStringLiteral("\"%1\" must be an object").arg(field));
    return v.toObject();
}

// Refuses a list longer than `most`, so one bad file cannot make the reader walk an unbounded
// array.
QJsonArray array_of(const QJsonValue& v, const QString& field, int most)
{
    if (!v.isArray())
        bad(QStringLiteral("\"%1\" must be a list").arg(field));
    const QJsonArray a = v.toArray();
    if (a.size() > most)
        bad(QStringLiteral("\"%1\" holds more than %2 entries").arg(field).arg(most));
    return a;
}

// "user", "fixed", or a font file beside the template, which must be there.
QString font_of(const QJsonValue& v, const QString& field, const QString& file)
{
    // A missing or empty value means "user". Any other name is looked up in the template's own
    // folder, and the absolute path of that file is returned.
    const QString s = text_of(v, field);
    if (s.isEmpty() || s == QLatin1String("user") || s == QLatin1String("fixed"))
        return s.isEmpty() ? QStringLiteral("user") : s;
    const QString path = QFileInfo(file).dir().filePath(s);
    if (!QFileInfo(path).isFile())
        bad(QStringLiteral("font \"%1\" is missing").arg(s));
    return QFileInfo(path).absoluteFilePath();
}

// "text" is either one item or a list of required items. Each item must pass format_problem
// against `own`, the template's declared texts. The separator is two spaces only when the key is
// absent; an empty text given explicitly stays empty.
TemplateLine line_of(const QJsonValue& v, const QString& field, const QStringList& own,
                     const QString& file)
{
    const QJsonObject o = object_of(v, field);
    only_keys(o, {"text", "separator", "size", "colour", "font"}, QStringLiteral(" in ") + field);
    TemplateLine l;
    const QJsonValue text = o.value(QLatin1String("text"));
    if (text.isString())
        l.items << text_of(text, field + QStringLiteral(".text"));
    else
        for (const QJsonValue& item :
             array_of(text, field + QStringLiteral(".text"), template_limit::items))
            l.items << text_of(item, field + QStringLiteral(".text"), true);
    for (const QString& item : l.items)
        if (const QString p = format_problem(item, own); !p.isEmpty())
            bad(field + QStringLiteral(": ") + p);
    l.separator = o.contains(QLatin1String("separator"))
        ? text_of(o.value(QLatin1String("separator")), field + QStringLiteral(".separator"))
        : QStringLiteral("  ");
    l.size = share_of(o.value(QLatin1String("size")), field + QStringLiteral(".size"), 0.02, 1, 0.15);
    l.colour = colour_of(o.value(QLatin1String("colour")), field + QStringLiteral(".colour"));
    l.font = font_of(o.value(QLatin1String("font")), field + QStringLiteral(".font"), file);
    return l;
}

// Maps the place text onto SlotPlace; any other value is a fault, so the function ends in bad().
SlotPlace slot_place(const QString& s, const QString& field)
{
    if (s == QLatin1String("left"))
        return SlotPlace::Left;
    if (s == QLatin1String("center"))
        return SlotPlace::Center;
    if (s == QLatin1String("right"))
        return SlotPlace::Right;
    bad(QStringLiteral("\"%1\" must be left, center or right").arg(field));
}

// Without a logo object, or with place "none", the template keeps whatever logo_place it started
// with. For "none", height and colour are returned before their values are read, so they go
// unchecked. An unknown place maps to None first, and that None is then refused.
void read_logo(FrameTemplate& t, const QJsonValue& v)
{
    if (v.isUndefined())
        return;
    const QJsonObject o = object_of(v, QStringLiteral("logo"));
    only_keys(o, {"place", "height", "colour"}, QStringLiteral(" in logo"));
    const QString place = text_of(o.value(QLatin1String("place")), QStringLiteral("logo.place"),
                                  true);
    if (place == QLatin1String("none"))
        return;
    t.logo_place = place == QLatin1String("left") ? LogoPlace::Left
        : place == QLatin1String("center")        ? LogoPlace::Center
        : place == QLatin1String("right")         ? LogoPlace::Right
                                                  : LogoPlace::None;
    if (t.logo_place == LogoPlace::None)
        bad(QStringLiteral("\"logo.place\" must be none, left, center or right"));
    t.logo_height = share_of(o.value(QLatin1String("height")), QStringLiteral("logo.height"), 0.05,
                             1, 0.4);
    t.logo_colour = colour_of(o.value(QLatin1String("colour")), QStringLiteral("logo.colour"));
}

// Each slot must take a place no earlier slot holds; the check scans the slots already pushed.
// Lines are checked against t.texts, so read_texts must run before this.
void read_slots(FrameTemplate& t, const QJsonValue& v, const QString& file)
{
    if (v.isUndefined())
        return;
    const QJsonArray list = array_of(v, QStringLiteral("slots"), template_limit::text_slots);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString field = QStringLiteral("slots[%1]").arg(i);
        const QJsonObject o = object_of(list[i], field);
        only_keys(o, {"place", "lines"}, QStringLiteral(" in ") + field);
        TemplateSlot s;
        s.place = slot_place(
            text_of(o.value(QLatin1String("place")), field + QStringLiteral(".place"), true),
            field + QStringLiteral(".place"));
        for (const TemplateSlot& other : t.text_slots)
            if (other.place == s.place)
                bad(field + QStringLiteral(": two slots in one place"));
        const QJsonArray lines = array_of(o.value(QLatin1String("lines")),
                                          field + QStringLiteral(".lines"), template_limit::lines);
        for (qsizetype k = 0; k < lines.size(); ++k)
            s.lines.push_back(
                line_of(lines[k], field + QStringLiteral(".lines[%1]").arg(k), t.texts, file));
        t.text_slots.push_back(std::move(s));
    }
}

// A name is a lower-case letter followed by up to 23 lower-case letters, digits or underscores, so
// 1 to 24 characters in all.
void read_texts(FrameTemplate& t, const QJsonValue& v)
{
    if (v.isUndefined())
        return;
    static const QRegularExpression kName(QStringLiteral("^[a-z][a-z0-9_]{0,23}$"));
    for (const QJsonValue& name : array_of(v, QStringLiteral("texts"), template_limit::texts)) {
        const QString s = text_of(name, QStringLiteral("texts"), true);
        if (!kName.match(s).hasMatch())
            bad(QStringLiteral("text name \"%1\" must be lower-case letters, digits and _").arg(s));
        t.texts << s;
    }
}

// The size check comes before parsing. read_template_file reads one byte past the cap, so a file
// that is too large is caught here.
FrameTemplate template_of(const QByteArray& bytes, const QString& file)
{
    if (bytes.size() > template_limit::file_bytes)
        bad(QStringLiteral("larger than %1 KB").arg(template_limit::file_bytes / 1024));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        bad(QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        bad(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    FrameTemplate t;
    // One lower-case letter or digit, then up to 39 of those or '-': 1 to 40 characters, with no
    // leading '-'.
    static const QRegularExpression kId(QStringLiteral("^[a-z0-9][a-z0-9-]{0,39}$"));
    t.id = text_of(o.value(QLatin1String("id")), QStringLiteral("id"), true);
    if (!kId.match(t.id).hasMatch())
        bad(QStringLiteral("id \"%1\" must be 1 to 40 lower-case letters, digits and -").arg(t.id));
    // The name is trimmed before its length is checked, so a name of only spaces is refused as
    // empty.
    t.name = text_of(o.value(QLatin1String("name")), QStringLiteral("name"), true).trimmed();
    if (t.name.isEmpty() || t.name.size() > 40)
        bad(QStringLiteral("\"name\" must hold 1 to 40 characters"));
    t.layout = o.contains(QLatin1String("layout"))
        ? text_of(o.value(QLatin1String("layout")), QStringLiteral("layout"))
        : QStringLiteral("slots");
    // The code layouts may hold only id, name and layout; any other key is refused with the layout
    // named.
    if (t.layout == QLatin1String("default") || t.layout == QLatin1String("split")) {
        // The code layouts keep their own rules: nothing to set.
        only_keys(o, {"id", "name", "layout"}, QStringLiteral(" for layout \"") + t.layout + u'"');
        return t;
    }
    if (t.layout != QLatin1String("slots"))
        bad(QStringLiteral("\"layout\" must be slots, default or split"));
    // The empty `where` leaves top-level faults without a suffix.
    only_keys(o, {"id", "name", "layout", "margins", "background", "logo", "slots", "texts"}, {});
    if (o.contains(QLatin1String("margins"))) {
        const QJsonObject m = object_of(o.value(QLatin1String("margins")), QStringLiteral("margins"));
        only_keys(m, {"left", "right", "top", "bottom"}, QStringLiteral(" in margins"));
        t.left = share_of(m.value(QLatin1String("left")), QStringLiteral("margins.left"), 0, 1, 0);
        t.right = share_of(m.value(QLatin1String("right")), QStringLiteral("margins.right"), 0, 1, 0);
        t.top = share_of(m.value(QLatin1String("top")), QStringLiteral("margins.top"), 0, 1, 0);
        t.bottom = share_of(m.value(QLatin1String("bottom")), QStringLiteral("margins.bottom"), 0,
                            1, 0);
    }
    // A colour now; an object (a blurred photo, a shadow) may come later.
    const QJsonValue background = o.value(QLatin1String("background"));
    // The background is either a bare colour or an object holding "colour".
    if (background.isObject()) {
        const QJsonObject b = background.toObject();
        only_keys(b, {"colour"}, QStringLiteral(" in background"));
        t.background = colour_of(b.value(QLatin1String("colour")),
                                 QStringLiteral("background.colour"));
    } else if (!background.isUndefined()) {
        t.background = colour_of(background, QStringLiteral("background"));
    }
    // Without a valid background colour, the canvas background is white.
    if (!t.background.isValid())
        t.background = Qt::white;
    // Texts are read before slots, because line_of validates fields against t.texts.
    read_logo(t, o.value(QLatin1String("logo")));
    read_texts(t, o.value(QLatin1String("texts")));
    read_slots(t, o.value(QLatin1String("slots")), file);
    return t;
}

} // namespace

// The only way out of template_of for callers; it turns Bad into EngineError as "file: fault".
FrameTemplate parse_template(const QByteArray& bytes, const QString& file)
{
    try {
        return template_of(bytes, file);
    } catch (const Bad& b) {
        throw EngineError(QStringLiteral("%1: %2").arg(file, b.what));
    }
}

// An open failure throws at once, with Qt's reason. `bytes` is filled only after the parse
// succeeds, since parse_template throws first.
FrameTemplate read_template_file(const QString& path, QByteArray* bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
    // One byte past the cap tells a file too large without reading it whole.
    const QByteArray data = f.read(template_limit::file_bytes + 1);
    const FrameTemplate t = parse_template(data, path);
    if (bytes)
        *bytes = data;
    return t;
}

} // namespace Function
