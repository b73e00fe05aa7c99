// The photo information record of any file, in both forms: the tidy one
// reads further (the maker notes' lens, the XMP packet).
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/record/exif_record.h"

using namespace Function;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm_fuzz::write_input(QStringLiteral("in.jpg"), data, size);
    for (const RecordForm form : {RecordForm::Plain, RecordForm::Tidy}) {
        try {
            (void)get_exif(path, form);
        } catch (const EngineError&) {
        }
    }
    return 0;
}
