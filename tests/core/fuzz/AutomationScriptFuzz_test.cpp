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

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "automation script fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

PIVVORA_FUZZ_TARGET(automationScriptFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto steps = core::AutomationScript::parse(text);
        check(steps.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
              "at most one step a line");
    } catch (const std::runtime_error& e) {
        check(std::string_view(e.what()).find("line") != std::string_view::npos, "the error names the line");
    }
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "support/FuzzDriver.h"

namespace {

TEST(AutomationScriptFuzz, SeedsAndTheirMutationsNeverCrash) {
    auto seeds = testsupport::loadFuzzSeeds(std::string(PIVVORA_SOURCE_DIR) + "/tests/e2e");
    seeds.erase(std::remove_if(seeds.begin(), seeds.end(),
                               [](const std::string& s) { return s.find("#include") != std::string::npos; }),
                seeds.end());  // the suite's own sources
    seeds.push_back("# start-up\nwait-event APP_READY 600\nwait-frames 10\ntap root/book/btn_next\n"
                    "screenshot /tmp/x.png\nexpect-event APP_READY\nexpect-object root/book\ntrace-events\nquit 0\n");
    seeds.push_back("wait-frames 9223372036854775807\nquit -1\r\nwait-event\n");
    testsupport::FuzzCodec bytesOnly{[](const std::string&) { return std::optional<nlohmann::ordered_json>(); },
                                     [](const nlohmann::ordered_json&) { return std::string(); }};
    testsupport::FuzzMutator mutator(20270103, bytesOnly, {},
                                     std::string(" \t\r\n#/-0123456789*x\0\xC3\xFF", 26));
    testsupport::runFuzzTarget(&automationScriptFuzz, seeds, mutator, 5000);
}

}  // namespace
#endif
