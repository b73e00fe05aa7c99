/*
 * Reads settings and theme files into JSON objects and gives checked, typed access to their keys.
 * JsonFile::read parses a file into items; each accessor builds a JsonView over that root, and
 * object() hands down a view carrying the file label and the key path, so a failure deep in the
 * tree names the whole path. Every typed accessor throws StartupError on a bad or missing key and
 * never returns a default.
 */
#include "gui/core/json_view.h"

#include "engine/base/bounded_file.h"
#include "engine/base/input_limits.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <iostream>
#include <limits>

StartupError::StartupError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

JsonView::JsonView(QJsonObject object, QString file_label, QStringList path)
    : object_(std::move(object)), file_label_(std::move(file_label)), path_(std::move(path))
{
}

void JsonView::fail(const QString& key, const QString& what) const
{
    // Builds the quoted path, e.g. path {"app_color"} with key "pink" gives "app_color"/"pink".
    QStringList quoted;
    for (const QString& part : path_)
        quoted << QLatin1Char('"') + part + QLatin1Char('"');
    quoted << QLatin1Char('"') + key + QLatin1Char('"');
    throw StartupError(QStringLiteral("%1: key %2 %3").arg(file_label_, quoted.join(QLatin1Char('/')), what));
}

QJsonValue JsonView::require(const QString& key) const
{
    const auto it = object_.constFind(key);
    if (it == object_.constEnd())
        fail(key, QStringLiteral("missing"));
    return it.value();
}

QString JsonView::text(const QString& key) const
{
    const QJsonValue v = require(key);
    if (!v.isString())
        fail(key, QStringLiteral("not a text"));
    return v.toString();
}

static bool is_int(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Accepts only whole numbers within int range: 3.0 passes, while 3.5, 1e10, NaN and infinity
    // fail, so the casts in integer() and size() never overflow.
    return std::isfinite(d) && std::floor(d) == d
        && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

int JsonView::integer(const QString& key) const
{
    const QJsonValue v = require(key);
    if (!is_int(v))
        fail(key, QStringLiteral("not an integer"));
    return static_cast<int>(v.toDouble());
}

bool JsonView::boolean(const QString& key) const
{
    const QJsonValue v = require(key);
    if (!v.isBool())
        fail(key, QStringLiteral("not a boolean"));
    return v.toBool();
}

double JsonView::number(const QString& key) const
{
    const QJsonValue v = require(key);
    // Any JSON number passes, whole ones included, since JSON numbers are all read as doubles.
    if (!v.isDouble())
        fail(key, QStringLiteral("not a number"));
    return v.toDouble();
}

JsonView JsonView::object(const QString& key) const
{
    const QJsonValue v = require(key);
    if (!v.isObject())
        fail(key, QStringLiteral("not an object"));
    return JsonView(v.toObject(), file_label_, path_ + QStringList{key});
}

QSize JsonView::size(const QString& key) const
{
    const QJsonValue v = require(key);
    // toArray gives an empty array for a non-array, so the size test fails for it as well; [640,
    // 480] gives QSize(640, 480).
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2 || !is_int(a.at(0)) || !is_int(a.at(1)))
        fail(key, QStringLiteral("not an array of two integers"));
    return QSize(static_cast<int>(a.at(0).toDouble()), static_cast<int>(a.at(1).toDouble()));
}

QString JsonView::color(const QString& key) const
{
    const QJsonValue v = require(key);
    if (!v.isString() || !QColor::isValidColor(v.toString()))
        fail(key, QStringLiteral("not a colour"));
    return v.toString();
}

void JsonFile::read(const QString& path)
{
    // Opened without blocking, refused unless a regular file, never read
    // past the ceiling: the real files are a few KiB.
    const Function::BoundedRead read = Function::read_bounded_file(
        path, Function::kMaxSettingsBytes, QStringLiteral("a settings or theme file"));
    // A file that is too large is reported with its own problem text alone, without the
    // cannot-read wording.
    if (read.too_large)
        throw StartupError(QStringLiteral("%1: %2").arg(label_, read.problem));
    if (!read.ok())
        throw StartupError(QStringLiteral("%1: cannot read %2 (%3)").arg(label_, path, read.problem));
    const QByteArray& bytes = read.bytes;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // The offset is the byte position where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        throw StartupError(QStringLiteral("%1: not valid JSON (%2 at offset %3)")
                               .arg(label_, error.errorString())
                               .arg(error.offset));
    // A top-level array or scalar parses without error but is refused here, since every accessor
    // needs an object.
    if (!doc.isObject())
        throw StartupError(QStringLiteral("%1: not a JSON object").arg(label_));
    // items is replaced only after every check passed, so a failing read leaves the earlier object
    // in place.
    items = doc.object();
}

QString locate_data_file(const QString& working_folder, const QString& relative)
{
    const QString path = QDir::toNativeSeparators(
        QDir::cleanPath(QDir(QDir(working_folder).absolutePath()).filePath(relative)));
    // A missing file only warns; the path is still returned, and read() then reports the failure.
    if (!QFileInfo(path).isFile()) {
        std::cout << "WARNING: \"" << relative.toStdString() << "\" not found! check in the folder "
                  << path.toStdString() << std::endl;
    }
    return path;
}
