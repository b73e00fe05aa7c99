#pragma once

namespace Function {

// Puts our HEVC decoder in front of libheif's own: the same libde265, with
// worker threads on every usable core. libheif 1.15 starts the decoder with
// one thread and has no setting for it, so a photo coded as one image (not a
// grid of tiles) decoded on one core. Safe to call more than once.
void register_hevc_decoder();

// The threads an HEVC picture decoded on this thread may use, while this
// lives: the budget of the render it belongs to (at most the usable cores).
// Without one, a picture uses every usable core, as a lone decode should.
// A picture never gets threads of its own below a megapixel: a phone's
// tiles are decoded side by side instead.
class HevcThreadBudget {
public:
    explicit HevcThreadBudget(int threads);
    ~HevcThreadBudget();
    HevcThreadBudget(const HevcThreadBudget&) = delete;
    HevcThreadBudget& operator=(const HevcThreadBudget&) = delete;

private:
    int previous_;
};

// Test seams: the most worker threads one picture's decode started since
// the last call, which starts the count again; and the next decoder's start
// failing as an allocation that throws would.
int hevc_worker_threads_peak();
void fail_next_hevc_decoder_start();

// The decoder's name among libheif's (its "decoder_id").
inline constexpr char kHevcDecoderId[] = "quillmark-libde265";

} // namespace Function
