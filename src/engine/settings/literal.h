#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Function {

// A value of the literal form of Config.ini: a text, an integer,
// or an ordered mapping from texts to values.
class Literal {
public:
    enum class Kind { Text, Integer, Mapping };
    using Entry = std::pair<QString, Literal>;

    Literal() : kind_(Kind::Mapping) {} // the empty mapping
    static Literal text(QString value);
    static Literal integer(std::int64_t value);
    static Literal mapping(std::vector<Entry> entries = {});

    Kind kind() const { return kind_; }
    bool is_text() const { return kind_ == Kind::Text; }
    bool is_integer() const { return kind_ == Kind::Integer; }
    bool is_mapping() const { return kind_ == Kind::Mapping; }

    // The value as the kind asks; the text, 0 or no entries for another kind.
    const QString& as_text() const { return text_; }
    std::int64_t as_integer() const { return integer_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // The mapping's value for `key`, or null (also for a text or integer).
    const Literal* find(QStringView key) const;
    // Replaces the value of an existing key in place, or appends the entry
    // (as a Python dict does, so a repeated key keeps its first position).
    void set(const QString& key, Literal value);

    bool operator==(const Literal& other) const;
    bool operator!=(const Literal& other) const { return !(*this == other); }

private:
    Kind kind_;
    QString text_;
    std::int64_t integer_ = 0;
    std::vector<Entry> entries_;
};

// The literal form: mappings "{k: v, k: v}" with ", " and ": " separators;
// texts in single quotes, or in double quotes when the text has a single
// quote and no double quote; backslash escapes for the backslash, the
// enclosing quote, \t \n \r, and \xhh / \uhhhh / \Uhhhhhhhh for other
// non-printable characters; every other character as itself; integers in
// decimal with a leading "-" when negative. The same text as Python's repr.
QString to_literal(const Literal& value);

// Parses the literal form back. Accepts text keys, texts in either quote
// (escapes \\ \' \" \t \n \r \a \b \f \v \xhh \uhhhh \Uhhhhhhhh, octal \ooo,
// and backslash-newline; any other backslash stays as written, as Python
// does), decimal integers with an optional "-", nested mappings, and any
// white space (blank, tab, line feed, carriage return, form feed, vertical
// tab) between tokens. Anything else, an integer outside 64 bits, or text
// after the value gives nullopt.
std::optional<Literal> parse_literal(QStringView text);

} // namespace Function
