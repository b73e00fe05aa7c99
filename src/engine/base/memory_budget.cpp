#include "engine/base/memory_budget.h"

#include "engine/base/engine_error.h"
#include "engine/base/settings_key.h"

#include <algorithm>
#include <cmath>

namespace Function {

int64_t read_memory_budget(const QString& settings_path)
{
    // A file that cannot be read is the render's own settings read to report.
    const QJsonValue v = read_setting(settings_path, QStringLiteral("render_memory_mb"));
    if (v.isUndefined())
        return kDefaultMemoryBudget;
    const double mb = v.toDouble(-1);
    if (!v.isDouble() || mb < 1 || mb != std::floor(mb) || mb > double(int64_t(1) << 40))
        wrong_setting_type(settings_path, {QStringLiteral("render_memory_mb")},
                           QStringLiteral("a positive whole number of MiB"), v);
    return int64_t(mb) << 20;
}

namespace {

// Rows of the canvas that wait between the decoder and the coders: chunks
// of rows, or two queued bands of a stripe's height (the band delivered is
// exchanged for a stripe buffer, counted with the coders').
constexpr int64_t kRowsInFlight = 256;
constexpr int64_t kBandsInFlight = 2;

} // namespace

int64_t peak_render_bytes(const RenderPlan& p)
{
    const int64_t row = int64_t(p.canvas.width()) * 4;
    const int64_t out_row = p.output.isEmpty() ? row : int64_t(p.output.width()) * 4;
    const int64_t stripe = int64_t(p.stripe_rows) * out_row;
    const int64_t strip_rows = std::max<int64_t>(
        0, int64_t(p.canvas.height()) - p.photo.height() - p.pad_rows);
    int64_t bytes = row * strip_rows;
    // Bands of the canvas queue only when the coders take them unscaled.
    bytes += std::max(row * kRowsInFlight, p.output.isEmpty() ? stripe * kBandsInFlight : 0);
    bytes += p.downscale_bytes;
    if (p.stripe_rows > 0)
        bytes += stripe * (int64_t(std::max(p.coders, 1)) + 1);
    bytes += p.decoder_bytes;
    if (p.photo_held)
        bytes += int64_t(p.stored.width()) * p.stored.height() * 3;
    bytes += int64_t(p.logo.width()) * p.logo.height() * 8;
    return bytes;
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
