#pragma once
// libjpeg error handling shared by the reader and the writers. libjpeg's
// default handler ends the process; ours jumps back to the guarded call that
// started the work, which turns the failure into an exception.

#include <QString>

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace Function::jpeg_detail {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool saw_end; // reading: the data ran out without an end marker
};

inline void on_error(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// The warnings that mean the pixels are damaged; a camera's stray bytes
// before a marker are not among them.
inline bool damages_pixels(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

// Warnings that damage the pixels fail the work.
inline void on_message(j_common_ptr cinfo, int level)
{
    if (level < 0 && damages_pixels(cinfo->err->msg_code))
        on_error(cinfo);
}

// The reader passes its own `on_warning`, which knows where a photo's data may end.
inline void install(jpeg_error_mgr* pub, void (*on_warning)(j_common_ptr, int) = on_message)
{
    jpeg_std_error(pub);
    pub->error_exit = on_error;
    pub->emit_message = on_warning;
    pub->output_message = [](j_common_ptr) {};
}

// A compressor created with `e` as its error handler; false when libjpeg
// refused (out of memory). No C++ object with a destructor lives in this
// frame: longjmp skips it.
inline bool guarded_create(j_compress_ptr c, ErrorManager* e)
{
    c->err = &e->pub;
    install(&e->pub);
    if (setjmp(e->jump))
        return false;
    jpeg_create_compress(c);
    return true;
}

inline QString fail_text(const QString& path, const char* what, const char* detail)
{
    return QStringLiteral("%1: %2: %3").arg(path, QString::fromLatin1(what), QString::fromLocal8Bit(detail));
}

// QImage::Format_RGB32 is 0xffRRGGBB per pixel in native byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kNativeRgb32 = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kNativeRgb32 = JCS_EXT_XRGB;
#endif

} // namespace Function::jpeg_detail
