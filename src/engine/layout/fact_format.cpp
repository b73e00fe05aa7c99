/*
 * Checks and fills item templates whose fields read {key} or {date:format}, where the format uses
 * percent codes. format_problem checks an item against fact_keys() and the style's own texts.
 * fill_item replaces each field with the value callback's text and formats dates, dropping the
 * whole item when a field comes out empty. fill_line keeps the items that filled and joins them
 * with the separator.
 */
#include "engine/layout/fact_format.h"

#include "engine/record/photo_facts.h"

#include <QDateTime>

namespace Function {

namespace {

// Read while the table of styles is made, maybe before other statics are.
constexpr QLatin1StringView kDateKey("date");

// One field of an item: its key and its format, from `at` (an opening
// brace) to the closing one.
struct Field {
    QString key, format;
    qsizetype end = -1; // past the closing brace; -1: none
};

Field field_at(const QString& item, qsizetype at)
{
    Field f;
    // The first '}' after the brace closes the field. For "{date:%Y}", key is "date" and format is
    // "%Y"; with no colon the whole inside is the key.
    const qsizetype close = item.indexOf(u'}', at + 1);
    if (close < 0)
        return f;
    const QString inner = item.mid(at + 1, close - at - 1);
    const qsizetype colon = inner.indexOf(u':');
    f.key = colon < 0 ? inner : inner.left(colon);
    f.format = colon < 0 ? QString() : inner.mid(colon + 1);
    f.end = close + 1;
    return f;
}

QString date_problem(const QString& format)
{
    static const QString kLetters = QStringLiteral("YymdHMS%");
    // A "%%" pair is consumed together, so "%%Y" passes; a trailing "%" or an unknown letter
    // fails.
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        if (i + 1 >= format.size() || !kLetters.contains(format[i + 1]))
            return QStringLiteral("date format \"%1\" has an unknown %-code").arg(format);
        ++i;
    }
    return {};
}

// The EXIF date text ("2023:01:05 14:03:27") in `format`; empty when it
// cannot be read.
QString formatted_date(const QString& exif, const QString& format)
{
    const QDateTime t = QDateTime::fromString(exif.trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!t.isValid())
        return {};
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A lone '%' at the end is copied as it stands.
        if (format[i] != u'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const QChar c = format[++i];
        const QDate d = t.date();
        const QTime h = t.time();
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        switch (c.unicode()) {
        case 'Y':
            out += QString::number(d.year());
            break;
        case 'y':
            out += two(d.year() % 100);
            break;
        case 'm':
            out += two(d.month());
            break;
        case 'd':
            out += two(d.day());
            break;
        case 'H':
            out += two(h.hour());
            break;
        case 'M':
            out += two(h.minute());
            break;
        case 'S':
            out += two(h.second());
            break;
        // This covers "%%", which gives "%"; other letters are already rejected by format_problem.
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace

QString format_problem(const QString& item, const QStringList& own)
{
    for (qsizetype i = 0; i < item.size(); ++i) {
        // Fields are skipped whole, so a '}' reached here has no opening brace.
        if (item[i] == u'}')
            return QStringLiteral("\"%1\" has a \"}\" without its \"{\"").arg(item);
        if (item[i] != u'{')
            continue;
        const Field f = field_at(item, i);
        // A key holding '{' means a second brace opened before the first closed, as in "{a{b}".
        if (f.end < 0 || f.key.contains(u'{'))
            return QStringLiteral("\"%1\" has a \"{\" without its \"}\"").arg(item);
        if (!fact_keys().contains(f.key) && !own.contains(f.key))
            return QStringLiteral(
                       "\"%1\" names \"%2\", which is neither a fact nor one of its texts")
                .arg(item, f.key);
        if (!f.format.isEmpty() && f.key != kDateKey)
            return QStringLiteral("\"%1\": only the date takes a format").arg(item);
        if (const QString p = date_problem(f.format); !p.isEmpty())
            return p;
        // Resumes just past the field's closing brace.
        i = f.end - 1;
    }
    return {};
}

std::optional<QString> fill_item(const QString& item, const FactValue& value)
{
    QString out;
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (item[i] != u'{') {
            out += item[i];
            continue;
        }
        const Field f = field_at(item, i);
        if (f.end < 0)
            return std::nullopt;
        QString v = value(f.key).trimmed();
        if (!f.format.isEmpty())
            v = formatted_date(v, f.format);
        // A missing value or an unreadable date drops the whole item rather than leaving a gap.
        if (v.isEmpty())
            return std::nullopt;
        out += v;
        i = f.end - 1;
    }
    return out;
}

QString fill_line(const QStringList& items, const QString& separator, const FactValue& value)
{
    QStringList kept;
    for (const QString& item : items)
        if (const std::optional<QString> text = fill_item(item, value); text && !text->isEmpty())
            kept << *text;
    return kept.join(separator);
}

} // namespace Function
