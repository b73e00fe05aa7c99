#pragma once

#include <QString>
#include <stdexcept>

namespace Function {

// `text` with control characters written as escapes (\n, \t, \x1b ...), so
// that a path holding a newline cannot split an error line in two.
inline QString one_line(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// Every failure of an engine operation reaches the caller as this error;
// its text names the file or value at fault.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(one_line(message).toStdString()), message_(one_line(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace Function
