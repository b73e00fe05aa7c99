#include "engine/base/memory_budget.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace Function {

int64_t read_memory_budget(const QString& settings_path)
{
    // A file that cannot be read is the render's own settings read to report.
    const BoundedRead r = read_bounded_file(settings_path, kMaxSettingsBytes,
                                            QStringLiteral("a settings file"));
    if (!r.ok())
        return kDefaultMemoryBudget;
    const QJsonValue v = QJsonDocument::fromJson(r.bytes).object().value(
        QStringLiteral("render_memory_mb"));
    if (v.isUndefined())
        return kDefaultMemoryBudget;
    const double mb = v.toDouble(-1);
    if (!v.isDouble() || mb < 1 || mb != std::floor(mb) || mb > double(int64_t(1) << 40))
        throw EngineError(QStringLiteral("%1: \"render_memory_mb\" is not a positive whole number of MiB")
                              .arg(settings_path));
    return int64_t(mb) << 20;
}

void check_memory_budget(const QString& path, int64_t bytes, int64_t budget)
{
    if (bytes <= budget)
        return;
    const auto mib = [](int64_t b) { return QString::number((b + (int64_t(1) << 20) - 1) >> 20); };
    throw EngineError(QStringLiteral("%1: needs about %2 MiB of memory, over the budget of %3 MiB per render "
                                     "(\"render_memory_mb\" in settings.json raises it)")
                          .arg(path, mib(bytes), mib(budget)));
}

} // namespace Function
