/*
 * Maps the photo record to a fixed list of facts under ASCII keys, and maps texts back into a
 * record. One table, kFacts, sets both the order of fact_keys and the record key each fact reads.
 * photo_facts fills one entry per table row and takes focal_35mm from its argument, since the
 * record has no such key. with_texts writes overrides into a copy of the record and translates
 * fact keys to record keys.
 */
#include "engine/record/photo_facts.h"

#include <algorithm>
#include <iterator>

namespace Function {

namespace {

// A fact's ASCII key and the record's key it comes from; none for a fact the
// record does not hold.
struct FactSource {
    const char* key;
    const QString* record_key;
};

// The order here is the order of fact_keys and of every PhotoFacts list.
const FactSource kFacts[] = {
    {"make", &key::make},         {"model", &key::model},   {"lens", &key::lens},
    {"focal", &key::focal},       {"focal_35mm", nullptr},  {"aperture", &key::aperture},
    {"exposure", &key::exposure}, {"iso", &key::iso},       {"bias", &key::bias},
    {"date", &key::datetime},     {"artist", &key::artist},
};

} // namespace

const QStringList& fact_keys()
{
    // Built once, on the first call.
    static const QStringList keys = [] {
        QStringList k;
        for (const FactSource& f : kFacts)
            k << QLatin1String(f.key);
        return k;
    }();
    return keys;
}

PhotoFacts photo_facts(const PhotoRecord& record, std::optional<int> focal_35mm)
{
    PhotoFacts facts;
    for (const FactSource& f : kFacts) {
        const QString value = f.record_key ? record.value(*f.record_key)
            : focal_35mm                   ? QString::number(*focal_35mm)
                                           : QString();
        facts.append({QLatin1String(f.key), value});
    }
    return facts;
}

PhotoRecord with_texts(PhotoRecord record, const QMap<QString, QString>& texts)
{
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const auto fact = std::find_if(std::begin(kFacts), std::end(kFacts), [&](const FactSource& f) {
            return it.key() == QLatin1String(f.key);
        });
        // "focal_35mm" has no record key, so a text for it is stored under "focal_35mm" itself, as
        // any unknown key is; "lens" goes under key::lens.
        record.set(fact != std::end(kFacts) && fact->record_key ? *fact->record_key : it.key(),
                   it.value());
    }
    return record;
}

PhotoFacts read_photo_facts(const QString& file_path)
{
    const RecordRead read = read_record(file_path, RecordForm::Tidy);
    return photo_facts(read.record, read.focal_35mm);
}

} // namespace Function
