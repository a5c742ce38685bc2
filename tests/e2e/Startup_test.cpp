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
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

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
void runStartUp(const std::vector<std::string>& settings, bool online) {
    testsupport::TempFolder data("pivvora-e2e");
    const std::string script = (data / "startup.script").string();
    const std::string shot = (data / "startup.png").string();
    {
        std::ofstream out(script);
        out << "trace-events\n";
        // Online, a first launch shows the onboarding screens, which the reader closes.
        if (online) out << e2e::kPassOnboarding;
        for (const char* step : kCompletedSteps) out << "wait-event " << step << " 1200\n";
        out << "wait-frames 12\nscreenshot " << shot << "\nquit 0\n";
    }
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                     "--script", script};
    for (const auto& s : settings) argv.insert(argv.end(), {"--set", s});
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    const std::string output = app.readAll(150000);
    const auto status = app.wait(30000);
    ASSERT_TRUE(status) << "the app did not end\n" << output;
    EXPECT_EQ(*status, 0) << output;
    std::size_t at = 0;
    for (const char* step : kCompletedSteps) {
        const auto found = output.find(std::string("automation: event ") + step + "\n", at);
        EXPECT_NE(found, std::string::npos) << step << " did not come in order\n" << output;
        if (found != std::string::npos) at = found;
    }
    EXPECT_NE(output.find("automation: screenshot " + shot), std::string::npos) << output;
    std::ifstream png(shot, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(EndToEnd, StartUpReachesItsFurthestStepAgainstTheContentService) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    runStartUp({"service.host=127.0.0.1:" + std::to_string(service.port), "service.ca_file=" + service.caFile,
                "images.host=127.0.0.1:" + std::to_string(service.plainPort)},
               true);
    EXPECT_EQ(service.process.stop(10000), 0);
}

// Nothing listens on port 9: the app runs on its package alone.
TEST(EndToEnd, StartUpReachesTheSameStepOffline) {
    runStartUp({"service.host=127.0.0.1:9", "images.host=127.0.0.1:9"}, false);
}

// Every script in tests/e2e/scripts drives the app against the content
// service; "OUT/" in a script stands for the run's own folder, and a first
// line "#! ARGS" adds arguments for the app. A script
// passes when it ends with status 0 and writes every picture it names.
std::vector<std::string> roadScripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PIVVORA_SOURCE_DIR "/tests/e2e/scripts"))
        if (entry.path().extension() == ".script") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One test per script, so the roads run side by side and each has its own time limit.
class TheScriptsOfTheAppsRoads : public ::testing::TestWithParam<std::string> {};

TEST_P(TheScriptsOfTheAppsRoads, RunToTheirEnd) {
    const std::filesystem::path path = std::filesystem::path(PIVVORA_SOURCE_DIR "/tests/e2e/scripts") / GetParam();
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-script");
    const auto [script, file] = e2e::prepareScript(path, data.path());
    // A line "#! offline ARGS" ends a first run: the service stops, and what
    // follows the line runs again on the same data folder with the network
    // gone (ARGS added).
    constexpr const char* kOffline = "\n#! offline";
    const std::size_t split = script.find(kOffline);
    std::vector<std::string> runs{script.substr(0, split)};
    if (split != std::string::npos) runs.push_back(script.substr(split + 1));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool offline = i > 0;
        SCOPED_TRACE(offline ? "offline" : "online");
        const std::string& text = runs[i];
        const std::string runFile = file + (offline ? ".offline" : "");
        std::ofstream(runFile) << text;
        if (offline) {
            ASSERT_EQ(service.process.stop(10000), 0);
        }
        const std::string host = offline ? "127.0.0.1:9" : "127.0.0.1:" + std::to_string(service.port);
        std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                      "--script", runFile, "--set", "service.host=" + host,
                                      "--set", "service.ca_file=" + service.caFile, "--set",
                                      "images.host=" + (offline ? host : "127.0.0.1:" + std::to_string(service.plainPort))};
        // A first line "#! ARGS" gives the app more arguments (a form factor, settings).
        if (text.rfind("#!", 0) == 0) {
            std::istringstream extra(text.substr(2, text.find('\n') - 2));
            std::string word;
            if (offline) extra >> word;  // "offline" itself
            while (extra >> word) argv.push_back(word);
        }
        testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
        const std::string output = app.readAll(200000);
        const auto status = app.wait(30000);
        ASSERT_TRUE(status) << "the app did not end\n" << output;
        EXPECT_EQ(*status, 0) << output;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("screenshot ", 0) != 0) continue;
            std::ifstream png(line.substr(11), std::ios::binary);
            char magic[4] = {};
            png.read(magic, 4);
            EXPECT_EQ(std::string(magic + 1, 3), "PNG") << line;
        }
    }
    if (runs.size() == 1) {
        EXPECT_EQ(service.process.stop(10000), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, TheScriptsOfTheAppsRoads, ::testing::ValuesIn(roadScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.rfind('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Runs the app headless on the data folder until the book opens and gives
// what it printed.
std::string runToTheBook(const std::filesystem::path& folder, const std::vector<std::string>& flags,
                         const std::string& port) {
    const std::string script = (folder / "book.script").string();
    // Against the service (any port but 9), a reader who is not signed in meets the onboarding screens.
    std::ofstream(script) << "trace-events\n" << (port != "9" ? e2e::kPassOnboarding : "")
                          << "wait-event OPEN_BOOK_COMPLETED 1500\nquit 0\n";
    std::vector<std::string> argv = {PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (folder / "root").string(),
                                     "--script", script, "--set", "service.host=127.0.0.1:" + port,
                                     "--set", "images.host=127.0.0.1:9"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    // Log lines go to standard error: read both.
    testsupport::ChildProcess app(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, true);
    std::string output = app.readAll(150000);
    const auto status = app.wait(30000);
    EXPECT_TRUE(status && *status == 0) << output;
    return output;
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
