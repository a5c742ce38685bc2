// The run command's own headless script (scripts/run-until-open.script), as
// scripts/run.sh runs it: a first launch on a fresh data folder, online and
// offline, then a second launch on the same folder. Each must end with status
// 0 and a picture of the open book; online, a reader who is not signed in
// meets the onboarding screens first, every time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "runtime/display/BitmapData.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(PIVVORA_SOURCE_DIR) / "scripts/run-until-open.script";

// How many colours a grid over the picture finds: a blank or a still-loading
// window has a handful, the open book with its shelves hundreds.
std::size_t coloursIn(const fs::path& png) {
    auto picture = runtime::BitmapData::fromFile(png.string());
    if (!picture) return 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture->height(); y += 7)
        for (int x = 0; x < picture->width(); x += 7) colours.insert(picture->getPixel32(x, y));
    return colours.size();
}

void checkRun(const e2e::ScriptRun& run, bool onboarding) {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.printed("run: the book is open")) << run.output;
    EXPECT_GT(coloursIn(run.out / "run-screenshot.png"), 100u) << "the picture does not show the book";
    EXPECT_EQ(fs::exists(run.out / "run-first-screen.png"), onboarding);
    EXPECT_EQ(run.printed("the onboarding screens wait for the reader"), onboarding) << run.output;
    // The end of the run is no full reset.
    EXPECT_FALSE(run.printed("[AppRoot] full reset")) << run.output;
}

TEST(FirstRun, ARunCommandLaunchOnlinePassesTheOnboardingAndOpensTheBook) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-first-run");
    // Through a pipe, lines come as they are printed, not all at the end:
    // the app's first log line and the run's own word on the onboarding
    // come seconds before the run ends (the intro alone takes that long).
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> started, greeted;
    const auto first = e2e::runScriptFile(kScript, e2e::outputFolder("first-run-online"), data / "root", service.settings(),
                                          [&](const std::string& line) {
                                              if (!started && line.rfind("[AppRoot] start:", 0) == 0) started = Clock::now();
                                              if (!greeted && line.find("the onboarding screens wait") != std::string::npos)
                                                  greeted = Clock::now();
                                          });
    const auto ended = Clock::now();
    checkRun(first, true);
    ASSERT_TRUE(started && greeted) << first.output;
    EXPECT_GT(ended - *started, std::chrono::seconds(2));
    EXPECT_GT(ended - *greeted, std::chrono::seconds(2));
    if (fs::exists(first.out / "run-first-screen.png")) {
        EXPECT_GT(coloursIn(first.out / "run-first-screen.png"), 50u) << "the onboarding picture is blank";
    }
    const auto second = e2e::runScriptFile(kScript, e2e::outputFolder("first-run-online-again"), data / "root",
                                           service.settings());
    checkRun(second, true);
    EXPECT_EQ(service.process.stop(10000), 0);
    // The same folder with the service gone opens the book directly.
    checkRun(e2e::runScriptFile(kScript, e2e::outputFolder("first-run-online-then-offline"), data / "root",
                                e2e::kNoService),
             false);
}

TEST(FirstRun, ARunCommandLaunchOfflineOpensTheBook) {
    testsupport::TempFolder data("pivvora-first-run");
    checkRun(e2e::runScriptFile(kScript, e2e::outputFolder("first-run-offline"), data / "root", e2e::kNoService), false);
}

}  // namespace
