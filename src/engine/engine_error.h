#pragma once

#include <QString>
#include <stdexcept>

namespace Function {

// Every failure of an engine operation reaches the caller as this error;
// its text names the file or value at fault.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace Function
