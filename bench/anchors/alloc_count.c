/* An outside allocation counter, loaded into a program with LD_PRELOAD
 * (build/liballoc_count.so); nothing of the program is linked in, so it
 * needs no change to be measured. It counts every call that takes memory
 * from the heap (malloc, calloc, realloc, the aligned forms; operator new
 * goes through malloc), the bytes asked for and the allocations of 256 KiB
 * or more (each an mmap and a munmap in the app, which sets glibc's mmap
 * threshold there), for every thread and for the process's first thread
 * alone (the app's loop, which draws the frames; worker threads such as the
 * network's are left out). All of it is cumulative since the process
 * started. Two environment variables say where the counts go; either,
 * both or neither may be set:
 *
 * ALLOC_COUNT_FILE: a file the counters live in, mapped shared (its layout
 * is struct alloc_counts in alloc_count.h), so a watcher reads them at any
 * moment by mapping the same file, without waking the program.
 *
 * ALLOC_COUNT_OUT: a file that gets one line per presented frame (each call
 * of SDL_RenderPresent), for a reader to take the difference between any
 * two frames:
 *
 *   MONOTONIC_NS ALLOCS BYTES LARGE MAIN_ALLOCS MAIN_BYTES
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "alloc_count.h"

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

/* The counters stay here until the shared file, if any, is mapped. */
static struct alloc_counts own;
static struct alloc_counts* counts = &own;
/* -1 not known yet, 1 the first thread, 0 another; initial-exec, as a
 * dynamic TLS access could itself allocate. */
static __thread int t_main __attribute__((tls_model("initial-exec"))) = -1;

__attribute__((constructor)) static void alloc_count_start(void) {
    const char* path = getenv("ALLOC_COUNT_FILE");
    if (!path || !*path) return;
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(struct alloc_counts)) == 0) {
        struct alloc_counts* shared =
            mmap(NULL, sizeof(struct alloc_counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (shared != MAP_FAILED) {
            /* What the loader allocated before this ran still counts. */
            atomic_store(&shared->calls, atomic_load(&own.calls));
            atomic_store(&shared->bytes, atomic_load(&own.bytes));
            atomic_store(&shared->main_calls, atomic_load(&own.main_calls));
            atomic_store(&shared->main_bytes, atomic_load(&own.main_bytes));
            atomic_store(&shared->large, atomic_load(&own.large));
            counts = shared;
        }
    }
    close(fd);
}

static void counted(size_t n) {
    if (t_main < 0) t_main = syscall(SYS_gettid) == getpid();
    struct alloc_counts* c = counts;
    if (t_main) {
        atomic_fetch_add_explicit(&c->main_calls, 1, memory_order_relaxed);
        atomic_fetch_add_explicit(&c->main_bytes, n, memory_order_relaxed);
    }
    atomic_fetch_add_explicit(&c->calls, 1, memory_order_relaxed);
    atomic_fetch_add_explicit(&c->bytes, n, memory_order_relaxed);
    if (n >= 256 * 1024) atomic_fetch_add_explicit(&c->large, 1, memory_order_relaxed);
}

void* malloc(size_t n) {
    counted(n);
    return __libc_malloc(n);
}

void* calloc(size_t k, size_t n) {
    counted(k * n);
    return __libc_calloc(k, n);
}

void* realloc(void* p, size_t n) {
    counted(n);
    return __libc_realloc(p, n);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t a, size_t n) {
    counted(n);
    return __libc_memalign(a, n);
}

void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }

int posix_memalign(void** out, size_t a, size_t n) {
    if (a < sizeof(void*) || (a & (a - 1))) return 22; /* EINVAL */
    void* p = memalign(a, n);
    if (!p && n) return 12; /* ENOMEM */
    *out = p;
    return 0;
}

void* valloc(size_t n) { return memalign((size_t)sysconf(_SC_PAGESIZE), n); }

static int g_out = -1;

static void writeLine(void) {
    if (g_out < 0) {
        const char* path = getenv("ALLOC_COUNT_OUT");
        if (!path || !*path) return;
        g_out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (g_out < 0) return;
    }
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const struct alloc_counts* c = counts;
    char line[128];
    int n = snprintf(line, sizeof line, "%lld %llu %llu %llu %llu %llu\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec,
                     (unsigned long long)atomic_load(&c->calls), (unsigned long long)atomic_load(&c->bytes),
                     (unsigned long long)atomic_load(&c->large), (unsigned long long)atomic_load(&c->main_calls),
                     (unsigned long long)atomic_load(&c->main_bytes));
    if (n > 0) (void)!write(g_out, line, (size_t)n);
}

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*next)(SDL_Renderer*);
    if (!next) next = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (next) next(renderer);
    writeLine();
}
