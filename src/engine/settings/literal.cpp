/*
 * Implements Literal, a small value tree of texts, 64-bit integers and ordered mappings, with a
 * writer and a parser for its Python-repr-like text form. The writer walks the tree recursively
 * and quotes texts as append_text_literal decides. Parser is a recursive descent over a
 * QStringView with a single position, pos_, that each routine advances past what it consumed.
 * Mapping entries keep insertion order in a vector, and set replaces a repeated key in place, so
 * parsing {'a': 1, 'a': 2} yields one entry 'a' holding 2.
 */
#include "engine/settings/literal.h"

#include <QChar>

#include <limits>

namespace Function {

// ---------------------------------------------------------------- Literal

Literal Literal::text(QString value)
{
    Literal l;
    l.kind_ = Kind::Text;
    l.text_ = std::move(value);
    return l;
}

Literal Literal::integer(std::int64_t value)
{
    Literal l;
    l.kind_ = Kind::Integer;
    l.integer_ = value;
    return l;
}

Literal Literal::mapping(std::vector<Entry> entries)
{
    Literal l;
    l.kind_ = Kind::Mapping;
    l.entries_ = std::move(entries);
    return l;
}

// A linear scan in entry order. When a vector passed to mapping() holds a key twice, the first one
// is found.
const Literal* Literal::find(QStringView key) const
{
    if (kind_ != Kind::Mapping)
        return nullptr;
    for (const Entry& e : entries_)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

void Literal::set(const QString& key, Literal value)
{
    // The value is marked a mapping first, so calling set on a text or integer turns it into a
    // mapping that holds this entry.
    kind_ = Kind::Mapping;
    for (Entry& e : entries_)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(key, std::move(value));
}

bool Literal::operator==(const Literal& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Text:
        return text_ == other.text_;
    case Kind::Integer:
        return integer_ == other.integer_;
    case Kind::Mapping:
        // The entry vectors are compared pairwise, so order matters: {'a': 1, 'b': 2} differs from
        // {'b': 2, 'a': 1}.
        return entries_ == other.entries_;
    }
    return false;
}

// ----------------------------------------------------------------- writer

namespace {

// Python's str.isprintable() for one code point: false for the categories
// Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs, except the blank itself.
bool printable(char32_t cp)
{
    // The blank is in category Zs but counts as printable, so it is checked before the category
    // switch.
    if (cp == U' ')
        return true;
    switch (QChar::category(cp)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
        return false;
    default:
        return true;
    }
}

// Appends one code point (lone surrogates too) without any BOM handling.
void append_code_point(QString& out, char32_t cp)
{
    // Code points above 0xFFFF take two UTF-16 units. Anything else, including a lone surrogate
    // value from an escape, goes in as one unit.
    if (QChar::requiresSurrogates(cp)) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    } else {
        out += QChar(static_cast<char16_t>(cp));
    }
}

QString hex(char32_t cp, int digits)
{
    // Zero-padded lowercase hex: hex(0x7, 2) gives 07, and hex(0x1F600, 8) gives 0001f600.
    return QStringLiteral("%1").arg(static_cast<uint>(cp), digits, 16, QLatin1Char('0'));
}

void append_text_literal(QString& out, const QString& s)
{
    const bool has_single = s.contains(u'\'');
    const bool has_double = s.contains(u'"');
    // Double quotes are used only when the text has a single quote and no double quote. With both,
    // single quotes are used and the single quotes inside get escaped, so it's is written as
    // "it's" and not as 'it\'s'.
    const QChar quote = has_single && !has_double ? u'"' : u'\'';
    out += quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        if (cp == quote.unicode() || cp == U'\\') {
            out += u'\\';
            out += QChar(static_cast<char16_t>(cp));
        } else if (cp == U'\t') {
            out += QStringLiteral("\\t");
        } else if (cp == U'\n') {
            out += QStringLiteral("\\n");
        } else if (cp == U'\r') {
            out += QStringLiteral("\\r");
        } else if (cp < 0x20 || cp == 0x7f) {
            out += QStringLiteral("\\x") + hex(cp, 2);
        } else if (cp < 0x7f || printable(cp)) {
            append_code_point(out, cp);
        } else if (cp < 0x100) {
            out += QStringLiteral("\\x") + hex(cp, 2);
        } else if (cp < 0x10000) {
            out += QStringLiteral("\\u") + hex(cp, 4);
        } else {
            out += QStringLiteral("\\U") + hex(cp, 8);
        }
    }
    out += quote;
}

