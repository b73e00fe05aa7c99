/*
 * Reads and writes Config.ini, the one-line literal that remembers the last render choices. config
 * builds the mapping with make_config, turns it into text with to_literal and saves it as UTF-8.
 * load_config reads it back through read_bounded_file and parse_literal, and falls back to the
 * defaults at each failed step. The LastConfig accessors look a key up in the parsed value first
 * and in default_literal second, so a hand-edited file with gaps still yields a full set of
 * values.
 */
#include "engine/settings/last_config.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"
#include "engine/base/output_path.h"
#include "engine/settings/render_defaults.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>

namespace Function {

const Literal& LastConfig::default_literal()
{
    // Built once on first use and returned by reference, so text() and integer() can read
    // fallbacks from it without rebuilding the mapping on each call.
    static const Literal d = Literal::mapping(
        {{config_key::root,
          Literal::mapping({{config_key::path, Literal::text(QStringLiteral("./"))},
                            {config_key::quality, Literal::integer(render_default::quality)},
                            {config_key::font_path, Literal::text(QStringLiteral("./Source/Font"))},
                            {config_key::font_file, Literal::text(kNoFontChosen)},
                            {config_key::fontsize, Literal::integer(render_default::fontsize)},
                            {config_key::fontcolor, Literal::text(render_default::fontcolor)},
                            {config_key::out_path, Literal::text(QStringLiteral("."))}})}});
    return d;
}

LastConfig LastConfig::defaults()
{
    return LastConfig{default_literal()};
}

namespace {

// Looks one key up inside the "last_config" mapping. A root lacking that mapping, or holding a
// text or integer there, gives null, because find returns null for any non-mapping.
const Literal* entry(const Literal& root, const QString& key)
{
    const Literal* inner = root.find(config_key::root);
    return inner ? inner->find(key) : nullptr;
}

} // namespace

QString LastConfig::text(const QString& key) const
{
    if (const Literal* v = entry(raw, key); v && v->is_text())
        return v->as_text();
    if (const Literal* d = entry(default_literal(), key); d && d->is_text())
        return d->as_text();
    return QString();
}

int LastConfig::integer(const QString& key) const
{
    // as_integer holds 64 bits. A stored 5000000000 is outside int's range, so the key falls back
    // to its default (80 for quality) rather than being cut to a wrong int.
    if (const Literal* v = entry(raw, key); v && v->is_integer()
        && v->as_integer() >= std::numeric_limits<int>::min()
        && v->as_integer() <= std::numeric_limits<int>::max())
        return static_cast<int>(v->as_integer());
    if (const Literal* d = entry(default_literal(), key); d && d->is_integer())
        return static_cast<int>(d->as_integer());
    return 0;
}

Literal make_config(const QString& file_path, int quality, const QString& font_file,
                    int fontsize, const QString& fontcolor, const QString& outputname)
{
    // path, font_path and out_path store directory_part of their arguments, while font_file stores
    // the whole argument. The entries follow config_key's order, which is the order to_literal
    // writes them in.
    return Literal::mapping(
        {{config_key::root,
          Literal::mapping({{config_key::path, Literal::text(directory_part(file_path))},
                            {config_key::quality, Literal::integer(quality)},
                            {config_key::font_path, Literal::text(directory_part(font_file))},
                            {config_key::font_file, Literal::text(font_file)},
                            {config_key::fontsize, Literal::integer(fontsize)},
                            {config_key::fontcolor, Literal::text(fontcolor)},
                            {config_key::out_path, Literal::text(directory_part(outputname))}})}});
}

void config(const DataRoot& data, const QString& file_path, int quality, const QString& font_file,
            int fontsize, const QString& fontcolor, const QString& outputname)
{
    const QString line
        = to_literal(make_config(file_path, quality, font_file, fontsize, fontcolor, outputname));
    // The platform default text encoding: UTF-8 on Linux. The literal form
    // escapes lone surrogates, so every text encodes; check all the same.
    QStringEncoder encoder(QStringConverter::Utf8);
    const QByteArray bytes = encoder.encode(line);
    const QString path = data.config_file();
    auto fail = [&path](const QString& reason) {
        throw EngineError(path + QStringLiteral(": ") + reason);
    };
    if (encoder.hasError())
        fail(QStringLiteral("text cannot be encoded in UTF-8"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot open for writing: ") + file.errorString());
    if (file.write(bytes) != bytes.size())
        throw_write_error(file, path);
    commit_or_throw(file, path);
}

LastConfig load_config(const DataRoot& data)
{
    // A pipe or device in its place gives the defaults without a wait.
    const BoundedRead read = read_bounded_file(data.config_file(), kMaxConfigBytes,
                                               QStringLiteral("Config.ini"));
    if (!read.ok())
        return LastConfig::defaults();
    const QByteArray& bytes = read.bytes;
    // The decoder is stateless and its hasError is checked below. Bytes that are not valid UTF-8
    // therefore turn the whole file into the defaults, instead of text with replacement
    // characters.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return LastConfig::defaults();
    std::optional<Literal> parsed = parse_literal(text);
    // A valid literal that is a lone text or integer is refused too, since the accessors expect a
    // mapping at the root.
    if (!parsed || !parsed->is_mapping())
        return LastConfig::defaults();
    return LastConfig{std::move(*parsed)};
}

} // namespace Function
