// The home page's billboard and character bar, driven end to end on a large
// screen and on a phone-sized one. The pictures stay in the build folder
// (e2e-output/home/...) for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(PIVVORA_SOURCE_DIR) / "tests/e2e/home";
const fs::path kOutput = fs::path(PIVVORA_BINARY_DIR) / "e2e-output" / "home";

TEST(EndToEndHome, TheBillboardRotatesAndOpensItsPromotionsAndTheCharacterBarTurnsAndOpensAShelf) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-home");
    e2e::runScriptFile(kScripts / "billboard-and-characters.script", kOutput / "large", data / "root", service.settings());
    EXPECT_EQ(service.process.stop(10000), 0);
}

TEST(EndToEndHome, APhoneSizedScreenShowsFourFriendsAndTheBillboard) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-home");
    auto args = service.settings();
    args.insert(args.end(), {"--screen", "1334x750", "--dpi", "326"});
    e2e::runScriptFile(kScripts / "billboard-and-characters-small.script", kOutput / "phone", data / "root", args);
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
