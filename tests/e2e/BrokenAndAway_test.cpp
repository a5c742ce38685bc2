// Roads that need the test's hand while they run: an hour away in the
// background with a new edition of the library published meanwhile resets
// the app; a story with a file missing on the server fails alone.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

std::size_t countOf(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size()) ++n;
    return n;
}

TEST(EndToEnd, AnHourInTheBackgroundWithANewLibraryStartsTheAppAfresh) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-reset");
    // The step after which the library has its new edition.
    int publishAfter = 0, number = 0;
    std::istringstream steps(e2e::readText(e2e::scriptPath("in-turn/reset-after-an-hour.script")));
    for (std::string line; std::getline(steps, line);) {
        ++number;
        if (line.find("new edition") != std::string::npos && line.rfind("# the", 0) == 0) publishAfter = number - 1;
    }
    ASSERT_GT(publishAfter, 0);
    bool published = false;
    const auto run = e2e::runScript("in-turn/reset-after-an-hour.script", "reset-after-an-hour", data / "root",
                                    service.settings(), [&](const std::string& line) {
                                        if (line.rfind("automation: ok " + std::to_string(publishAfter) + " ", 0) != 0)
                                            return;
                                        httplib::Client plain("127.0.0.1", service.plainPort);
                                        published = static_cast<bool>(plain.Post("/library/publish", "", "text/plain"));
                                    });
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(published);
    // The start-up ran twice, the second time after the reset.
    EXPECT_EQ(countOf(run.output, "automation: event OPEN_BOOK_COMPLETED\n"), 2u) << run.output;
    EXPECT_LT(run.output.find("automation: event FULL_RESET\n"), run.output.rfind("automation: event OPEN_BOOK_COMPLETED\n"));
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A story saved earlier, then a story whose second page cannot be fetched:
// the dialog comes, and the earlier story is still saved.
TEST(EndToEnd, AStoryWithAFileMissingOnTheServerLeavesTheOtherSavedStoriesAlone) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-missing");
    ASSERT_EQ(e2e::runScript("in-turn/to-the-end.script", "missing-file/saved-first", data / "root", service.settings()).status,
              0);
    const fs::path stories = data / "root" / "storage" / "Library/Caches/stories";
    ASSERT_TRUE(fs::is_regular_file(stories / "sleepy-owl" / "storyManifest.json"));
    const auto run = e2e::runScript("in-turn/missing-file.script", "missing-file/missing", data / "root", service.settings());
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(fs::is_regular_file(stories / "sleepy-owl" / "storyManifest.json"));
    EXPECT_TRUE(fs::is_regular_file(stories / "sleepy-owl" / "page4.clip"));
    // The story that failed is not taken for saved.
    EXPECT_FALSE(fs::exists(stories / "lost-mitten" / "storyManifest.json"));
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
