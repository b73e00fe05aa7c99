#pragma once
// A data folder for renders: its own settings.json, logos and the fixed
// font, so tests control every input the renderer reads. It is not the
// working folder (the build folder, with the real data files), so a render
// that read from there would show it.

#include "engine/codec/jpeg_codec.h"
#include "engine/record/photo_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/render_defaults.h"

#include "exif_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace render_fixture {

inline const QColor kMakeLogo(220, 0, 0);
inline const QColor kFallbackLogo(0, 0, 220);
// Tall enough that the two lines of a 3000-pixel-wide photo stay apart.
inline const QSize kLogoSize(1000, 1000);

// An opaque rectangle on a transparent border, so the alpha mask shows.
inline QImage logo_image(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(QPoint(0, 0), size), colour);
    return img;
}

// The page's initial settings, at a quality that keeps colours near.
struct RenderOptions {
    QString style = Function::render_default::style;
    int quality = 95;
    int fontsize = Function::render_default::fontsize;
    QString colour = Function::render_default::fontcolor;
    int logo_size = Function::render_default::logo_size;
    int middle = Function::render_default::middle;
    int bottom_blank = Function::render_default::bottom_blank;
    int horizontal_blank = Function::render_default::horizontal_blank;
    int rotate = 0;
    std::optional<QPointF> dpi;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // QM_KEEP_RENDERS=1 keeps the folder, to look at the renders.
        if (qEnvironmentVariableIsSet("QM_KEEP_RENDERS")) {
            dir_.setAutoRemove(false);
            std::printf("renders in %s\n", qPrintable(dir_.path()));
        }
        font_ = QDir::current().absoluteFilePath(QStringLiteral("Source/Font/MiSans-Regular.ttf"));
        ASSERT_TRUE(QFile::exists(font_)) << "run from the build folder";
        QDir d(dir_.path());
        d.mkpath(QStringLiteral("Source/Logo"));
        d.mkpath(QStringLiteral("Source/Font"));
        ASSERT_TRUE(QFile::link(font_, d.filePath(QStringLiteral("Source/Font/MiSans-Regular.ttf"))));
        write_settings(R"({"make_dict": {"TestMake": "Test", "Broken": "Missing"}})");
        ASSERT_TRUE(logo_image(kLogoSize, kMakeLogo).save(d.filePath(QStringLiteral("Source/Logo/Test.png"))));
        ASSERT_TRUE(
            logo_image(kLogoSize, kFallbackLogo).save(d.filePath(QStringLiteral("Source/Logo/Koadk.png"))));
    }

    Function::DataRoot data() const { return Function::DataRoot(dir_.path()); }

    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    void write_settings(const char* json)
    {
        QFile f(path(QStringLiteral("settings.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }

    static Function::PhotoRecord record(const QString& make = QStringLiteral("TestMake"))
    {
        using namespace Function;
        PhotoRecord r = PhotoRecord::empty();
        r.set(key::make, make);
        r.set(key::model, QStringLiteral("Model X"));
        r.set(key::lens, QStringLiteral("Lens 35mm"));
        r.set(key::aperture, QStringLiteral("2.8"));
        r.set(key::exposure, QStringLiteral("1/200"));
        r.set(key::iso, QStringLiteral("100"));
        r.set(key::focal, QStringLiteral("35"));
        r.set(key::bias, QStringLiteral("0"));
        r.set(key::artist, QStringLiteral("Someone"));
        r.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
        return r;
    }

    // A source photo of one flat colour with the typical tags.
    QString photo(const QString& name, int w, int h, QColor colour = QColor(40, 160, 60),
                  const qm_fixture::ExifEdit& edit = qm_fixture::set_typical_tags)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        return qm_fixture::write_file(dir_.path(), name, qm_fixture::make_jpeg_with_exif(img, edit));
    }

    using Options = RenderOptions;

    // `src` with the typical record into `out` (a path), in the page's first
    // look with the fixture's font, at `quality`.
    Function::RenderRequest request(const QString& src, const QString& out, int quality = 90) const
    {
        Function::RenderRequest q{src, record(), {}, out};
        q.look.font = font_;
        q.look.quality = quality;
        return q;
    }

    QString render(const QString& src, const Function::PhotoRecord& r, const Options& o = Options(),
                   const QString& out = QStringLiteral("out.jpg"))
    {
        const QString target = path(out);
        Function::image_borde(data(), src, r, o.quality, font_, o.fontsize, o.colour, o.logo_size, o.middle, target,
                              o.bottom_blank, o.horizontal_blank, o.style, o.rotate, o.dpi);
        return target;
    }

    QTemporaryDir dir_;
    QString font_;
};

inline bool near(QRgb px, QColor c, int tol = 40)
{
    return std::abs(qRed(px) - c.red()) <= tol && std::abs(qGreen(px) - c.green()) <= tol
           && std::abs(qBlue(px) - c.blue()) <= tol;
}

// Dark and colourless: text, not the photo or a logo.
inline bool inked(QRgb px)
{
    return qGray(px) < 128 && std::abs(qRed(px) - qGreen(px)) < 40 && std::abs(qGreen(px) - qBlue(px)) < 40;
}

// Bounding box of dark pixels inside `area`.
inline QRect ink_box(const QImage& img, QRect area)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (inked(img.pixel(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

inline Exiv2::ExifData exif_of(const QString& jpeg)
{
    Function::JpegReader r(jpeg);
    Exiv2::ExifData data;
    if (!r.exif().isEmpty())
        Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(r.exif().constData()),
                                  uint32_t(r.exif().size()));
    return data;
}

inline std::string tag(const Exiv2::ExifData& d, const char* key)
{
    auto it = d.findKey(Exiv2::ExifKey(key));
    return it == d.end() ? std::string("<missing>") : it->toString();
}

} // namespace render_fixture
