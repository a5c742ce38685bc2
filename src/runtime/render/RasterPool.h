#pragma once
// Large pixel buffers kept a while after their surface is gone.
// A page turn makes and drops several stage-sized rasters (captures, art
// drawn again); each fresh one costs the heap an mmap and the kernel a page
// fault per 4 KiB. A buffer freed by the last turn, of the same size, serves
// instead. Only a few are kept, no longer than from one narrated page's turn
// to the next: at rest the pool is emptied (see Window's settle hook), so
// memory at rest does not grow.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

#include "runtime/render/PageTurnHold.h"

namespace runtime::pixels {

class RasterPool {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        std::size_t minBytes = 1u << 20;  // smaller ones are cheap to make
        // What one page turn drops: two page captures, the art of both
        // pages and a picture or two of theirs.
        std::size_t maxBuffers = 8;
        Clock::duration maxAge = kPageTurnHold;
    };

    RasterPool() = default;
    explicit RasterPool(Limits limits) : _limits(limits) {}
    ~RasterPool() { clear(); }
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    // A buffer of exactly `bytes`, a kept one when there is one of that
    // size, holding whatever was last written to it; nullptr when the heap
    // has none.
    void* acquire(std::size_t bytes, Clock::time_point now = Clock::now());
    // Takes back a buffer from acquire(); kept when large enough, else freed.
    void release(void* buffer, std::size_t bytes, Clock::time_point now = Clock::now());
    // Frees the buffers kept longer than the limit.
    void expire(Clock::time_point now = Clock::now());
    void clear();
    std::size_t keptBytes() const;
    std::size_t keptCount() const;
    const Limits& limits() const { return _limits; }

    // The one shared by every surface made by createSurface(); images are
    // decoded on worker threads, so it locks.
    static RasterPool& shared();

private:
    struct Kept {
        void* buffer;
        std::size_t bytes;
        Clock::time_point freedAt;
    };
    void expireLocked(Clock::time_point now, std::vector<void*>& drop);

    Limits _limits;
    mutable std::mutex _mutex;
    std::vector<Kept> _kept;  // oldest first
};

}  // namespace runtime::pixels
