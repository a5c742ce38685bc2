// The reporting server checks the signature of every request against the
// configuration's secret: an app that signs with another secret is refused,
// and its title page goes on with the related stories it picks itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

TEST(EndToEnd, ARecommendationsRequestSignedWithTheWrongSecretIsRefusedAndTheTitlePageCarriesOn) {
    struct Case {
        const char* what;
        const char* tag;  // names the run's output folder
        std::vector<std::string> serviceArgs;
        const char* outcome;  // the catalogue's answer the title page waits for
    };
    const Case cases[] = {
        {"the configuration's secret", "right", {}, "LOAD_RECOMMENDED_SLUGS_SUCCESS"},
        {"another secret", "other", {"--signing-secret", "not-the-apps-secret"}, "LOAD_RECOMMENDED_SLUGS_FAIL"},
        {"an empty secret", "empty", {"--signing-secret", ""}, "LOAD_RECOMMENDED_SLUGS_FAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Service service(c.serviceArgs);
        ASSERT_GT(service.port, 0) << "the content service did not start";
        testsupport::TempFolder data("pivvora-e2e-signing");
        const auto source = data / "signing.script";
        std::ofstream(source) << "#! --deeplink pivvora://open?story_slug=sleepy-owl\n"
                              << "wait-event OPEN_BOOK_COMPLETED 3600\n"
                              << "wait-event " << c.outcome << " 1200\n"
                              << "wait-object **/storyCoverPage/buttons/2 2400\n"
                              << "wait-frames 60\n"
                              << "screenshot OUT/signing-title.png\n"
                              << "quit 0\n";
        const auto run = e2e::runScriptFile(source, e2e::outputFolder(std::string("signing-") + c.tag),
                                            data / "root", service.settings());
        EXPECT_TRUE(std::filesystem::exists(run.out / "signing-title.png")) << run.output;
        EXPECT_EQ(service.process.stop(10000), 0);
    }
}

}  // namespace
