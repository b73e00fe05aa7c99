#pragma once

#include "engine/settings/data_root.h"
#include "engine/settings/literal.h"

#include <QString>

namespace Function {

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
