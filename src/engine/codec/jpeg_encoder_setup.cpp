/*
 * Fills in a libjpeg compressor one way for both the single-threaded row writer and the stripe
 * coders: set_coding must run before jpeg_start_compress, and write_header_segments after it.
 */
#include "engine/codec/jpeg_encoder_setup.h"

#include "engine/codec/jpeg_errors.h"

#include <algorithm>
#include <cmath>

namespace Function::jpeg_detail {

UINT16 jfif_density(double dpi)
{
    // Rounds to the nearest whole dot and keeps the result within 1..65535, so 300.4 gives 300 and
    // 0 or a negative value gives 1.
    return UINT16(std::clamp(std::lround(dpi), 1L, 65535L));
}

void set_coding(j_compress_ptr c, QSize size, int quality, UINT16 dpi_x, UINT16 dpi_y,
                unsigned restart_interval)
{
    c->image_width = JDIMENSION(size.width());
    c->image_height = JDIMENSION(size.height());
    c->input_components = 4;
    c->in_color_space = kNativeRgb32;
    // jpeg_set_defaults reads in_color_space and input_components, so they must be set before it
    // is called.
    jpeg_set_defaults(c);
    jpeg_set_quality(c, quality, TRUE);
    for (int i = 0; i < c->num_components; ++i) {
        c->comp_info[i].h_samp_factor = 1;
        c->comp_info[i].v_samp_factor = 1;
    }
    c->restart_interval = restart_interval;
    c->density_unit = 1; // dots per inch
    c->X_density = dpi_x;
    c->Y_density = dpi_y;
}

void write_header_segments(j_compress_ptr c, const QByteArray& app1, const JpegWriteOptions& o)
{
    if (!app1.isEmpty())
        jpeg_write_marker(c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          unsigned(app1.size()));
    if (!o.icc.isEmpty())
        jpeg_write_icc_profile(c, reinterpret_cast<const JOCTET*>(o.icc.constData()), unsigned(o.icc.size()));
    for (const JpegSegment& s : o.segments)
        jpeg_write_marker(c, s.marker, reinterpret_cast<const JOCTET*>(s.data.constData()), unsigned(s.data.size()));
}

} // namespace Function::jpeg_detail
