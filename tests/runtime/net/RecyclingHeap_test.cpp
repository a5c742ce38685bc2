/*
 * Exercises a heap that keeps freed blocks by size class and hands them out again, from one thread
 * and from eight. The checks rest on a byte pattern: fill() writes it from a tag and firstWrong()
 * looks for the first byte that differs, so an overlap or a bad copy surfaces at the next look.
 * Requests up to LARGEST are expected to be kept on release and larger ones to go back, which the
 * tests watch through keptBytes(). Blocks are released before their heap goes out of scope.
 */
#include "runtime/net/RecyclingHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using runtime::RecyclingHeap;

namespace {

// The border between the two behaviours under test: a released block up to this size raises
// keptBytes(), one byte more and it does not.
constexpr std::size_t LARGEST = RecyclingHeap::LARGEST;

// Each byte tells its owner and its place, so a block handed to two users
// at once, or a copy that dropped or shifted bytes, shows in a check.
unsigned char byteOf(std::uint32_t tag, std::size_t at) { return static_cast<unsigned char>(tag * 131 + at * 7 + 1); }

void fill(void* block, std::size_t bytes, std::uint32_t tag) {
    auto* p = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i) p[i] = byteOf(tag, i);
}

// The first wrong byte's place, or -1.
long firstWrong(const void* block, std::size_t bytes, std::uint32_t tag) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != byteOf(tag, i)) return static_cast<long>(i);
    return -1;
}

// This is the alignment malloc promises, enough for objects of any standard scalar type.
bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0; }

// Sizes at every class's edges, and past the largest class.
const std::size_t SIZES[] = {0,    1,    15,   16,          17,          31,          32,      33,     255,
                             256,  257,  1000, 1024,        1025,        16384,       16385,   LARGEST - 1,
                             LARGEST, LARGEST + 1, 3 * LARGEST, 1 << 20};

}  // namespace

TEST(RecyclingHeapTest, EveryBlockHoldsWhatWasAskedAndIsAlignedLikeMalloc) {
    RecyclingHeap heap;
    std::vector<std::pair<void*, std::size_t>> held;
    for (std::size_t bytes : SIZES) {
        SCOPED_TRACE(bytes);
        void* block = heap.allocate(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(aligned(block));
        // capacity() is static, so it has to find the size from the block alone, without the heap.
        EXPECT_GE(RecyclingHeap::capacity(block), bytes);
        fill(block, bytes, static_cast<std::uint32_t>(bytes));
        held.emplace_back(block, bytes);
    }
    // All of them at once: none overlaps another.
    for (auto [block, bytes] : held) {
        EXPECT_EQ(firstWrong(block, bytes, static_cast<std::uint32_t>(bytes)), -1) << bytes;
        heap.release(block);
    }
    // Releasing null has to be accepted quietly, as free() does.
    heap.release(nullptr);
}

TEST(RecyclingHeapTest, FreedSmallBlocksAreHandedOutAgainAndLargeOnesGoBack) {
    struct Case {
        std::size_t freed, asked;
        bool reused;
    };
    const Case cases[] = {
        {100, 100, true},                // the same size
        {100, 128, true},                // the same class
        {100, 129, false},               // the next class
        {16385, 20000, true},            // a receive buffer, again
        {LARGEST, LARGEST, true},        // the largest class
        {LARGEST + 1, LARGEST + 1, false},  // straight from malloc
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freed) + " then " + std::to_string(c.asked));
        // A new heap for each case starts with nothing kept, so a block left by an earlier case
        // can't satisfy this one or distort keptBytes().
        RecyclingHeap heap;
        void* first = heap.allocate(c.freed);
        heap.release(first);
        EXPECT_EQ(heap.keptBytes() > 0, c.freed <= LARGEST);
        void* second = heap.allocate(c.asked);
        // Only reuse is checked by address. A block that went back to malloc may well come out at
        // the same address again, so a different pointer can't be demanded in the other cases.
        if (c.reused) {
            EXPECT_EQ(second, first);
        }
        // With 100 then 128 the kept block goes out again and nothing remains. With 100 then 129
        // it can't serve the request and stays kept, so the count is above zero. With LARGEST + 1
        // nothing was kept to begin with.
        EXPECT_EQ(heap.keptBytes() == 0, c.reused || c.freed > LARGEST);
        heap.release(second);
    }
}

