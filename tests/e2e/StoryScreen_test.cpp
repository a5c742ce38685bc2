// The story screen's road on the whole program: after a first launch that
// only opens the book, a deep link opens a story
// that is not saved (download bar, title page, title audio, a mode tap that
// starts the story), then a second launch in the same data folder opens it
// saved on the small form factor (no bar, hold for information).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* kSlug = "counting-stars";

struct AppRun {
    int status = -1;
    std::string output;
};

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs one script of tests/e2e/story-screen with the link to the story.
// One service for every launch: the catalogue a launch keeps names its port.
AppRun runScript(e2e::Service& service, const std::string& name, const testsupport::TempFolder& data,
                 const std::vector<std::string>& extra, bool withLink = true) {
    std::string script = readText(PIVVORA_SOURCE_DIR "/tests/e2e/story-screen/" + name);
    const std::string out = data.path().string() + "/";
    for (std::size_t at; (at = script.find("OUT/")) != std::string::npos;) script.replace(at, 4, out);
    const std::string file = (data / (name + ".run")).string();
    std::ofstream(file) << script;
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                     "--script", file, "--set", "service.host=127.0.0.1:" + std::to_string(service.port),
                                     "--set", "service.ca_file=" + service.caFile,
                                     "--set", "images.host=127.0.0.1:" + std::to_string(service.plainPort)};
    if (withLink) argv.insert(argv.end(), {"--deeplink", std::string("pivvora://open?story_slug=") + kSlug});
    argv.insert(argv.end(), extra.begin(), extra.end());
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, true);
    AppRun run;
    run.output = app.readAll(200000);
    const auto status = app.wait(30000);
    EXPECT_TRUE(status) << "the app did not end\n" << run.output;
    if (status) run.status = *status;
    return run;
}

void expectPicture(const std::string& path) {
    std::ifstream png(path, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << path;
}

TEST(EndToEnd, AStoryOpensOnItsTitlePageDownloadsAndStartsThenOpensSaved) {
    testsupport::TempFolder data("pivvora-e2e-story");
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    ASSERT_EQ(runScript(service, "warm-up.script", data, {}, false).status, 0);

    const AppRun first = runScript(service, "first-visit.script", data, {});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find(" wait-object **/loadingBar\n"), std::string::npos) << "the bar ran";
    EXPECT_NE(first.output.find(std::string("title audio playing: ") + kSlug + ".mp3"), std::string::npos)
        << "the title was read out\n" << first.output;
    for (const char* picture : {"download-bar.png", "title-page-large.png"}) expectPicture((data / picture).string());
    const std::string largeTree = readText((data / "title-page-large.tree").string());
    EXPECT_NE(largeTree.find("storyCoverPage/buttons/2"), std::string::npos) << "a button per mode";

    const AppRun saved = runScript(service, "saved-visit.script", data, {"--screen", "1334x750", "--dpi", "326"});
    ASSERT_EQ(saved.status, 0) << saved.output;
    const std::string smallTree = readText((data / "title-page-small.tree").string());
    EXPECT_NE(smallTree.find("storyCoverPage"), std::string::npos);
    EXPECT_EQ(smallTree.find("loadingBar"), std::string::npos) << "no bar for a saved story";
    for (const char* picture : {"title-page-small.png", "story-info.png"}) expectPicture((data / picture).string());
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