void append_literal(QString& out, const Literal& value)
{
    switch (value.kind()) {
    case Literal::Kind::Text:
        append_text_literal(out, value.as_text());
        return;
    case Literal::Kind::Integer:
        out += QString::number(value.as_integer());
        return;
    case Literal::Kind::Mapping: {
        out += u'{';
        bool first = true;
        for (const Literal::Entry& e : value.entries()) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            append_text_literal(out, e.first);
            out += QStringLiteral(": ");
            append_literal(out, e.second);
        }
        out += u'}';
        return;
    }
    }
}

// ----------------------------------------------------------------- parser

class Parser {
public:
    explicit Parser(QStringView text) : s_(text) {}

    std::optional<Literal> parse_document()
    {
        std::optional<Literal> v = value(0);
        if (!v)
            return std::nullopt;
        skip_space();
        // Trailing white space is allowed, but any other character after the value rejects the
        // whole text.
        if (pos_ != s_.size())
            return std::nullopt; // text after the value
        return v;
    }

private:
    static constexpr int kMaxDepth = 200; // Python's parser nesting limit

    bool at_end() const { return pos_ >= s_.size(); }
    // Returns a NUL unit at the end so callers can compare without checking bounds. A NUL outside
    // a text literal matches no expected token and is rejected the same way.
    char16_t peek() const { return at_end() ? u'\0' : s_[pos_].unicode(); }

