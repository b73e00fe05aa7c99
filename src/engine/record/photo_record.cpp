/*
 * Keeps the record as an ordered list of key/value pairs. empty() seeds the ten fixed keys in
 * keys() order. value() reads the first matching entry, and set() overwrites it in place or
 * appends a new one, so existing entries keep their order.
 */
#include "engine/record/photo_record.h"

namespace Function {

const QStringList& PhotoRecord::keys()
{
    static const QStringList k{key::make, key::model, key::lens, key::aperture, key::exposure,
                               key::iso, key::focal, key::bias, key::artist, key::datetime};
    return k;
}

PhotoRecord PhotoRecord::empty()
{
    QList<Entry> e;
    for (const QString& k : keys())
        e.append({k, QString()});
    return PhotoRecord(std::move(e));
}

QString PhotoRecord::value(const QString& k) const
{
    for (const Entry& e : entries_)
        if (e.first == k)
            return e.second;
    return {};
}

void PhotoRecord::set(const QString& k, const QString& v)
{
    for (Entry& e : entries_)
        if (e.first == k) {
            e.second = v;
            return;
        }
    entries_.append({k, v});
}

} // namespace Function
