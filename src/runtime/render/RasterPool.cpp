/*
 * Keeps released heap buffers in one list and hands them out again to requests of exactly the same
 * size. Before acquire, release and expire use the list, they cut its aged entries off the front.
 * The mutex guards the list alone: buffers leaving it are gathered in a local vector and freed
 * after the lock is dropped, so other threads need not wait on the heap.
 */
#include "runtime/render/RasterPool.h"

#include <algorithm>
#include <cstdlib>

namespace runtime::pixels {

// Call with _mutex held. Relies on the list being oldest first, so the first entry still young
// enough ends the search; one exactly maxAge old goes too. The caller frees what lands in drop.
void RasterPool::expireLocked(Clock::time_point now, std::vector<void*>& drop) {
    auto fresh = std::find_if(_kept.begin(), _kept.end(), [&](const Kept& k) { return now - k.freedAt < _limits.maxAge; });
    for (auto it = _kept.begin(); it != fresh; ++it) drop.push_back(it->buffer);
    _kept.erase(_kept.begin(), fresh);
}

namespace {
void freeAll(const std::vector<void*>& buffers) {
    for (void* b : buffers) std::free(b);
}
}  // namespace

void* RasterPool::acquire(std::size_t bytes, Clock::time_point now) {
    void* found = nullptr;
    std::vector<void*> drop;
    if (bytes >= _limits.minBytes) {
        std::lock_guard lock(_mutex);
        expireLocked(now, drop);
        // The newest of that size: the likeliest still warm in cache.
        auto it = std::find_if(_kept.rbegin(), _kept.rend(), [&](const Kept& k) { return k.bytes == bytes; });
        if (it != _kept.rend()) {
            found = it->buffer;
            // base() of a reverse iterator points one element later, hence the next: with A, B, C
            // kept and C found, it.base() is the end and next(it).base() is C.
            _kept.erase(std::next(it).base());
        }
    }
    freeAll(drop);
    // A warm buffer holds the last raster's pixels: the surface made on it
    // clears them with the paint that tells cairo it is clear.
    return found ? found : std::malloc(bytes);
}

void RasterPool::release(void* buffer, std::size_t bytes, Clock::time_point now) {
    if (!buffer) return;
    // With maxBuffers 0 the code below would take front() of an empty list.
    if (bytes < _limits.minBytes || _limits.maxBuffers == 0) {
        std::free(buffer);
        return;
    }
    std::vector<void*> drop;
    {
        std::lock_guard lock(_mutex);
        expireLocked(now, drop);
        if (_kept.size() >= _limits.maxBuffers) {
            drop.push_back(_kept.front().buffer);
            _kept.erase(_kept.begin());
        }
        _kept.push_back({buffer, bytes, now});
    }
    freeAll(drop);
}

void RasterPool::expire(Clock::time_point now) {
    std::vector<void*> drop;
    {
        std::lock_guard lock(_mutex);
        expireLocked(now, drop);
    }
    freeAll(drop);
}

void RasterPool::clear() {
    std::vector<Kept> kept;
    {
        std::lock_guard lock(_mutex);
        kept.swap(_kept);
    }
    for (const Kept& k : kept) std::free(k.buffer);
}

std::size_t RasterPool::keptBytes() const {
    std::lock_guard lock(_mutex);
    std::size_t total = 0;
    for (const Kept& k : _kept) total += k.bytes;
    return total;
}

std::size_t RasterPool::keptCount() const {
    std::lock_guard lock(_mutex);
    return _kept.size();
}

RasterPool& RasterPool::shared() {
    // Never destroyed: surfaces may outlive static destruction order.
    static RasterPool* pool = new RasterPool();
    return *pool;
}

}  // namespace runtime::pixels
