#include "gui/uis/pages/photo_page/photo_messages.h"

#include <QFileInfo>
#include <QStringList>

#include "engine/base/output_format.h"
#include "engine/base/output_path.h"
#include "engine/layout/text_font.h"
#include "engine/record/exif_record.h"
#include "engine/record/shot_date.h"
#include "engine/stream/photo_source.h"

namespace photo_messages {

namespace {

// No font chosen, a font file that is gone, one that cannot be used.
const QStringList& font_messages()
{
    static const QStringList messages{
        QStringLiteral("还没有选择字体，请点“选择”选一个字体文件。"),
        QStringLiteral("找不到字体文件，请重新选择字体。"),
        QStringLiteral("这个字体文件无法使用，请另选一个 .ttf 或 .otf 字体。"),
    };
    return messages;
}

// A shooting time that does not parse, to be mended in its field.
QString date_message(const QString& shot)
{
    return shot.isEmpty()
        ? QStringLiteral("缺少拍摄时间，请按“2023:01:05 14:03:27”的格式填写。")
        : QStringLiteral("拍摄时间“%1”无法识别，请按“2023:01:05 14:03:27”的格式填写。").arg(shot);
}

const QString kNoReason = QStringLiteral("处理没有成功。");

// A render that failed for none of the reasons checked beforehand: the
// engine's error begins with the file at fault.
QString file_at_fault(const QString& photo, const QString& output, const QString& error)
{
    if (!output.isEmpty() && error.startsWith(output))
        return QStringLiteral("输出文件无法写入，请检查文件夹是否可写、磁盘空间是否足够。");
    if (!photo.isEmpty() && error.startsWith(photo))
        return QStringLiteral("照片文件不完整或已损坏，无法读出全部画面。");
    return kNoReason;
}

} // namespace

bool about_font(const QString& notice)
{
    for (const QString& message : font_messages()) {
        if (notice.contains(message))
            return true;
    }
    return false;
}

QString render_failure(const QString& photo, const QString& font,
                       const Function::PhotoRecord& record)
{
    if (photo.isEmpty())
        return QStringLiteral("还没有选择照片。");
    const QFileInfo source(photo);
    if (!source.isFile() || !source.isReadable())
        return QStringLiteral("照片无法打开，它可能已被移动或删除。");
    try {
        const Function::PhotoSource header(photo);
    } catch (const std::exception&) {
        return unreadable_photo();
    }
    if (font.isEmpty())
        return font_messages()[0];
    if (!QFileInfo(font).isFile())
        return font_messages()[1];
    const QString shot = record.value(Function::key::datetime);
    try {
        Function::ShotDate::parse(shot);
    } catch (const std::exception&) {
        return date_message(shot);
    }
    try {
        Function::TextFont::load(font, 12);
    } catch (const std::exception&) {
        return font_messages()[2];
    }
    return kNoReason;
}

QString batch_failure(const QString& photo, const QString& output, const QString& font,
                      const Function::PhotoRecord& record, const QString& error)
{
    const QString reason = render_failure(photo, font, record);
    const QString shot = record.value(Function::key::datetime);
    // Batch mode has no field to fill in: the photo is mended on its own.
    // A missing tag reads "None"; an unreadable record leaves it empty.
    if (reason == date_message(shot))
        return shot.isEmpty() || shot == QLatin1String("None")
            ? QStringLiteral(
                  "照片里没有拍摄时间，无法加边框。可以单独选择这张照片，填写拍摄时间后保存。")
            : QStringLiteral("照片里的拍摄时间“%"
                             "1”无法识别，无法加边框。可以单独选择这张照片，改正拍摄时间后保存。")
                  .arg(shot);
    return reason == kNoReason ? file_at_fault(photo, output, error) : reason;
}

QString batch_not_framed(const BatchOutcome& outcome)
{
    const QList<NotFramed>& photos = outcome.not_framed;
    // A box taller than the screen hides its own button: past this many the
    // rest are counted, not named.
    constexpr int kListed = 12;
    QStringList lines{QStringLiteral("批量处理已完成：%1 张照片已保存，%2 张未加边框：")
                          .arg(outcome.written)
                          .arg(photos.size())};
    for (int i = 0; i < photos.size() && i < kListed; ++i)
        lines << QStringLiteral("%1：%2").arg(photos[i].photo, photos[i].reason);
    if (photos.size() > kListed)
        lines << QStringLiteral("……另有 %1 张未列出。").arg(photos.size() - kListed);
    return lines.join(QLatin1Char('\n'));
}

QString save_failure(const QString& photo, const QString& output, const QString& font,
                     const Function::PhotoRecord& record, const QString& error)
{
    if (!output.isEmpty()) {
        const QString name = QFileInfo(output).fileName();
        if (!Function::output_format_of(name))
            return QStringLiteral("保存的文件名要以 .jpg、.jpeg 或 .png 结尾，请换一个文件名。");
        if (Function::same_file(photo, output))
            return QStringLiteral("不能保存到原照片上，请换一个文件名或文件夹。");
    }
    const QString reason = render_failure(photo, font, record);
    return reason == kNoReason ? file_at_fault(photo, output, error) : reason;
}

QString loading_photo() { return QStringLiteral("正在读取照片……"); }

QString unreadable_photo()
{
    return QStringLiteral("无法读取这张照片，它可能不是完好的 JPG 或 HEIF 文件。");
}

QString cannot_open(const QString& path)
{
    return QStringLiteral("无法打开 %1，它不存在或不是 JPG、HEIF 照片。").arg(path);
}

QString refused_drop()
{
    return QStringLiteral("只能拖入 JPG 或 HEIF 照片。");
}

QString with_detail(const QString& sentence, const char* detail)
{
    return sentence + QLatin1Char('\n') + QString::fromUtf8(detail);
}

} // namespace photo_messages
