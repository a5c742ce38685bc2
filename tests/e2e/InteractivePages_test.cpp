// The interactive pages' road on the whole program: the sample story
// "Fern's Picnic" in read-and-play, page by page (collecting, a chain of
// buds, the quiz card, a friend chosen by a variable, the camera), against
// the local content service. The camera's picture lands in the photo roll.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "runtime/display/BitmapData.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

TEST(EndToEnd, FernsPicnicPlaysEveryPageAndItsCameraSavesThePage) {
    e2e::Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-picnic");
    const auto [script, file] = e2e::prepareScript(PIVVORA_SOURCE_DIR "/tests/e2e/interactive/ferns-picnic.script", data.path());
    std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                  "--script", file, "--deeplink", "pivvora://open?story_slug=ferns-picnic"};
    for (const auto& s : service.settings()) argv.push_back(s);
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, true);
    const std::string output = app.readAll(240000);
    const auto status = app.wait(30000);
    ASSERT_TRUE(status) << "the app did not end\n" << output;
    EXPECT_EQ(*status, 0) << output;

    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("screenshot ", 0) != 0) continue;
        EXPECT_TRUE(std::filesystem::is_regular_file(line.substr(11))) << line;
    }
    std::vector<std::filesystem::path> photos;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "root" / "pictures"))
        if (entry.is_regular_file()) photos.push_back(entry.path());
    ASSERT_EQ(photos.size(), 1u) << "one picture in the photo roll";
    EXPECT_EQ(photos[0].extension(), ".png");
    auto picture = runtime::BitmapData::fromFile(photos[0].string());
    EXPECT_GT(picture->width(), 100);
    EXPECT_GT(picture->height(), 100);
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
