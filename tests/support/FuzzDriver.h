#pragma once
// Runs a libFuzzer-style target (LLVMFuzzerTestOneInput) under gtest, where
// the compiler has no libFuzzer: the seeds, then a fixed number of
// deterministic mutations of them. Mutations use the raw engine output only
// (distributions differ between standard libraries), and are structure-aware
// most of the time, since byte flips alone rarely get past a parser: a seed
// that its codec can read is changed as a tree and written back.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

using FuzzTarget = int (*)(const std::uint8_t* data, std::size_t size);

// How inputs of one format read as a tree and are written back.
struct FuzzCodec {
    std::function<std::optional<nlohmann::ordered_json>(const std::string&)> read;
    std::function<std::string(const nlohmann::ordered_json&)> write;

    // JSON text (read within the parse limits of outside JSON).
    static FuzzCodec jsonText();
    // No tree: mutations change bytes only.
    static FuzzCodec bytesOnly();
};

class FuzzMutator {
public:
    using Json = nlohmann::ordered_json;

    // `values` are put in place of tree nodes; `bytePool` holds the bytes
    // that byte mutations insert.
    FuzzMutator(std::uint64_t seed, FuzzCodec codec, std::vector<Json> values, std::string bytePool);

    std::string mutate(const std::vector<std::string>& seeds);

private:
    std::size_t pick(std::size_t n);
    std::string mutateBytes(std::string s);
    std::string splice(const std::string& a, const std::string& b);
    std::string mutateTree(const std::string& seed);

    std::mt19937_64 _rng;
    FuzzCodec _codec;
    std::vector<Json> _values;
    std::string _bytePool;
};

// The bytes of a literal that may hold NUL bytes, without its terminator.
template <std::size_t N>
std::string literalBytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// The files of a folder, in name order (directory order is not stable
// across machines).
std::vector<std::string> loadFuzzSeeds(const std::string& folder);

// Feeds every seed, then `mutations` inputs of the mutator, to the target.
void runFuzzTarget(FuzzTarget target, const std::vector<std::string>& seeds, FuzzMutator& mutator, int mutations);

}  // namespace testsupport
