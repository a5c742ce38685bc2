// Fuzz target for the launch link: any bytes, read as the address the app
// was launched with, give the known keys of its query as UTF-8 text without
// control characters, or none with a reason.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/controller/DeepLinkController.h"
#include "runtime/text/Utf16Map.h"
#include "support/FuzzTarget.h"

using core::DeepLinkController;

PIVVORA_FUZZ_TARGET(launchLinkFuzz) {
    // Built from pointer and size, so a zero byte in the input stays part of the address instead
    // of ending it.
    const std::string address(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto query = DeepLinkController::parseLink(address, &error);
    if (!query) {
        testsupport::fuzzCheck(!error.empty(), "a refused link says why");
        return 0;
    }
    testsupport::fuzzCheck(address.size() <= DeepLinkController::MAX_LINK_LENGTH, "long links refused");
    for (const auto& [key, value] : *query) {
        testsupport::fuzzCheck(key == DeepLinkController::STORY_SLUG || key == DeepLinkController::CATEGORY_SLUG ||
                  key == DeepLinkController::MODAL_ID,
              "only known keys");
        testsupport::fuzzCheck(runtime::Utf16Map::isValid(value), "values are UTF-8");
        // The loop variable must be unsigned: where char is signed, the bytes of a valid "é" (C3
        // A9) would be negative and fail the lower bound.
        for (unsigned char c : value) testsupport::fuzzCheck(c >= 0x20 && c != 0x7F, "values without control characters");
    }
    // Parses again without the error pointer, so that acceptance cannot come to depend on whether
    // the caller asks for a reason.
    testsupport::fuzzCheck(DeepLinkController::parseLink(address).has_value(), "the same answer without a reason wanted");
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "support/FuzzDriver.h"

namespace {

TEST(LaunchLinkFuzz, SeedsAndTheirMutationsNeverCrash) {
    // Together the seeds cover escaped spaces, slashes and non-ASCII text, a repeated key, empty
    // pairs, a key without a value, extra "=" signs and a fragment.
    const std::vector<std::string> seeds = {
        "pivvora://open?story_slug=sleepy-owl",
        "pivvora://open?category_slug=animal-friends&x=1#top",
        "https://link.example.test/app?modal_id=ERROR_DEEP_LINK&story_slug=a%20b%2Fc",
        "pivvora://?story_slug=%E2%80%94%C3%A9&story_slug=second&=&&category_slug",
        "pivvora://open?story_slug=a=b=c?d",
    };
    // The byte set contains a real zero byte, at which a plain conversion from a C string would
    // stop, losing the bytes after it.
    testsupport::FuzzMutator mutator(20270102, testsupport::FuzzCodec::bytesOnly(), {},
                                     testsupport::literalBytes("?&=#%+/:0123456789ABCDEFabcdefu_\0\x7F\xC3\xFF"));
    testsupport::runFuzzTarget(&launchLinkFuzz, seeds, mutator, 5000);
    // At the length limit and past it.
    const std::string base = "pivvora://open?story_slug=";
    // For the link one past the limit, the target's own length check fails if the parser accepts
    // it.
    for (std::size_t length : {DeepLinkController::MAX_LINK_LENGTH, DeepLinkController::MAX_LINK_LENGTH + 1}) {
        // The base counts towards the length. The limit must not be smaller than the base, or this
        // unsigned subtraction would wrap round.
        const std::string link = base + std::string(length - base.size(), 'a');
        launchLinkFuzz(reinterpret_cast<const std::uint8_t*>(link.data()), link.size());
    }
}

}  // namespace
#endif
