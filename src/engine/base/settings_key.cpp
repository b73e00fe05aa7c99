/*
 * Reads single keys from the settings file's top JSON object and turns a value of the wrong type
 * into a one-line EngineError. Any read failure comes back as undefined, so callers treat an
 * unreadable file and an absent key alike.
 */
#include "engine/base/settings_key.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Function {

namespace {

// Texts and containers are named only by their kind; a number prints with 17 significant digits,
// so 0.1 shows as 0.10000000000000001.
QString described(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace

QJsonValue read_setting(const QString& settings_path, const QString& key)
{
    const BoundedRead r = read_bounded_file(settings_path, kMaxSettingsBytes,
                                            QStringLiteral("a settings file"));
    if (!r.ok())
        return QJsonValue(QJsonValue::Undefined);
    // A document that fails to parse or is not an object gives an empty object, so value(key) is
    // undefined, as for an absent key.
    return QJsonDocument::fromJson(r.bytes).object().value(key);
}

void wrong_setting_type(const QString& settings_path, const QStringList& path,
                        const QString& wanted, const QJsonValue& found)
{
    QStringList quoted;
    // Each key is quoted and the keys are joined by "/": for {"a","b"}, wanting "a text" and
    // finding 3, the error reads: path: "a"/"b" must be a text, not 3.
    for (const QString& key : path)
        quoted << QLatin1Char('"') + key + QLatin1Char('"');
    throw EngineError(
        QStringLiteral("%1: %2 must be %3, not %4")
            .arg(settings_path, quoted.join(QLatin1Char('/')), wanted, described(found)));
}

bool read_setting_switch(const QString& settings_path, const QString& key)
{
    const QJsonValue v = read_setting(settings_path, key);
    if (v.isUndefined())
        return false;
    if (!v.isBool())
        wrong_setting_type(settings_path, {key}, QStringLiteral("true or false"), v);
    return v.toBool();
}

} // namespace Function
