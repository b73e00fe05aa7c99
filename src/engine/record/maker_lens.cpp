#include "engine/record/maker_lens.h"

#include <QRegularExpression>
#include <QStringList>

#include <exception>

// Exiv2 0.27 hands out std::auto_ptr, deprecated in C++17 and later.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace Function {

namespace {

// Exiv2 joins the lenses that share a number with " | "; Sigma's line
// marks ("| A", "| C", "| S") are part of one lens's name.
QString first_candidate(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral(" | "));
    QString first = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() != 1 || !parts[i][0].isUpper())
            break;
        first += QStringLiteral(" | ") + parts[i];
    }
    return first;
}

} // namespace

bool lens_model_is_number(QStringView text)
{
    static const QRegularExpression number(QStringLiteral("^[\\s0-9.()+-]*$"));
    return number.match(text).hasMatch();
}

std::optional<QString> lens_from_printed(QStringView printed)
{
    QString name = first_candidate(printed.trimmed().toString()).trimmed();
    if (lens_model_is_number(name))
        return std::nullopt;
    static const QRegularExpression no_name(QStringLiteral("^(n/a|none|unknown\\b.*|manual lens)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (no_name.match(name).hasMatch())
        return std::nullopt;
    // Nikon's table names its own lenses "Nikon ... Nikkor ..."; "Nikon 1
    // Nikkor" is a system's name and keeps it.
    static const QRegularExpression nikon(QStringLiteral("^Nikon (?=[^0-9])(?=.*Nikkor)"),
                                          QRegularExpression::CaseInsensitiveOption);
    name.remove(nikon);
    return name;
}

std::optional<QString> maker_note_lens(Exiv2::ExifData& exif)
{
    try {
        // lensName asks LensModel before most makers' tags.
        const Exiv2::ExifKey lens_model("Exif.Photo.LensModel");
        for (auto it = exif.findKey(lens_model); it != exif.end(); it = exif.findKey(lens_model))
            exif.erase(it);
        const Exiv2::ExifData::const_iterator it = Exiv2::lensName(exif);
        if (it == exif.end())
            return std::nullopt;
        return lens_from_printed(QString::fromStdString(it->print(&exif)));
    } catch (const std::exception&) {
        return std::nullopt; // a note that cannot be decoded names no lens
    }
}

} // namespace Function

#pragma GCC diagnostic pop
