// A story's end on the whole program: read to its end page online (read
// again, then a related story) and the end page of each end-screen test arm
// on the story saved by then; in another data folder, the close back to the
// category page the story came from and, with the network gone, the story
// saved by then read to its end again.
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

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct AppRun {
    int status = -1;
    std::string output;
    fs::path out;
    std::string tree(const std::string& name) const { return readText(out / name); }
};

// Runs tests/e2e/story-end/NAME with the app's data in `data`/root and its
// pictures in `data`/`outName`.
AppRun runScript(const std::string& name, const fs::path& data, const std::string& outName, std::vector<std::string> args) {
    AppRun run;
    run.out = data / outName;
    fs::create_directories(run.out);
    std::string script = readText(fs::path(PIVVORA_SOURCE_DIR "/tests/e2e/story-end") / name);
    const std::string out = run.out.string() + "/";
    for (std::size_t at; (at = script.find("OUT/")) != std::string::npos;) script.replace(at, 4, out);
    const std::string file = (run.out / "run.script").string();
    std::ofstream(file) << script;
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                     "--script", file};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, true);
    run.output = app.readAll(400000);
    const auto status = app.wait(60000);
    EXPECT_TRUE(status) << "the app did not end\n" << run.output;
    if (status) run.status = *status;
    for (std::istringstream lines(script); !lines.eof();) {
        std::string line;
        std::getline(lines, line);
        if (line.rfind("screenshot ", 0) != 0) continue;
        std::ifstream png(line.substr(11), std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << line;
    }
    return run;
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kLink = {"--deeplink", "pivvora://open?story_slug=sleepy-owl"};
std::vector<std::string> arm(int n) { return {"--set", "abtest.story_end_screen=" + std::to_string(n)}; }

TEST(EndToEnd, AStoryEndsOnItsEndPageAndGoesOnFromThere) {
    testsupport::TempFolder data("pivvora-e2e-end");
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";

    const AppRun reading = runScript("read-to-the-end.script", data.path(), "read", with(with(service.settings(), kLink), arm(1)));
    ASSERT_EQ(reading.status, 0) << reading.output;
    const std::string end = reading.tree("end-page.tree");
    EXPECT_NE(end.find("storyEndPage/elements/relatedStories/relatedStory3"), std::string::npos) << end;
    EXPECT_NE(end.find("storyEndPage/elements/readAgainButton"), std::string::npos);
    // The related story's title page, not the one read.
    const std::string related = reading.tree("related-title.tree");
    EXPECT_NE(related.find("storyCoverPage"), std::string::npos);

    // Each arm of the end-screen test, on the story now saved.
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        const AppRun shown = runScript("to-the-end.script", data.path(), "arm-" + std::to_string(n),
                                    with(with(service.settings(), kLink), arm(n)));
        ASSERT_EQ(shown.status, 0) << shown.output;
        const std::string tree = shown.tree("end-page.tree");
        EXPECT_NE(tree.find("storyEndPage/elements/relatedStories"), std::string::npos) << tree;
        EXPECT_EQ(tree.find("readAgainStrip") != std::string::npos, n == 3) << tree;
    }

    EXPECT_EQ(service.process.stop(10000), 0);
}

TEST(EndToEnd, AStoryClosedFromItsEndPageReturnsToItsCategoryAndPlaysSavedOffline) {
    testsupport::TempFolder data("pivvora-e2e-end-close");
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    const AppRun closed = runScript("close-to-the-category.script", data.path(), "close",
                                    with(with(service.settings(), {"--deeplink", "pivvora://open?category_slug=bedtime"}), arm(2)));
    ASSERT_EQ(closed.status, 0) << closed.output;
    EXPECT_NE(closed.output.find("tap **/closeButton"), std::string::npos);

    // The network gone: the saved story still plays to its end, without the related row.
    const AppRun offline = runScript("offline-to-the-end.script", data.path(), "offline",
                                     {"--set", "service.host=127.0.0.1:9", "--set", "images.host=127.0.0.1:9"});
    ASSERT_EQ(offline.status, 0) << offline.output;
    const std::string tree = offline.tree("end-page.tree");
    EXPECT_NE(tree.find("storyEndPage/elements/storyIcon"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("relatedStories/"), std::string::npos) << tree;
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
