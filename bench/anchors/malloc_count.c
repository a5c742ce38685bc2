/* An allocation counter to preload into a program watched from outside
 * (LD_PRELOAD=libmalloc_count.so). It counts every call that takes memory
 * from the heap (malloc, calloc, realloc, the aligned forms; operator new
 * goes through malloc) and the bytes asked for, for the whole process and
 * for its main thread apart. The counters live in a file mapped shared
 * (MALLOC_COUNT_FILE names it), so a watcher reads them at any moment by
 * mapping the same file, without a signal or a wake-up of the program.
 * Without the variable it counts into its own memory and shows nothing. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "malloc_count.h"

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static struct malloc_counts own;
static struct malloc_counts* counts = &own;
static pid_t process_id;
/* 0 unknown, 1 main thread, 2 another thread */
static __thread int thread_kind;

__attribute__((constructor)) static void malloc_count_start(void) {
    process_id = getpid();
    const char* path = getenv("MALLOC_COUNT_FILE");
    if (!path) return;
    int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(struct malloc_counts)) == 0) {
        void* shared = mmap(NULL, sizeof(struct malloc_counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (shared != MAP_FAILED) counts = shared;
    }
    close(fd);
}

static void count(size_t bytes) {
    /* Calls made before the constructor ran come from the main thread. */
    if (!thread_kind && process_id) thread_kind = (pid_t)syscall(SYS_gettid) == process_id ? 1 : 2;
    const int kind = thread_kind ? thread_kind : 1;
    atomic_fetch_add_explicit(&counts->calls, 1, memory_order_relaxed);
    atomic_fetch_add_explicit(&counts->bytes, bytes, memory_order_relaxed);
    if (kind == 1) {
        atomic_fetch_add_explicit(&counts->main_calls, 1, memory_order_relaxed);
        atomic_fetch_add_explicit(&counts->main_bytes, bytes, memory_order_relaxed);
    }
}

void* malloc(size_t n) {
    count(n);
    return __libc_malloc(n);
}

void* calloc(size_t n, size_t size) {
    count(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n) {
    count(n);
    return __libc_realloc(p, n);
}

void* memalign(size_t alignment, size_t n) {
    count(n);
    return __libc_memalign(alignment, n);
}

void* aligned_alloc(size_t alignment, size_t n) {
    count(n);
    return __libc_memalign(alignment, n);
}

int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return 22; /* EINVAL */
    count(n);
    void* p = __libc_memalign(alignment, n);
    if (!p && n) return 12; /* ENOMEM */
    *out = p;
    return 0;
}

void* valloc(size_t n) {
    count(n);
    return __libc_memalign((size_t)sysconf(_SC_PAGESIZE), n);
}

void free(void* p) { __libc_free(p); }
