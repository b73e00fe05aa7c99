// A logo of one's own (PNG or SVG, told apart by content) as the strip
// reads and draws it, and the reader of the wordmark pictures.
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/codec/logo_png.h"
#include "engine/layout/strip_logo.h"

using namespace Function;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm_fuzz::write_input(QStringLiteral("logo"), data, size);
    QString error;
    (void)read_logo_image(path, &error);
    try {
        const StripLogo logo = StripLogo::own(path, &error);
        if (!logo.isNull()) {
            // A box as a strip gives one: the logo's shape, a few hundred pixels.
            const QSize box =
                logo.size().scaled(QSize(400, 100), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            (void)logo.drawn(box);
        }
    } catch (const EngineError&) {
    }
    return 0;
}
