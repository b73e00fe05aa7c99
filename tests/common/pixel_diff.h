#pragma once

// How far two pictures are apart, for tests that allow a codec's loss.

#include <QImage>
#include <QPoint>

#include <cstdlib>

namespace qm_fixture {

// Mean absolute difference per channel over `a`'s area, `b` read at `at`.
inline double mean_diff(const QImage& a, const QImage& b, QPoint at = QPoint())
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(at + QPoint(x, y));
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace qm_fixture
