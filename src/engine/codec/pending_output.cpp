/*
 * Wraps a QSaveFile, so output goes to a temporary file that replaces the target only after
 * set_finished() has marked the picture whole. Both commit paths clear the flag before committing,
 * so a second commit throws.
 */
#include "engine/codec/pending_output.h"

#include "engine/base/engine_error.h"
#include "engine/base/output_path.h"

namespace Function {

PendingOutput::PendingOutput(const QString& path) : path_(path), file_(path) {}

void PendingOutput::open()
{
    // With the fallback off, QSaveFile fails to open rather than writing the target in place when
    // no temporary file can be made beside it.
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly))
        throw EngineError(QStringLiteral("%1: cannot write: %2").arg(path_, file_.errorString()));
}

void PendingOutput::write(const char* data, qint64 n)
{
    if (file_.write(data, n) != n)
        throw_write_error(file_, path_);
}

void PendingOutput::require_finished() const
{
    if (!finished_)
        throw EngineError(QStringLiteral("%1: the picture is incomplete").arg(path_));
}

void PendingOutput::commit()
{
    require_finished();
    finished_ = false;
    commit_or_throw(file_, path_);
}

QString PendingOutput::commit_as_new()
{
    require_finished();
    finished_ = false;
    return Function::commit_as_new(file_, path_);
}

void PendingOutput::discard() noexcept
{
    // Cleared first, so no commit can follow a discard.
    finished_ = false;
    // A cancelled file's commit removes its temporary file at once.
    file_.cancelWriting();
    if (file_.isOpen())
        (void)file_.commit();
}

} // namespace Function
