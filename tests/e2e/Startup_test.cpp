// The whole program against the local content service: the service on a
// free port with the sample library, the app headless against it, driven
// by an automation script that watches the core bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sstream>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The start-up steps that complete, in the order they must: the dialog copy
// and the network check, the session, the A/B data and the database, then
// the preload (the onboarding data part-way), the catalogue and the social
// network, and last the background again and the opening of the book. The
// app background's, the dialogs', the intro's and the book background's
// steps may come at several places in between.
const char* const kCompletedSteps[] = {
    "WELCOME_SCREEN_COMPLETED",      "CHECK_Offline_COMPLETED",   "CHECK_SESSION_COMPLETED",
    "LOAD_TESTING_DATA_COMPLETED",   "CREATE_DB_COMPLETED",       "LOAD_ONBOARDING_COMPLETED",
    "PRELOAD_COMPLETED",             "PROCESS_PRELOAD_COMPLETED", "LOAD_ANALYTICS_ANES_COMPLETED",
    "RELOAD_APP_BG_COMPLETED",       "OPEN_BOOK_COMPLETED",
};

using e2e::Service;

// Runs the app headless with the settings given; the start-up events must
// come in order, the script must reach its end and its screenshot be written.
void runStartUp(const std::string& name, const std::vector<std::string>& settings, bool online) {
    testsupport::TempFolder data("pivvora-e2e");
    const fs::path script = data / "startup.script";
    {
        std::ofstream out(script);
        out << "trace-events\n";
        // Online, a first launch shows the onboarding screens, which the reader closes.
        if (online) out << e2e::kPassOnboarding;
        for (const char* step : kCompletedSteps) out << "wait-event " << step << " 1200\n";
        out << "wait-frames 12\nscreenshot OUT/startup.png\nquit 0\n";
    }
    const auto run = e2e::runScriptFile(script, e2e::outputFolder(name), data / "root", settings);
    std::size_t at = 0;
    for (const char* step : kCompletedSteps) {
        const auto found = run.output.find(std::string("automation: event ") + step + "\n", at);
        EXPECT_NE(found, std::string::npos) << step << " did not come in order\n" << run.output;
        if (found != std::string::npos) at = found;
    }
}

TEST(EndToEnd, StartUpReachesItsFurthestStepAgainstTheContentService) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    runStartUp("startup-online", service.settings(), true);
    EXPECT_EQ(service.process.stop(10000), 0);
}

// Nothing listens on port 9: the app runs on its package alone.
TEST(EndToEnd, StartUpReachesTheSameStepOffline) {
    runStartUp("startup-offline", e2e::kNoService, false);
}

// Runs the app headless on the data folder until the book opens and gives
// what it printed.
std::string runToTheBook(const fs::path& folder, const std::vector<std::string>& flags, const std::string& port) {
    const fs::path script = folder / "book.script";
    // Against the service (any port but 9), a reader who is not signed in meets the onboarding screens.
    std::ofstream(script) << "trace-events\n" << (port != "9" ? e2e::kPassOnboarding : "")
                          << "wait-event OPEN_BOOK_COMPLETED 1500\nquit 0\n";
    return e2e::runScriptFile(script, folder / "out", folder / "root",
                              e2e::with({"--set", "service.host=127.0.0.1:" + port, "--set", "images.host=127.0.0.1:9"},
                                        flags))
        .output;
}

// The first run on an empty data folder is the first launch and counts one
// launch; the second run on the same folder is not. Both offer onboarding to
// a reader who has not signed in.
TEST(EndToEnd, OnlyTheFirstRunOnAnEmptyDataFolderIsAFirstLaunch) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    const std::vector<std::string> trust = service.settings();
    testsupport::TempFolder data("pivvora-e2e-launch");
    const std::string first = runToTheBook(data.path(), trust, std::to_string(service.port));
    EXPECT_NE(first.find("[UserSettings] app launch 1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("automation: event START_MODAL_SEQUENCE"), std::string::npos) << first;
    // The second run is no first launch; the reader, still not signed in, is offered onboarding again.
    const std::string second = runToTheBook(data.path(), trust, std::to_string(service.port));
    EXPECT_NE(second.find("[UserSettings] app launch 2\n"), std::string::npos) << second;
    EXPECT_EQ(second.find("[UserSettings] app launch 1\n"), std::string::npos) << second;
    EXPECT_NE(second.find("automation: event START_MODAL_SEQUENCE"), std::string::npos) << second;
    EXPECT_EQ(service.process.stop(10000), 0);
}

// A phone's screen takes the small form factor's layouts; the desktop window
// the large ones.
TEST(EndToEnd, APhoneScreenTakesTheSmallLayouts) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    const std::vector<std::string> trust = service.settings();
    testsupport::TempFolder phone("pivvora-e2e-phone");
    std::vector<std::string> phoneFlags = {"--screen", "1334x750", "--dpi", "326"};
    phoneFlags.insert(phoneFlags.end(), trust.begin(), trust.end());
    const std::string small = runToTheBook(phone.path(), phoneFlags, std::to_string(service.port));
    EXPECT_NE(small.find("layouts of the small form factor"), std::string::npos) << small;
    EXPECT_EQ(small.find("layouts of the large form factor"), std::string::npos) << small;
    testsupport::TempFolder desk("pivvora-e2e-desk");
    const std::string large = runToTheBook(desk.path(), trust, std::to_string(service.port));
    EXPECT_NE(large.find("layouts of the large form factor"), std::string::npos) << large;
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