    void skip_space()
    {
        while (!at_end()) {
            const char16_t c = peek();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != u'\v')
                return;
            ++pos_;
        }
    }

    std::optional<Literal> value(int depth)
    {
        skip_space();
        const char16_t c = peek();
        if (c == u'{')
            return mapping(depth + 1);
        if (c == u'\'' || c == u'"') {
            std::optional<QString> t = text();
            if (!t)
                return std::nullopt;
            return Literal::text(std::move(*t));
        }
        // A leading '-' commits to an integer. integer() reports a '-' without digits as a
        // failure.
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return integer();
        return std::nullopt;
    }

    std::optional<Literal> mapping(int depth)
    {
        // More than 200 nested mappings are refused before recursing further, which bounds the
        // call stack for deeply nested input.
        if (depth > kMaxDepth)
            return std::nullopt;
        ++pos_; // '{'
        Literal result = Literal::mapping();
        skip_space();
        // An empty {} is accepted, but a trailing comma is not, because after ',' the loop demands
        // a quoted key.
        if (peek() == u'}') {
            ++pos_;
            return result;
        }
        for (;;) {
            skip_space();
            if (peek() != u'\'' && peek() != u'"')
                return std::nullopt; // keys are texts
            std::optional<QString> k = text();
            if (!k)
                return std::nullopt;
            skip_space();
            if (peek() != u':')
                return std::nullopt;
            ++pos_;
            std::optional<Literal> v = value(depth);
            if (!v)
                return std::nullopt;
            result.set(*k, std::move(*v));
            skip_space();
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u'}') {
                ++pos_;
                return result;
            }
            return std::nullopt;
        }
    }

    std::optional<Literal> integer()
    {
        bool negative = false;
        if (peek() == u'-') {
            negative = true;
            ++pos_;
            // So '- 5' parses as -5.
            skip_space(); // "-" and the digits are separate tokens
        }
        const qsizetype start = pos_;
        while (!at_end() && peek() >= u'0' && peek() <= u'9')
            ++pos_;
        const QStringView digits = s_.mid(start, pos_ - start);
        if (digits.isEmpty())
            return std::nullopt;
        // Python rejects leading zeros except in zero itself ("00" is fine).
        if (digits.size() > 1 && digits[0] == u'0') {
            // '007' fails at its 7, while '000' passes every check and gives 0.
            for (QChar d : digits)
                if (d != u'0')
                    return std::nullopt;
        }
        // Accumulate as a negative number so INT64_MIN fits.
        std::int64_t v = 0;
        constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
        for (QChar d : digits) {
            const int digit = d.unicode() - u'0';
            if (v < min / 10 || v * 10 < min + digit)
                return std::nullopt;
            v = v * 10 - digit;
        }
        if (!negative) {
            if (v == min)
                return std::nullopt;
            v = -v;
        }
        return Literal::integer(v);
    }

    // Exactly `count` hexadecimal digits.
    std::optional<uint> hex_digits(int count)
    {
        // Fails without moving pos_ when fewer than count units remain or any unit is not a hex
        // digit, so a short \x4 before the closing quote is refused.
        if (pos_ + count > s_.size())
            return std::nullopt;
        uint v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = s_[pos_ + i].unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return std::nullopt;
            v = v * 16 + static_cast<uint>(d);
        }
        pos_ += count;
        return v;
    }

    std::optional<QString> text()
    {
        const char16_t quote = peek();
        ++pos_;
        QString out;
        for (;;) {
            if (at_end())
                return std::nullopt;
            const char16_t c = peek();
            ++pos_;
            if (c == quote)
                return out;
            // A raw line break rejects the text. An escaped one is a continuation, handled below.
            if (c == u'\n' || c == u'\r')
                return std::nullopt; // a one-line literal cannot break
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (at_end())
                return std::nullopt;
            const char16_t e = peek();
            ++pos_;
            switch (e) {
            case u'\\': out += u'\\'; break;
            case u'\'': out += u'\''; break;
            case u'"': out += u'"'; break;
            case u't': out += u'\t'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u'a': out += QChar(0x07); break;
            case u'b': out += QChar(0x08); break;
            case u'f': out += QChar(0x0c); break;
            case u'v': out += QChar(0x0b); break;
            case u'\n': break; // line continuation
            // A backslash before CR, or before CR LF, is also a continuation and adds nothing.
            case u'\r':
                if (peek() == u'\n')
                    ++pos_;
                break;
            case u'x':
            case u'u':
            case u'U': {
                const std::optional<uint> v = hex_digits(e == u'x' ? 2 : e == u'u' ? 4 : 8);
                // Values above 0x10FFFF, such as \U00110000, fail. Values in the surrogate range
                // pass and go in as lone units.
                if (!v || *v > 0x10FFFF)
                    return std::nullopt;
                append_code_point(out, static_cast<char32_t>(*v));
                break;
            }
            case u'N':
                return std::nullopt; // named characters are not supported
            default:
                // Takes up to three octal digits in all: \101 gives code point 65 and \7 gives 7.
                // The largest, \777, is 511, so no range check is needed.
                if (e >= u'0' && e <= u'7') {
                    int v = e - u'0';
                    for (int i = 0; i < 2 && peek() >= u'0' && peek() <= u'7'; ++i, ++pos_)
                        v = v * 8 + (peek() - u'0');
                    append_code_point(out, static_cast<char32_t>(v));
                } else {
                    out += u'\\'; // an unknown escape stays as written
                    out += QChar(e);
                }
            }
        }
    }

    // A view, not a copy. The text passed to parse_literal outlives the Parser because
    // parse_document runs within that call.
    QStringView s_;
    qsizetype pos_ = 0;
};

} // namespace

QString to_literal(const Literal& value)
{
    QString out;
    append_literal(out, value);
    return out;
}

std::optional<Literal> parse_literal(QStringView text)
{
    return Parser(text).parse_document();
}

} // namespace Function
