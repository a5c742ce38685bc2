// Fuzz target for what the app reads from outside in its content services:
// web-service replies (the JSON envelope) and the data-cache file (AMF 3).
// Any bytes, read as a reply and as a data-cache file and pushed through the
// cache's storing rule, must never crash, and must end in a clear answer:
// an envelope or a problem text, a file accepted or passed over for the
// package copy. A cache filled from any file is written back as a file that
// the same build reads and accepts.
//
// With g++ (the normal build) this file is a gtest that feeds the target the
// seeds in tests/data/services/ (as JSON and as AMF 3) and a few thousand
// deterministic mutations of them; it runs with every ctest run.
//
// A real libFuzzer run needs clang: -DPIVVORA_LIBFUZZER=ON builds it as its
// own program (see docs/fuzzing.md).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/events/CoreEventDispatcher.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/DataCacheFile.h"
#include "core/models/services/DataCacheStorage.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Log.h"

using Json = nlohmann::ordered_json;
using core::CacheDataService;
using core::CoreService;
using core::DataCacheFile;
using core::DataCacheStorage;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "service fuzz invariant broken: %s\n", what);
    std::abort();
}

void quietSink(std::string_view) {}

std::string amfText(const Json& value) {
    auto bytes = runtime::amf::encode(value);
    return std::string(bytes.begin(), bytes.end());
}

// The data-cache file in memory: the stored copy is the fuzz input, the
// package copy a fixed good file.
class MemoryStorage : public DataCacheStorage {
public:
    std::string stored;
    std::string written;
    std::string package = amfText(Json{{"getcategories.json", {{"status", "ok"}, {"timestamp", 1}}}, {"partnerId", 5}});

    std::optional<std::string> load(Copy copy, std::size_t maxBytes) override {
        const std::string& bytes = copy == Copy::Bundle ? package : stored;
        if (bytes.size() > maxBytes) return std::nullopt;
        return bytes;
    }
    bool save(std::string_view bytes) override {
        written.assign(bytes);
        return true;
    }
};

class ProbeCache : public CacheDataService {
public:
    using CacheDataService::addToDataCache;
    using CacheDataService::dataCache;
};

void readAsReply(std::string_view text) {
    std::string problem;
    auto envelope = CoreService::readEnvelope(text, problem);
    check(envelope.has_value() != !problem.empty(), "an envelope or a problem, never both or neither");
    if (!envelope) return;
    check((*envelope)["status"] == "ok" || (*envelope)["status"] == "error", "status ok or error");
    CoreService::errorStructOf(*envelope).toString();
    // A reply stored and merged into itself, as the cache does with feeds.
    ProbeCache::addToDataCache(Json{{"getstories.json", *envelope}});
    ProbeCache::addToDataCache(Json{{"getstories.json", *envelope}});
}

void readAsDataCacheFile(std::string_view bytes, MemoryStorage& storage) {
    std::string problem;
    if (auto value = DataCacheFile::decode(bytes, problem)) {
        check(value->is_object(), "a decoded cache is an object");
        DataCacheFile::rejectionReason(*value);
        // Once written, a value reads back as it was written.
        auto second = DataCacheFile::decode(amfText(*value), problem);
        check(second.has_value(), "a written cache decodes");
        auto third = DataCacheFile::decode(amfText(*second), problem);
        check(third.has_value() && *third == *second, "writing is stable after one round");
    } else {
        check(!problem.empty(), "a refused file says why");
    }

    storage.stored.assign(bytes);
    CacheDataService::classInit();
    DataCacheFile::read();
    check(!ProbeCache::dataCache().empty(), "the stored copy or the package copy fills the cache");
    // The same data stored again merges with what the read stored.
    if (auto value = DataCacheFile::decode(bytes, problem)) ProbeCache::addToDataCache(*value);
    DataCacheFile::write();
    auto written = DataCacheFile::decode(storage.written, problem);
    check(written.has_value(), "the written file reads");
    check(DataCacheFile::rejectionReason(*written).empty(), "the written file is accepted by the same build");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryStorage* storage = [] {
        core::CoreEventDispatcher::init();
        auto s = std::make_unique<MemoryStorage>();
        auto* raw = s.get();
        DataCacheStorage::use(std::move(s));
        return raw;
    }();
    auto previous = runtime::setLogSink(&quietSink);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAsReply(bytes);
    readAsDataCacheFile(bytes, *storage);
    CacheDataService::destroyStatic();
    runtime::setLogSink(previous);
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "story/utils/ObjectUtils.h"
#include "support/FuzzDriver.h"

namespace {

// Values reply and cache nodes are replaced by: the statuses, stamps,
// timestamps and shapes the services read.
std::vector<Json> serviceValues() {
    return {nullptr,
            false,
            true,
            0,
            -1,
            150,
            2147483648.0,
            1e308,
            "",
            "0",
            "OK",
            "Error",
            "4.4",
            "4.4.1",
            "5.0",
            "4.03.00",
            "4.04.01",
            "551",
            "0x1F",
            "getstories",
            Json::array(),
            Json::object(),
            Json{{"slug", "P"}, {"version", 9}},
            Json::array({Json{{"slug", "P"}}, Json{{"slug", ""}}, 1, nullptr}),
            std::string(5000, 'x'),
            std::string("\xED\xA0\x80 bad utf-8 \xC3")};
}

testsupport::FuzzCodec amfCodec() {
    return {[](const std::string& bytes) -> std::optional<Json> {
                std::string problem;
                return DataCacheFile::decode(bytes, problem);
            },
            [](const Json& value) { return amfText(value); }};
}

TEST(ServiceFuzz, SeedsAndTheirMutationsNeverCrash) {
    const auto jsonSeeds = testsupport::loadFuzzSeeds(std::string(PIVVORA_TEST_DATA) + "/services");
    ASSERT_GE(jsonSeeds.size(), 4u);
    std::vector<std::string> amfSeeds;
    for (const auto& seed : jsonSeeds) {
        auto parsed = story::ObjectUtils::parseJson(seed);
        ASSERT_TRUE(parsed);
        amfSeeds.push_back(amfText(*parsed));
    }

    testsupport::FuzzMutator jsonMutator(20240612, testsupport::FuzzCodec::jsonText(), serviceValues(),
                                         "{}[]\":,\\0\n -.e\xC3\xFF");
    testsupport::runFuzzTarget(&LLVMFuzzerTestOneInput, jsonSeeds, jsonMutator, 2500);
    testsupport::FuzzMutator amfMutator(20240613, amfCodec(), serviceValues(),
                                        std::string("\x00\x01\x02\x03\x04\x05\x06\x09\x0A\x0B\x0C\x7F\x80\xFF", 14));
    testsupport::runFuzzTarget(&LLVMFuzzerTestOneInput, amfSeeds, amfMutator, 2500);

    auto feed = [](const std::string& input) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
    // Nesting past the limits, in both formats.
    feed(std::string(5000, '[') + std::string(5000, ']'));
    std::string deepAmf;
    for (int i = 0; i < 5000; ++i) deepAmf += std::string("\x09\x03\x01", 3);  // a list holding a list ...
    feed(deepAmf);
    // A string claiming to be longer than the file, and references to nothing.
    feed(std::string("\x0A\x0B\x01\x03\x61\x06\xFF\xFF\xFF\x7F", 10));
    feed(std::string("\x09\x00\x0A\x02\x06\x04", 6));
    LLVMFuzzerTestOneInput(nullptr, 0);
}

}  // namespace
#endif
