#include "engine/base/memory_budget.h"

#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace Function {

int64_t read_memory_budget(const QString& settings_path)
{
    QFile f(settings_path);
    if (!f.open(QIODevice::ReadOnly))
        return kDefaultMemoryBudget;
    if (f.size() > kMaxSettingsBytes)
        return kDefaultMemoryBudget; // the render's own settings read reports it
    const QJsonValue v = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("render_memory_mb"));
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