TEST(RecyclingHeapTest, ResizeKeepsTheContentWithinAndAcrossClasses) {
    struct Case {
        std::size_t from, to;
    };
    const Case cases[] = {
        {0, 1},                      // from nothing
        {10, 16},                    // within the class: the same block
        {16, 17},                    // to the next class
        {100, 5000},                 // several classes up
        {5000, 100},                 // shrinking keeps the block
        {20000, LARGEST + 10},       // small to large
        {LARGEST + 10, 4 * LARGEST},  // large grows
        {4 * LARGEST, 10},           // large shrinks
    };
    RecyclingHeap heap;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        void* block = heap.allocate(c.from);
        fill(block, c.from, 7);
        // Read before the resize, since the old pointer may no longer be valid afterwards.
        const std::size_t before = RecyclingHeap::capacity(block);
        void* resized = heap.resize(block, c.to);
        ASSERT_NE(resized, nullptr);
        EXPECT_TRUE(aligned(resized));
        EXPECT_GE(RecyclingHeap::capacity(resized), c.to);
        // Whatever fits the old capacity must stay in place: 5000 to 100 returns the same pointer,
        // and so does 4 * LARGEST to 10.
        if (c.to <= before) {
            EXPECT_EQ(resized, block);
        }
        // Only the shorter of the two lengths can survive: 100 bytes both for 100 to 5000 and for
        // 5000 to 100.
        EXPECT_EQ(firstWrong(resized, std::min(c.from, c.to), 7), -1);
        // The rest is writable too.
        fill(resized, c.to, 8);
        heap.release(resized);
    }
    // Growing one byte at a time, as a buffer that is appended to.
    void* grown = heap.resize(nullptr, 1);
    // The sizes run 2, 3, 5, 7, 10, 14 and so on, each about a third above the last. Half of the
    // new size therefore still fits the old block, which is why bytes / 2 can be filled before the
    // resize.
    for (std::size_t bytes = 2; bytes <= 3 * LARGEST; bytes += bytes / 3 + 1) {
        fill(grown, bytes / 2, 9);
        grown = heap.resize(grown, bytes);
        ASSERT_NE(grown, nullptr);
        ASSERT_EQ(firstWrong(grown, bytes / 2, 9), -1) << bytes;
    }
    heap.release(grown);
}

TEST(RecyclingHeapTest, ZeroedAndDuplicatedBlocksDoNotShowTheirLastUse) {
    RecyclingHeap heap;
    for (std::size_t bytes : SIZES) {
        SCOPED_TRACE(bytes);
        // A dirty block of that class goes back first.
        void* dirty = heap.allocate(bytes);
        std::memset(dirty, 0xAB, bytes);
        heap.release(dirty);
        // Rounds up to whole units of four, always 1 to 4 bytes more than the dirty block was
        // asked for: 15 gives 4 units or 16 bytes, 16 gives 5 units or 20 bytes.
        const std::size_t count = bytes / 4 + 1;
        auto* zeroed = static_cast<unsigned char*>(heap.allocateZeroed(count, 4));
        ASSERT_NE(zeroed, nullptr);
        for (std::size_t i = 0; i < count * 4; ++i) ASSERT_EQ(zeroed[i], 0) << i;
        heap.release(zeroed);

        const std::string text(bytes, 'q');
        char* copy = heap.duplicate(text.c_str());
        ASSERT_NE(copy, nullptr);
        // Compares the characters up to the terminator with the string, so a copy without its
        // closing zero byte would show as too long.
        EXPECT_EQ(copy, text);
        heap.release(copy);
    }
    EXPECT_EQ(heap.allocateZeroed(SIZE_MAX / 2, 3), nullptr) << "count times size overflows";
    // Adding a header or rounding up by more than 4 bytes would wrap this size round to a tiny
    // one, so the check has to come before such a sum.
    EXPECT_EQ(heap.allocate(SIZE_MAX - 4), nullptr);
}

