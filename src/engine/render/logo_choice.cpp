/*
 * Picks the logo for a photo in a fixed order: the person's own file, then a file in their folder
 * named after the make or its logo name, then the shipped wordmark for the make, then the fallback
 * wordmark. Files the person supplied go through own_or_throw, so an unreadable one throws with
 * its path and reason. Shipped ones open through StripLogo::shipped, and only the fallback's
 * failure throws.
 */
#include "engine/render/logo_choice.h"

#include "engine/base/engine_error.h"
#include "engine/record/make_dict.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Function {

namespace {

const QString kFallbackLogo = QStringLiteral("Koadk");

StripLogo own_or_throw(const QString& path)
{
    QString why;
    StripLogo logo = StripLogo::own(path, &why);
    if (logo.isNull())
        throw EngineError(QStringLiteral("%1: cannot read the logo: %2").arg(path, why));
    return logo;
}

// A name usable as a file name in the folder, never a path out of it.
bool plain_name(const QString& name)
{
    // Empty names, "." and "..", either platform's separator and NUL are refused, so dir.filePath
    // cannot lead out of the folder.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
        !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// The person's file for one of `names` in `folder`, SVG before PNG.
std::optional<QString> user_file(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    for (const QString& name : names) {
        if (!plain_name(name))
            continue;
        for (const char* suffix : {".svg", ".png"}) {
            const QString path = dir.filePath(name + QLatin1String(suffix));
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return std::nullopt;
}

} // namespace

ChosenLogo choose_logo(const DataRoot& data, const QHash<QString, QString>& table,
                       const QString& make, const QString& own, const QString& user_folder)
{
    if (!own.isEmpty())
        return ChosenLogo{own_or_throw(own), false};
    const std::optional<QString> base = logo_for_make(table, make);
    // The trimmed make comes first, then its logo name from the table when it has one. A make with
    // no entry looks only for its own name.
    QStringList names{make.trimmed()};
    if (base)
        names << *base;
    if (const std::optional<QString> path = user_file(user_folder, names))
        return ChosenLogo{own_or_throw(*path), false};
    QString ignored;
    // A shipped wordmark that fails to open is passed over, its reason dropped into `ignored`, and
    // the fallback is tried.
    if (base) {
        StripLogo logo = StripLogo::shipped(data.logo(*base), &ignored);
        if (!logo.isNull())
            return ChosenLogo{std::move(logo), false};
    }
    QString why;
    StripLogo fallback = StripLogo::shipped(data.logo(kFallbackLogo), &why);
    if (fallback.isNull())
        throw EngineError(
            QStringLiteral("%1: cannot open the fallback logo: %2").arg(data.logo(kFallbackLogo), why));
    // This is the only path that sets the fallback flag.
    return ChosenLogo{std::move(fallback), true};
}

} // namespace Function
