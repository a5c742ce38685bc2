/* The counters of the preloaded allocation counter (alloc_count.c), as it
 * keeps them in the file ALLOC_COUNT_FILE names. The file is exactly one
 * struct alloc_counts: five unsigned 64-bit counters in this order, in the
 * machine's byte order, each updated atomically (relaxed) by the program's
 * threads as they allocate. They are cumulative since the program started,
 * so a watcher maps the file read-only (MAP_SHARED), loads the counters at
 * any moment, without a signal or a wake-up of the program, and takes the
 * difference between two readings. */
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <atomic>
#define ALLOC_COUNT_ATOMIC(T) std::atomic<T>
#else
#include <stdatomic.h>
#define ALLOC_COUNT_ATOMIC(T) _Atomic T
#endif

struct alloc_counts {
    ALLOC_COUNT_ATOMIC(uint64_t) calls;      /* allocations of every thread */
    ALLOC_COUNT_ATOMIC(uint64_t) bytes;      /* the bytes they asked for */
    ALLOC_COUNT_ATOMIC(uint64_t) main_calls; /* the first thread's alone: the app's loop */
    ALLOC_COUNT_ATOMIC(uint64_t) main_bytes;
    ALLOC_COUNT_ATOMIC(uint64_t) large;      /* allocations of 256 KiB or more, every thread */
};

#ifdef __cplusplus
/* The C side's _Atomic uint64_t and std::atomic must share one layout. */
static_assert(sizeof(alloc_counts) == 5 * sizeof(uint64_t) && std::atomic<uint64_t>::is_always_lock_free);
#endif
