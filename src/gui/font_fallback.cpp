/*
 * Makes the interface family and the toolkit default "Segoe UI" resolve to installed fonts through
 * substitutions: a missing interface family is mapped to a Chinese-capable family, and whichever
 * of the two is usable then stands in for a missing "Segoe UI".
 */
#include "gui/font_fallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

QString installed_cjk_family(const QStringList& families)
{
    static const char* const preferred[] = {
        "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
        "WenQuanYi Zen Hei", "Droid Sans Fallback", "AR PL UMing CN",
    };
    // Preferred names in list order first, then any family whose name contains CJK; empty when
    // none is found.
    for (const char* name : preferred) {
        if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    }
    for (const QString& family : families) {
        if (family.contains(QLatin1String("CJK"), Qt::CaseInsensitive))
            return family;
    }
    return {};
}

} // namespace

void install_font_fallbacks(const QString& interface_family)
{
    const QStringList families = QFontDatabase::families();
    const auto installed = [&families](const QString& family) {
        return families.contains(family, Qt::CaseInsensitive);
    };

    QString usable_family = interface_family;
    if (!installed(interface_family)) {
        const QString cjk = installed_cjk_family(families);
        if (!cjk.isEmpty()) {
            QFont::insertSubstitution(interface_family, cjk);
            usable_family = cjk;
        }
    }
    const QString kit_default = QStringLiteral("Segoe UI");
    // Skipped when neither the interface family nor a CJK family is installed, so no substitution
    // to a missing family is made.
    if (!installed(kit_default) && installed(usable_family))
        QFont::insertSubstitution(kit_default, usable_family);
}
