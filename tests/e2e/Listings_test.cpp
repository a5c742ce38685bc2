// The open book's listings, driven end to end: the shelves of the home page,
// a shelf's stories over three spreads, paging both ways and a story chosen;
// on a large screen, on a phone-sized one, and offline after a run online
// with two stories saved. The pictures stay in the build folder
// (e2e-output/listings/...) for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using e2e::Service;

// Runs tests/e2e/listings/NAME.script with its pictures in `out`.
void runScript(const std::string& name, const fs::path& out, const fs::path& dataRoot, std::vector<std::string> extra) {
    e2e::runScriptFile(std::string(PIVVORA_SOURCE_DIR "/tests/e2e/listings/") + name + ".script", out, dataRoot,
                       std::move(extra));
}

const fs::path kOutput = fs::path(PIVVORA_BINARY_DIR) / "e2e-output" / "listings";

TEST(EndToEndListings, BrowsingShelvesAndStoriesOnALargeScreen) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-listings");
    runScript("browse", kOutput / "online", data / "root", service.settings());
    EXPECT_EQ(service.process.stop(10000), 0);
}

TEST(EndToEndListings, BrowsingOnAPhoneSizedScreen) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-listings");
    auto args = service.settings();
    args.insert(args.end(), {"--screen", "1334x750", "--dpi", "326"});
    runScript("browse", kOutput / "phone", data / "root", args);
    EXPECT_EQ(service.process.stop(10000), 0);
}

// A run online fills the media cache; two stories are then on the device as
// saved stories are, and the app runs with no service at all.
TEST(EndToEndListings, OfflineSavedAndUnsavedStoriesAreToldApart) {
    testsupport::TempFolder data("pivvora-e2e-listings");
    {
        Service service;
        ASSERT_GT(service.port, 0) << "the content service did not start";
        runScript("browse", kOutput / "before-offline", data / "root", service.settings());
        EXPECT_EQ(service.process.stop(10000), 0);
    }
    for (const char* slug : {"bunny-hops", "owl-school"}) {
        const fs::path dir = data / "root" / "storage" / "Library/Caches/stories" / slug;
        fs::create_directories(dir);
        std::ofstream(dir / "storyManifest.json") << "{}";
    }
    runScript("offline", kOutput / "offline", data / "root",
              {"--set", "service.host=127.0.0.1:9", "--set", "images.host=127.0.0.1:9"});
}

}  // namespace
