/*
 * Rounds each small request up to a power-of-two class and serves it from that class's free list,
 * reaching malloc only when the list is empty. A header in front of the block records class and
 * capacity, so release and resize need just the pointer, which must have come from this heap. The
 * mutex guards the lists and their counts; malloc and free run outside it.
 */
#include "runtime/net/RecyclingHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace runtime {

namespace {

// In front of every block: its class (or BIG) and what it can hold. Its
// size keeps the block behind it aligned as malloc's own.
struct alignas(alignof(std::max_align_t)) Header {
    std::size_t capacity;
    std::uint32_t cls;
};
constexpr std::uint32_t BIG = ~std::uint32_t{0};

Header* headerOf(const void* block) { return static_cast<Header*>(const_cast<void*>(block)) - 1; }

// Sizes 0 to 16 give class 0; 100 passes 16, 32 and 64 and stops at 128, class 3. Callers rule out
// sizes above LARGEST first, as the result indexes the lists.
int classOf(std::size_t bytes) {
    int cls = 0;
    for (std::size_t size = RecyclingHeap::SMALLEST; size < bytes; size <<= 1) ++cls;
    return cls;
}

std::size_t sizeOfClass(int cls) { return RecyclingHeap::SMALLEST << cls; }

// The floor matters for the biggest classes: a 32 KiB block plus its header exceeds the byte
// budget, so the division gives 0.
std::size_t keptLimit(int cls) {
    return std::max(RecyclingHeap::MIN_KEPT_BLOCKS,
                    RecyclingHeap::KEPT_BYTES_PER_CLASS / (sizeof(Header) + sizeOfClass(cls)));
}

void* fromMalloc(std::size_t capacity, std::uint32_t cls) {
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + capacity));
    if (!h) return nullptr;
    h->capacity = capacity;
    h->cls = cls;
    return h + 1;
}

}  // namespace

RecyclingHeap::~RecyclingHeap() {
    for (Free*& list : _free)
        while (list) {
            // The link lives inside the block, so it is read before the block is freed.
            Free* next = list->next;
            std::free(headerOf(list));
            list = next;
        }
}

void* RecyclingHeap::allocate(std::size_t bytes) {
    if (bytes > LARGEST) {
        // Adding the header to a size this close to the maximum would wrap to a tiny allocation.
        if (bytes > SIZE_MAX - sizeof(Header)) return nullptr;
        return fromMalloc(bytes, BIG);
    }
    const int cls = classOf(bytes);
    {
        std::lock_guard lock(_mutex);
        if (Free* block = _free[cls]) {
            _free[cls] = block->next;
            --_kept[cls];
            return block;
        }
    }
    return fromMalloc(sizeOfClass(cls), static_cast<std::uint32_t>(cls));
}

void RecyclingHeap::release(void* block) {
    if (!block) return;
    Header* h = headerOf(block);
    if (h->cls != BIG) {
        std::lock_guard lock(_mutex);
        if (_kept[h->cls] < keptLimit(static_cast<int>(h->cls))) {
            auto* free = static_cast<Free*>(block);
            free->next = _free[h->cls];
            _free[h->cls] = free;
            ++_kept[h->cls];
            return;
        }
    }
    std::free(h);
}

void* RecyclingHeap::resize(void* block, std::size_t bytes) {
    if (!block) return allocate(bytes);
    Header* h = headerOf(block);
    if (bytes <= h->capacity) return block;
    if (h->cls == BIG) {
        // Large stays large: malloc may grow it in place.
        if (bytes > SIZE_MAX - sizeof(Header)) return nullptr;
        auto* grown = static_cast<Header*>(std::realloc(h, sizeof(Header) + bytes));
        if (!grown) return nullptr;
        grown->capacity = bytes;
        return grown + 1;
    }
    void* moved = allocate(bytes);
    if (!moved) return nullptr;
    // The requested size is not recorded, so the whole old capacity is copied; it fits, since the
    // new size is larger. When allocate fails, the old block stays valid and still belongs to the
    // caller.
    std::memcpy(moved, block, h->capacity);
    release(block);
    return moved;
}

void* RecyclingHeap::allocateZeroed(std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    void* block = allocate(bytes);
    // A recycled block holds what its last user left in it.
    if (block) std::memset(block, 0, bytes);
    return block;
}

char* RecyclingHeap::duplicate(const char* text) {
    const std::size_t bytes = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(allocate(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

std::size_t RecyclingHeap::capacity(const void* block) { return headerOf(block)->capacity; }

std::size_t RecyclingHeap::keptBytes() const {
    std::lock_guard lock(_mutex);
    std::size_t total = 0;
    for (int cls = 0; cls < CLASSES; ++cls) total += _kept[cls] * (sizeof(Header) + sizeOfClass(cls));
    return total;
}

}  // namespace runtime
