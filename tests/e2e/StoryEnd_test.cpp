// A story's end on the whole program: read to its end page online (read
// again, then a related story) and the end page of each end-screen test arm
// on the story saved by then; in another data folder, the close back to the
// category page the story came from and, with the network gone, the story
// saved by then read to its end again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

std::vector<std::string> arm(int n) { return {"--set", "abtest.story_end_screen=" + std::to_string(n)}; }

TEST(EndToEnd, AStoryEndsOnItsEndPageAndGoesOnFromThere) {
    testsupport::TempFolder data("pivvora-e2e-end");
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";

    const auto reading = e2e::runScript("in-turn/read-to-the-end.script", "story-end/read", data / "root",
                                        e2e::with(service.settings(), arm(1)));
    ASSERT_EQ(reading.status, 0);
    const std::string end = reading.file("end-page.tree");
    EXPECT_NE(end.find("storyEndPage/elements/relatedStories/relatedStory3"), std::string::npos) << end;
    EXPECT_NE(end.find("storyEndPage/elements/readAgainButton"), std::string::npos);
    // The related story's title page, not the one read.
    EXPECT_NE(reading.file("related-title.tree").find("storyCoverPage"), std::string::npos);

    // Each arm of the end-screen test, on the story now saved.
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        const auto shown = e2e::runScript("in-turn/to-the-end.script", "story-end/arm-" + std::to_string(n), data / "root",
                                          e2e::with(service.settings(), arm(n)));
        ASSERT_EQ(shown.status, 0);
        const std::string tree = shown.file("end-page.tree");
        EXPECT_NE(tree.find("storyEndPage/elements/relatedStories"), std::string::npos) << tree;
        EXPECT_EQ(tree.find("readAgainStrip") != std::string::npos, n == 3) << tree;
    }
    EXPECT_EQ(service.process.stop(10000), 0);
}

TEST(EndToEnd, AStoryClosedFromItsEndPageReturnsToItsCategoryAndPlaysSavedOffline) {
    testsupport::TempFolder data("pivvora-e2e-end-close");
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    const auto closed = e2e::runScript("in-turn/close-to-the-category.script", "story-end/close", data / "root",
                                       service.settings());
    ASSERT_EQ(closed.status, 0);
    EXPECT_TRUE(closed.printed("tap **/closeButton"));

    // The network gone: the saved story still plays to its end, without the related row.
    const auto offline =
        e2e::runScript("in-turn/offline-to-the-end.script", "story-end/offline", data / "root", e2e::kNoService);
    ASSERT_EQ(offline.status, 0);
    const std::string tree = offline.file("end-page.tree");
    EXPECT_NE(tree.find("storyEndPage/elements/storyIcon"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("relatedStories/"), std::string::npos) << tree;
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
