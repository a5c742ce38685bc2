#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace runtime {

// A heap in front of malloc for a library that takes and gives back the
// same small blocks over and over (curl makes and frees some forty for
// every request, a periodic probe's among them): blocks of up to LARGEST
// bytes come in power-of-two classes and go back onto their class's free
// list when freed, so a steady stream of requests stops reaching malloc.
// Larger blocks, and those a full free list has no room for, go straight to
// malloc and free. Every block is aligned as malloc's are. Any thread.
class RecyclingHeap {
public:
    static constexpr std::size_t SMALLEST = 16;
    static constexpr int CLASSES = 12;
    static constexpr std::size_t LARGEST = SMALLEST << (CLASSES - 1);  // 32 KiB
    // Each class keeps freed blocks of up to this many bytes in all (two
    // blocks at least), so the whole heap holds a few hundred KiB at most
    // once a burst of requests (a story's files) is over.
    static constexpr std::size_t KEPT_BYTES_PER_CLASS = 16 * 1024;
    static constexpr std::size_t MIN_KEPT_BLOCKS = 2;

    RecyclingHeap() = default;
    ~RecyclingHeap();
    RecyclingHeap(const RecyclingHeap&) = delete;
    RecyclingHeap& operator=(const RecyclingHeap&) = delete;

    // malloc, free, realloc, calloc and strdup, with their contracts (a
    // block of 0 bytes is a valid pointer; nullptr only when memory ran out).
    void* allocate(std::size_t bytes);
    void release(void* block);
    void* resize(void* block, std::size_t bytes);
    void* allocateZeroed(std::size_t count, std::size_t size);
    char* duplicate(const char* text);

    // The bytes a block can hold (at least what it was asked for).
    static std::size_t capacity(const void* block);
    // Bytes held on the free lists, headers included.
    std::size_t keptBytes() const;

private:
    struct Free {
        Free* next;
    };
    // Small blocks: their class's list; each list is short and LIFO, so the
    // block freed last (still in cache) is handed out first.
    Free* _free[CLASSES] = {};
    std::size_t _kept[CLASSES] = {};
    mutable std::mutex _mutex;
};

// A standard allocator over a RecyclingHeap, for objects and container
// nodes made and dropped as often as the heap's own blocks.
template <class T>
class RecyclingAllocator {
    static_assert(alignof(T) <= alignof(std::max_align_t));

public:
    using value_type = T;
    explicit RecyclingAllocator(RecyclingHeap& heap) : _heap(&heap) {}
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>& other) : _heap(other.heap()) {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* block = _heap->allocate(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { _heap->release(block); }
    RecyclingHeap* heap() const { return _heap; }
    template <class U>
    bool operator==(const RecyclingAllocator<U>& other) const {
        return _heap == other.heap();
    }

private:
    RecyclingHeap* _heap;
};

}  // namespace runtime
