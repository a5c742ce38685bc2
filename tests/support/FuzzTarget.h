#pragma once
// Declares a fuzz target: a function of any bytes that must never crash,
// hang or trip a sanitizer. In the test suites it is a plain function that a
// gtest feeds its seeds and their mutations (see FuzzDriver.h); built with
// PIVVORA_LIBFUZZER (one target per program, see docs/fuzzing.md) it is also
// the program's libFuzzer entry point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef PIVVORA_LIBFUZZER
#define PIVVORA_FUZZ_TARGET(name)                                                                 \
    static int name(const std::uint8_t* data, std::size_t size);                                  \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {           \
        return name(data, size);                                                                  \
    }                                                                                             \
    static int name(const std::uint8_t* data, std::size_t size)
#else
#define PIVVORA_FUZZ_TARGET(name) static int name(const std::uint8_t* data, std::size_t size)
#endif

namespace testsupport {

// Stops the run at a broken invariant, so that libFuzzer keeps the input.
inline void fuzzCheck(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace testsupport
