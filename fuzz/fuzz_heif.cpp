// The HEIF reader: the container and its Exif item and colour profile from
// memory and through libheif's reader over a file, the EXIF block editor, the
// decode under a small budget, the record and the thumbnail.
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/codec/heif_reader.h"
#include "engine/metadata/exif_block.h"
#include "engine/record/exif_record.h"
#include "engine/stream/photo_rows.h"
#include "engine/stream/thumbnail.h"

#include <vector>

using namespace Function;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Not copied: a read past the input is the sanitizer's to see.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("in.heic");
    try {
        HeifReader reader(bytes, name);
        ExifBlock exif(reader.exif(), name);
        if (exif.orientation() != 1)
            exif.set_upright(reader.size());
        exif.mark_artist();
        (void)exif.serialize();
        (void)reader.icc().size();
        reader.set_memory_budget(int64_t(64) << 20);
        // The rows as a render takes them, turned.
        const std::unique_ptr<PhotoRows> rows = turned_rows(reader.decode_shared(), PixelTurn{true, 1});
        std::vector<uchar> row(size_t(rows->size().width()) * 4);
        uchar* line = row.data();
        for (int y = 0; y < rows->size().height(); ++y)
            rows->read(&line, 1);
    } catch (const EngineError&) {
    }

    const QString path = qm_fuzz::write_input(name, data, size);
    try {
        (void)get_exif(path);
    } catch (const EngineError&) {
    }
    // The thumbnail has the default budget, above the fuzzer's memory
    // limit: only modest claims.
    try {
        const QSize claimed = HeifReader(path).size();
        if (claimed.width() <= 2048 && claimed.height() <= 2048)
            (void)make_thumbnail(path, QDir(qm_fuzz::scratch()).filePath(QStringLiteral("t.png")));
    } catch (const EngineError&) {
    }
    return 0;
}
