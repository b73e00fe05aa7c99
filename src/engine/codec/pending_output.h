#pragma once

#include <QSaveFile>
#include <QString>

namespace Function {

// An output written to a temporary file beside its target, which appears
// under the target's name only at commit(), once the picture in it is
// finished; discarded, or destroyed before its commit, it leaves nothing
// behind. Every failure throws an EngineError naming the target.
class PendingOutput {
public:
    explicit PendingOutput(const QString& path);
    // Makes the temporary file.
    void open();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    QSaveFile& file() { return file_; }
    // Writes all of `data`, or throws the cause (a full disk).
    void write(const char* data, qint64 n);

    // The picture is whole: only now may it be committed.
    void set_finished() { finished_ = true; }
    // Throws unless the picture is whole.
    void require_finished() const;

    // commit_or_throw and commit_as_new of output_path.h, once finished.
    void commit();
    QString commit_as_new();
    // Removes the temporary file at once.
    void discard() noexcept;

private:
    QString path_;
    QSaveFile file_;
    bool finished_ = false;
};

} // namespace Function
