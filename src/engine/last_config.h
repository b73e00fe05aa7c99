#pragma once

#include "engine/data_root.h"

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

// The directory part of a path (POSIX rules): the text before the last "/",
// without trailing separators, except that a root keeps its separators
// ("/a.jpg" gives "/", "C:/a.jpg" gives "C:"); a path without a separator
// gives "". The same as Python's os.path.dirname.
QString directory_part(const QString& path);

// The keys of the "last_config" mapping, in the file's order.
namespace config_key {
inline const QString root = QStringLiteral("last_config");
inline const QString path = QStringLiteral("path");
inline const QString quality = QStringLiteral("quality");
inline const QString font_path = QStringLiteral("font_path");
inline const QString font_file = QStringLiteral("font_file");
inline const QString fontsize = QStringLiteral("fontsize");
inline const QString fontcolor = QStringLiteral("fontcolor");
inline const QString out_path = QStringLiteral("out_path");
} // namespace config_key

// The font label text meaning "no font chosen yet".
inline const QString kNoFontChosen = QStringLiteral("暂未选择字体");

// The last-used configuration as load_config returns it.
//
// `raw` is the parsed file unchanged: {"last_config": {seven entries}} for a
// file that config() wrote, but possibly lacking keys or holding other
// types if the file was edited by hand. The typed accessors never fail:
// a key that is missing or holds the wrong type (or, for integer(), a
// number outside int's range) gives that key's default value instead.
struct LastConfig {
    Literal raw;

    // The defaults: {'last_config': {'path': './', 'quality': 80,
    // 'font_path': './Source/Font', 'font_file': '暂未选择字体',
    // 'fontsize': 99, 'fontcolor': '#000000', 'out_path': '.'}}
    static LastConfig defaults();
    static const Literal& default_literal();

    // The stored text of `key`; the key's default text when it is missing
    // or not a text; empty for a key without a text default.
    QString text(const QString& key) const;
    // The stored integer of `key`; the key's default integer when it is
    // missing, not an integer or outside int's range; 0 for a key without
    // an integer default.
    int integer(const QString& key) const;

    QString path() const { return text(config_key::path); }
    int quality() const { return integer(config_key::quality); }
    QString font_path() const { return text(config_key::font_path); }
    QString font_file() const { return text(config_key::font_file); }
    int fontsize() const { return integer(config_key::fontsize); }
    QString fontcolor() const { return text(config_key::fontcolor); }
    QString out_path() const { return text(config_key::out_path); }

    // Whether `raw` holds all seven keys with the default's types.
    bool complete() const;
};

// The literal line that config() writes for these arguments.
Literal make_config(const QString& file_path, int quality, const QString& font_file,
                    int fontsize, const QString& fontcolor, const QString& outputname);

// Writes Config.ini in the data folder: one line, no line break at the
// end, UTF-8 (the platform default text encoding on Linux). The file is
// replaced atomically (written aside, then renamed), so a failed write
// leaves the earlier file as it was. Throws EngineError naming Config.ini
// and the reason on failure.
void config(const DataRoot& data, const QString& file_path, int quality, const QString& font_file,
            int fontsize, const QString& fontcolor, const QString& outputname);

// Reads Config.ini from the data folder. A missing, unreadable, not
// UTF-8, or unparsable file, or one whose value is not a mapping, gives
// LastConfig::defaults(). Never throws.
LastConfig load_config(const DataRoot& data);

} // namespace Function
