/*
 * Googletest printers for QString, QRect and QColor, so failed comparisons show quoted text, a
 * rectangle's corner and size, and a colour with alpha.
 */
#pragma once

// Readable failure output for the Qt values tests compare.

#include <QColor>
#include <QRect>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A rectangle at (1, 2) of 30 by 40 prints as QRect(1, 2, 30 x 40).
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}
