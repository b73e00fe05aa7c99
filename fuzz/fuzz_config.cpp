// The Config.ini literal parser: never a crash, and whatever it accepts
// writes back to a text that parses to the same value.
#include "engine/settings/last_config.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace Function;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Literal> parsed = parse_literal(text);
    if (!parsed)
        return 0;
    const std::optional<Literal> again = parse_literal(to_literal(*parsed));
    if (!again || *again != *parsed)
        std::abort();
    const LastConfig c{*parsed};
    (void)c.path();
    (void)c.quality();
    (void)c.fontsize();
    return 0;
}
