// The open book's listings beyond the generic road of browse.script: the same
// road on a phone-sized screen, and offline after a run online with two
// stories saved. The pictures stay in the build folder (e2e-output/...).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using e2e::Service;

TEST(EndToEndListings, BrowsingOnAPhoneSizedScreen) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-listings");
    e2e::runScript("browse.script", "listings/phone", data / "root",
                   e2e::with(service.settings(), {"--screen", "1334x750", "--dpi", "326"}));
    EXPECT_EQ(service.process.stop(10000), 0);
}

// A run online fills the media cache; two stories are then on the device as
// saved stories are, and the app runs with no service at all.
TEST(EndToEndListings, OfflineSavedAndUnsavedStoriesAreToldApart) {
    testsupport::TempFolder data("pivvora-e2e-listings");
    {
        Service service;
        ASSERT_GT(service.port, 0) << "the content service did not start";
        e2e::runScript("browse.script", "listings/before-offline", data / "root", service.settings());
        EXPECT_EQ(service.process.stop(10000), 0);
    }
    for (const char* slug : {"bunny-hops", "owl-school"}) {
        const fs::path dir = data / "root" / "storage" / "Library/Caches/stories" / slug;
        fs::create_directories(dir);
        std::ofstream(dir / "storyManifest.json") << "{}";
    }
    e2e::runScript("in-turn/offline-shelves.script", "listings/offline", data / "root", e2e::kNoService);
}

}  // namespace
