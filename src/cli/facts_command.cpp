/*
 * Prints the facts command's output: one JSON line per file, holding either its photo facts or,
 * when reading throws an EngineError, the error line shared with record. Each line is flushed as
 * soon as it is written, so stdout shows files as they finish.
 */
#include "cli/facts_command.h"

#include "cli/record_json.h"

#include "engine/base/engine_error.h"
#include "engine/base/quiet_stderr.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

// A JSON string with its escapes, as Qt's writer makes them.
QString quoted(const QString& s)
{
    // Wraps the text in a one-element JSON array, then cuts off the "[" and "]". What is left is
    // Qt's escaped string with its quotes, so a"b becomes "a\"b".
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

void print(const QString& line, FILE* to)
{
    std::fputs(line.toUtf8().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

} // namespace

QString facts_line_ok(const QString& file, const Function::PhotoFacts& facts)
{
    QStringList fields;
    // Fields follow the iteration order of facts, since the object is joined by hand.
    for (const auto& [k, v] : facts)
        fields << quoted(k) + QStringLiteral(": ") + quoted(v);
    return QStringLiteral("{\"file\": %1, \"ok\": true, \"facts\": {%2}}")
        .arg(quoted(file), fields.join(QStringLiteral(", ")));
}

int run_facts_command(const QStringList& files)
{
    if (files.isEmpty()) {
        print(QStringLiteral("quillmark-cli: facts needs at least one FILE"), Function::own_stderr());
        return 1;
    }
    // A failing file does not stop the rest, and the exit status stays 0 even if every file fails.
    for (const QString& f : files) {
        try {
            print(facts_line_ok(f, Function::read_photo_facts(f)), stdout);
        } catch (const Function::EngineError& e) {
            print(record_line_error(f, e.message()), stdout);
        }
    }
    return 0;
}
