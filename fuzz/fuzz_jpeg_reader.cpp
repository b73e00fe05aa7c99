// The JPEG reader with its EXIF block and ICC segments: header, metadata,
// the EXIF block editor, and a scaled decode.
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/metadata/exif_block.h"

using namespace Function;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm_fuzz::write_input(QStringLiteral("in.jpg"), data, size);
    try {
        JpegReader reader(path);
        ExifBlock exif(reader.exif(), path);
        if (exif.orientation() != 1)
            exif.set_upright(reader.size());
        exif.mark_artist();
        (void)exif.serialize();
        (void)reader.icc().size();
        reader.set_memory_budget(int64_t(256) << 20);
        reader.set_scale_for(QSize(64, 64));
        (void)reader.decode();
    } catch (const EngineError&) {
    }
    return 0;
}
