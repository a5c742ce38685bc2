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
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using e2e::Service;

// Runs tests/e2e/listings/NAME.script with its pictures in `out`; the run
// must end with status 0 and write every picture the script names.
void runScript(const std::string& name, const fs::path& out, const fs::path& dataRoot, std::vector<std::string> extra) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::ifstream in(std::string(PIVVORA_SOURCE_DIR "/tests/e2e/listings/") + name + ".script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    for (std::size_t at; (at = script.find("OUT/")) != std::string::npos;) script.replace(at, 4, out.string() + "/");
    const fs::path file = out / "run.script";
    std::ofstream(file) << script;
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", dataRoot.string(),
                                     "--script", file.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    const std::string output = app.readAll(240000);
    const auto status = app.wait(30000);
    ASSERT_TRUE(status) << "the app did not end\n" << output;
    EXPECT_EQ(*status, 0) << output;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("screenshot ", 0) != 0) continue;
        std::ifstream png(line.substr(11), std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << line;
    }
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
