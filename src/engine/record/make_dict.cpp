/*
 * Loads the logo table from the settings file's "make_dict" JSON object and looks a camera make up
 * in it. read_make_dict rejects an unreadable file, a non-JSON file or a wrongly shaped one, and
 * checks that every value is text. logo_for_make tries the exact make, then a loosened comparison
 * against every key.
 */
#include "engine/record/make_dict.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"
#include "engine/base/settings_key.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Function {

QHash<QString, QString> read_make_dict(const QString& settings_path)
{
    const QByteArray bytes = read_bounded_file_or_throw(settings_path, kMaxSettingsBytes,
                                                        QStringLiteral("a settings file"));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        throw EngineError(QStringLiteral("%1: not valid JSON: %2").arg(settings_path, err.errorString()));
    const QString key = QStringLiteral("make_dict");
    // A document whose root is not an object yields an empty object here, so it is reported as
    // having no "make_dict".
    const QJsonValue table = doc.object().value(key);
    if (table.isUndefined())
        throw EngineError(QStringLiteral("%1: no \"make_dict\" object").arg(settings_path));
    if (!table.isObject())
        wrong_setting_type(settings_path, {key}, QStringLiteral("an object"), table);
    QHash<QString, QString> out;
    const QJsonObject obj = table.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!it.value().isString())
            wrong_setting_type(settings_path, {key, it.key()}, QStringLiteral("a text"), it.value());
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

namespace {

// Makes are spelled with and without a closing "." or ",", in capitals or
// not, and sometimes padded with blanks.
QString loose_make(const QString& make)
{
    QString t = make.trimmed();
    // Trailing punctuation and blanks are chopped one character at a time, so "Canon. ," loosens
    // to "canon".
    while (!t.isEmpty() && (t.back().isPunct() || t.back().isSpace()))
        t.chop(1);
    return t.toCaseFolded();
}

} // namespace

std::optional<QString> logo_for_make(const QHash<QString, QString>& table, const QString& make)
{
    const auto exact = table.constFind(make);
    if (exact != table.constEnd())
        return *exact;
    const QString loose = loose_make(make);
    // A make made only of blanks or punctuation finds nothing, instead of matching keys that also
    // loosen to empty.
    if (loose.isEmpty())
        return std::nullopt;
    std::optional<QString> key;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if ((!key || it.key() < *key) && loose_make(it.key()) == loose)
            key = it.key();
    if (!key)
        return std::nullopt;
    return table.value(*key);
}

} // namespace Function
