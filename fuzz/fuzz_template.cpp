// A frame template as the style table reads it: parsed, then its lines
// composed from a record and its canvas laid out for a photo.
#include "fuzz_support.h"

#include "engine/base/engine_error.h"
#include "engine/layout/frame_template.h"
#include "engine/layout/template_layout.h"
#include "engine/record/photo_facts.h"

#include <memory>

using namespace Function;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qm_fuzz::start_gui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // Only templates with the slots layout go on to composing and laying out; any other layout
        // ends the run once parsing has succeeded.
        const FrameTemplate t = parse_template(bytes, QStringLiteral("fuzz.json"));
        if (t.layout != QLatin1String("slots"))
            return 0;
        const FrameStyle style = slot_style(std::make_shared<FrameTemplate>(t));
        // The record gives a model, a date and a film text, so template lines that refer to them
        // have values to compose.
        PhotoRecord record = PhotoRecord::empty();
        record.set(key::model, QStringLiteral("X-T5"));
        record.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
        record = with_texts(record, {{QStringLiteral("film"), QStringLiteral("Portra 400")}});
        (void)style.compose(record, ShotDate::parse_or_unknown(QString()), false, true);
        // The photo is given as 6000 x 4000 and the strip box as 800 x 213.
        LayoutParams p;
        p.width = 6000;
        p.height = 4000;
        (void)style.layout(p, QSize(800, 213));
    } catch (const EngineError&) {
    }
    return 0;
}