TEST(RecyclingHeapTest, WhatItKeepsAfterABurstStaysSmall) {
    RecyclingHeap heap;
    std::vector<void*> burst;
    for (std::size_t bytes = 1; bytes <= LARGEST; bytes *= 2)
        for (int i = 0; i < 2000; ++i) burst.push_back(heap.allocate(bytes));
    // Released only once the whole burst is held, so no block is reused within it and the heap is
    // offered all of them at once.
    for (void* block : burst) heap.release(block);
    EXPECT_GT(heap.keptBytes(), 0u);
    // The 2000 blocks of 1024 bytes alone come to 2,048,000 bytes, so the heap has to give most of
    // the burst back to stay under 307,200.
    EXPECT_LE(heap.keptBytes(), 300u * 1024);
    // A second burst is served as well as the first.
    void* again = heap.allocate(LARGEST);
    fill(again, LARGEST, 3);
    EXPECT_EQ(firstWrong(again, LARGEST, 3), -1);
    heap.release(again);
}

TEST(RecyclingHeapTest, ManyThreadsAtOnceNeverShareABlock) {
    RecyclingHeap heap;
    constexpr int THREADS = 8;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so no lock is needed; the main thread reads them after
    // the joins.
    std::vector<long> faults(THREADS, 0);
    for (int n = 0; n < THREADS; ++n)
        threads.emplace_back([&, n] {
            // A fixed seed per thread repeats the same choices on each run; only the interleaving
            // differs.
            std::mt19937 random(n + 1);
            // Mostly small blocks, now and then a large one.
            std::uniform_int_distribution<std::size_t> small(0, 2048), any(0, 2 * LARGEST);
            auto size = [&] { return random() % 16 ? small(random) : any(random); };
            struct Held {
                void* block;
                std::size_t bytes;
                std::uint32_t tag;
            };
            std::vector<Held> held;
            for (std::uint32_t step = 0; step < 20000; ++step) {
                const std::uint32_t tag = static_cast<std::uint32_t>(n) << 24 | step;
                const unsigned what = random() % 4;
                // An empty list forces an allocation, so the modulo below never divides by zero.
                // With 64 blocks held, a draw of 0 falls through to a release instead.
                if (held.size() < 64 && (what == 0 || held.empty())) {
                    const std::size_t bytes = size();
                    void* block = random() % 2 ? heap.allocate(bytes) : heap.allocateZeroed(1, bytes);
                    fill(block, bytes, tag);
                    held.push_back({block, bytes, tag});
                    continue;
                }
                Held& h = held[random() % held.size()];
                if (firstWrong(h.block, h.bytes, h.tag) != -1) ++faults[n];
                if (what == 1) {
                    const std::size_t bytes = size();
                    h.block = heap.resize(h.block, bytes);
                    // Checked before the refill and before h.bytes changes, while the old length
                    // and tag still describe the content.
                    if (firstWrong(h.block, std::min(bytes, h.bytes), h.tag) != -1) ++faults[n];
                    fill(h.block, bytes, tag);
                    h.bytes = bytes;
                    h.tag = tag;
                } else {
                    heap.release(h.block);
                    // The last entry fills the gap, which avoids shifting the rest; order doesn't
                    // matter here.
                    h = held.back();
                    held.pop_back();
                }
            }
            for (const Held& h : held) {
                if (firstWrong(h.block, h.bytes, h.tag) != -1) ++faults[n];
                heap.release(h.block);
            }
        });
    for (auto& t : threads) t.join();
    for (int n = 0; n < THREADS; ++n) EXPECT_EQ(faults[n], 0) << "thread " << n;
    EXPECT_LE(heap.keptBytes(), 300u * 1024);
}
