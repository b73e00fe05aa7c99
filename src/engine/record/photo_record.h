#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Function {

// The ten shooting facts of a photo, keyed by fixed Chinese texts in a fixed
// order. The keys double as the labels of the photo page's fields.
class PhotoRecord {
public:
    using Entry = QPair<QString, QString>;

    static const QStringList& keys();
    // The same ten keys, every value the empty text.
    static PhotoRecord empty();

    PhotoRecord() = default;
    explicit PhotoRecord(QList<Entry> entries) : entries_(std::move(entries)) {}

    const QList<Entry>& entries() const { return entries_; }
    // Empty text for a key the record does not hold.
    QString value(const QString& key) const;
    // Replaces the value of an existing key, or appends the entry.
    void set(const QString& key, const QString& value);

    bool operator==(const PhotoRecord&) const = default;

private:
    QList<Entry> entries_;
};

namespace key {
inline const QString make = QStringLiteral("相机品牌");
inline const QString model = QStringLiteral("相机型号");
inline const QString lens = QStringLiteral("镜头型号");
inline const QString aperture = QStringLiteral("光圈");
inline const QString exposure = QStringLiteral("曝光时间");
inline const QString iso = QStringLiteral("ISO");
inline const QString focal = QStringLiteral("焦距");
inline const QString bias = QStringLiteral("曝光补偿");
inline const QString artist = QStringLiteral("拍摄者");
inline const QString datetime = QStringLiteral("拍摄时间");
} // namespace key

} // namespace Function
