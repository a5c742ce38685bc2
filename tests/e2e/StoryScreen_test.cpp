// The story screen's road on the whole program: after a first launch that
// only opens the book, a deep link opens a story that is not saved
// (download bar, title page, title audio, a mode tap that starts the story),
// then a second launch in the same data folder opens it saved on the small
// form factor (no bar, hold for information).
#include <gtest/gtest.h>

#include <string>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

TEST(EndToEnd, AStoryOpensOnItsTitlePageDownloadsAndStartsThenOpensSaved) {
    testsupport::TempFolder data("pivvora-e2e-story");
    // One service for every launch: the catalogue a launch keeps names its port.
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    ASSERT_EQ(e2e::runScript("in-turn/warm-up.script", "story-screen/warm-up", data / "root", service.settings()).status, 0);

    const auto first = e2e::runScript("in-turn/first-visit.script", "story-screen/first", data / "root", service.settings());
    ASSERT_EQ(first.status, 0);
    EXPECT_TRUE(first.printed(" wait-object **/loadingBar\n")) << "the bar ran";
    EXPECT_TRUE(first.printed("title audio playing: counting-stars.mp3")) << "the title was read out\n" << first.output;
    EXPECT_NE(first.file("title-page-large.tree").find("storyCoverPage/buttons/2"), std::string::npos)
        << "a button per mode";

    const auto saved = e2e::runScript("in-turn/saved-visit.script", "story-screen/saved", data / "root", service.settings());
    ASSERT_EQ(saved.status, 0);
    const std::string smallTree = saved.file("title-page-small.tree");
    EXPECT_NE(smallTree.find("storyCoverPage"), std::string::npos);
    EXPECT_EQ(smallTree.find("loadingBar"), std::string::npos) << "no bar for a saved story";
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
