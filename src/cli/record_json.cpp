/*
 * Builds the one-line JSON outputs of record and batch, and reads render's --record object back
 * into a PhotoRecord. The writers join quoted keys and values by hand, so each line keeps the
 * order it is given. Every key and value passes through quoted, which uses Qt's JSON writer for
 * the escapes.
 */
#include "cli/record_json.h"

#include "cli/cli_args.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// QJsonObject sorts its keys, so objects are written by hand; each text
// goes through the JSON writer for its escapes.
QString quoted(const QString& s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

} // namespace

// Fields follow the order of record.entries().
QString record_line_ok(const QString& file, const Function::PhotoRecord& record)
{
    QStringList fields;
    for (const auto& [k, v] : record.entries())
        fields << quoted(k) + QStringLiteral(": ") + quoted(v);
    return QStringLiteral("{\"file\": %1, \"ok\": true, \"record\": {%2}}").arg(quoted(file), fields.join(QStringLiteral(", ")));
}

QString batch_line_ok(const QString& file, const QString& output)
{
    return QStringLiteral("{\"file\": %1, \"ok\": true, \"output\": %2}").arg(quoted(file), quoted(output));
}

QString record_line_error(const QString& file, const QString& error)
{
    return QStringLiteral("{\"file\": %1, \"ok\": false, \"error\": %2}").arg(quoted(file), quoted(error));
}

// Reads only the keys listed in PhotoRecord::keys() and ignores any others. Each value is
// converted through QVariant to text, so a JSON number 5.6 is stored as "5.6".
Function::PhotoRecord record_from_json(const QString& json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    // A JSON array or a bare value parses without error but is still refused, because it is not an
    // object.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw ArgsError{QStringLiteral("--record: not a JSON object")};
    Function::PhotoRecord r = Function::PhotoRecord::empty();
    const QJsonObject o = doc.object();
    for (const QString& k : Function::PhotoRecord::keys())
        if (o.contains(k))
            r.set(k, o.value(k).toVariant().toString());
    return r;
}
