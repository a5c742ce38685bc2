// Roads that need the test's hand: the grown-ups' web pages, whose network
// the test takes away part way, and the billboard's film promotion, whose
// service runs at the address the app package was made for.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The step just before the script's comment holding `words`; 0 without one.
int stepBefore(const std::string& script, const std::string& words) {
    std::istringstream steps(e2e::readText(e2e::scriptPath(script)));
    int number = 0;
    for (std::string line; std::getline(steps, line);) {
        ++number;
        if (line.rfind("#", 0) == 0 && line.find(words) != std::string::npos) return number - 1;
    }
    return 0;
}

TEST(EndToEnd, TheGrownUpsWebPagesOpenOnlineAndMeetTheConnectionMessageOffline) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-grown-up-pages");
    const int offAfter = stepBefore("in-turn/grown-up-pages.script", "network goes away");
    ASSERT_GT(offAfter, 0);
    const auto run = e2e::runScript("in-turn/grown-up-pages.script", "grown-up-pages", data / "root", service.settings(),
                                    [&](const std::string& line) {
                                        if (line.rfind("automation: ok " + std::to_string(offAfter) + " ", 0) != 0) return;
                                        httplib::Client plain("127.0.0.1", service.plainPort);
                                        plain.Post("/trackers/network?online=0", "", "text/plain");
                                    });
    ASSERT_EQ(run.status, 0) << run.output;
    // Each page opened once, at its https address alone.
    EXPECT_TRUE(run.printed("automation: open https://www.pivvora.com/dashboard/parents\n"));
    EXPECT_TRUE(run.printed("automation: open https://www.pivvora.com/user/account\n"));
    std::istringstream lines(run.output);
    int opened = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("automation: open ", 0) == 0) ++opened;
    EXPECT_EQ(opened, 2) << "offline, the account page opens nothing";
    EXPECT_EQ(service.process.stop(10000), 0);
}

// The port of the address the package's catalogue names (datacache-pack's base).
constexpr const char* kPackagePort = "8443";

TEST(EndToEnd, AFilmPromotionPlaysItsFilmAndTheHomePageComesBack) {
    e2e::Service service({"--port", kPackagePort});
    ASSERT_EQ(service.port, std::stoi(kPackagePort)) << "the content service could not take the package's port";
    testsupport::TempFolder data("pivvora-e2e-promotion-film");
    const auto run = e2e::runScript("in-turn/promotion-film.script", "promotion-film", data / "root", service.settings());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.printed("automation: event PLAY_VIDEO\n"));
    // The film played to its end and was kept for the next time.
    EXPECT_TRUE(fs::is_regular_file(data / "root/storage/Library/Caches/content/misc_media/meet-the-friends/meet-the-friends.mp4"));
    // Neither play ended in the error dialog.
    EXPECT_FALSE(run.printed("ERROR_STORY_LOAD_ID")) << run.output;
    EXPECT_FALSE(run.printed("VideoPlayerExtension ] the video")) << run.output;
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
