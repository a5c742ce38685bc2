// The billboard's film promotion, end to end: the app package's catalogue
// names the film at the address the package was made for, so the service
// runs there for this road. The film streams into the promotions' folder
// while it plays; the second play is from that copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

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
