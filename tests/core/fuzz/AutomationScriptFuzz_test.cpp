// Fuzz target for the automation script reader: any bytes, read as a
// script, give steps or a std::runtime_error that names the line; never a
// crash, and never more steps than lines.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/debug/AutomationScript.h"
#include "support/FuzzTarget.h"

PIVVORA_FUZZ_TARGET(automationScriptFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto steps = core::AutomationScript::parse(text);
        testsupport::fuzzCheck(steps.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
              "at most one step a line");
    } catch (const std::runtime_error& e) {
        testsupport::fuzzCheck(std::string_view(e.what()).find("line") != std::string_view::npos, "the error names the line");
    }
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/FuzzDriver.h"

namespace {

TEST(AutomationScriptFuzz, SeedsAndTheirMutationsNeverCrash) {
    auto seeds = testsupport::loadFuzzSeeds(std::string(PIVVORA_TEST_DATA) + "/fuzz/automation-script");
    // And the end-to-end suite's own scripts.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PIVVORA_SOURCE_DIR) + "/tests/e2e")) {
        if (entry.path().extension() != ".script") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GE(seeds.size(), 2u);
    testsupport::FuzzMutator mutator(20270103, testsupport::FuzzCodec::bytesOnly(), {},
                                     testsupport::literalBytes(" \t\r\n#/-0123456789*x\0\xC3\xFF"));
    testsupport::runFuzzTarget(&automationScriptFuzz, seeds, mutator, 5000);
}

}  // namespace
#endif
