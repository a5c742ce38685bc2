// The reporting server checks the signature of every request against the
// configuration's secret: an app that signs with another secret is refused,
// and its title page goes on with the related stories it picks itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

TEST(EndToEnd, ARecommendationsRequestSignedWithTheWrongSecretIsRefusedAndTheTitlePageCarriesOn) {
    struct Case {
        const char* what;
        std::vector<std::string> serviceArgs;
        const char* outcome;  // the catalogue's answer the title page waits for
    };
    const Case cases[] = {
        {"the configuration's secret", {}, "LOAD_RECOMMENDED_SLUGS_SUCCESS"},
        {"another secret", {"--signing-secret", "not-the-apps-secret"}, "LOAD_RECOMMENDED_SLUGS_FAIL"},
        {"an empty secret", {"--signing-secret", ""}, "LOAD_RECOMMENDED_SLUGS_FAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Service service(c.serviceArgs);
        ASSERT_GT(service.port, 0) << "the content service did not start";
        testsupport::TempFolder data("pivvora-e2e-signing");
        const auto source = data / "signing.script";
        std::ofstream(source) << "wait-event OPEN_BOOK_COMPLETED 3600\n"
                              << "wait-event " << c.outcome << " 1200\n"
                              << "wait-object **/storyCoverPage/buttons/2 2400\n"
                              << "wait-frames 60\n"
                              << "screenshot " << (data / "signing-title.png").string() << "\n"
                              << "quit 0\n";
        std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                      "--script", source.string(), "--deeplink", "pivvora://open?story_slug=sleepy-owl"};
        for (auto& s : service.settings()) argv.push_back(s);
        testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
        const std::string output = app.readAll(200000);
        const auto status = app.wait(30000);
        ASSERT_TRUE(status) << "the app did not end\n" << output;
        EXPECT_EQ(*status, 0) << output;
        EXPECT_TRUE(std::filesystem::exists(data / "signing-title.png")) << output;
        EXPECT_EQ(service.process.stop(10000), 0);
    }
}

}  // namespace
