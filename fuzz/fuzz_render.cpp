// A whole render of a small photo with the program's own data. The last
// byte (after the image data, where the decoder never looks) picks the
// style and the quarter turns.
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/record/photo_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/data_root.h"

using namespace Function;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString src = qm_fuzz::write_input(QStringLiteral("in.jpg"), data, size);
    const QString out = QDir(qm_fuzz::scratch()).filePath(QStringLiteral("out.jpg"));
    PhotoRecord r = PhotoRecord::empty();
    r.set(key::make, QStringLiteral("Canon"));
    r.set(key::model, QStringLiteral("EOS 7D"));
    r.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
    const uint8_t pick = data[size - 1];
    try {
        const DataRoot root(qm_fuzz::data_root());
        image_borde(root, src, r, 50, root.fixed_font(), 99, QStringLiteral("#000000"), 99, 0, out, 99, 99,
                    pick & 1 ? QStringLiteral("Mi徕卡") : QStringLiteral("默认"), (pick >> 1) & 3,
                    QPointF(10, 10));
    } catch (const EngineError&) {
    }
    QFile::remove(out);
    return 0;
}
