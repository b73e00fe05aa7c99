#pragma once

namespace Function {

// Puts our HEVC decoder in front of libheif's own: the same libde265, with
// worker threads on every usable core. libheif 1.15 starts the decoder with
// one thread and has no setting for it, so a photo coded as one image (not a
// grid of tiles) decoded on one core. Safe to call more than once.
void register_hevc_decoder();

// The decoder's name among libheif's (its "decoder_id").
inline constexpr char kHevcDecoderId[] = "quillmark-libde265";

} // namespace Function
