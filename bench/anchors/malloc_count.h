/* The counters the preloaded allocation counter (malloc_count.c) keeps in
 * the file MALLOC_COUNT_FILE names; a watcher maps the file and reads them. */
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <atomic>
#define MALLOC_COUNT_ATOMIC(T) std::atomic<T>
#else
#include <stdatomic.h>
#define MALLOC_COUNT_ATOMIC(T) _Atomic T
#endif

struct malloc_counts {
    MALLOC_COUNT_ATOMIC(uint64_t) calls;      /* every thread */
    MALLOC_COUNT_ATOMIC(uint64_t) bytes;
    MALLOC_COUNT_ATOMIC(uint64_t) main_calls; /* the main thread: the app's loop */
    MALLOC_COUNT_ATOMIC(uint64_t) main_bytes;
};
