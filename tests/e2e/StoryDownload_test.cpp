// Against the content service over TLS with its private authority: the
// app's start-up stores the signed-in user (the database read back from
// the app's data root), and the story engine saves a sample story of the
// service for offline reading, every file of its listed size beside its
// manifest.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentServiceProcess.h"
#include "ScriptRun.h"
#include "core/models/services/CoreService.h"
#include "core/settings/Settings.h"
#include "runtime/sound/SoundMixer.h"
#include "story/controller/StoryController.h"
#include "story/loading/LoadingFixture.h"
#include "story/sound/SoundController.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/SystemSleepUtils.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fsys = std::filesystem;

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string,
// which then shows up as a JSON parse failure in the callers.
std::string readText(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The one users row of the main database, column by column ("" for null).
std::vector<std::pair<std::string, std::string>> usersRows(const fsys::path& db, int& rows) {
    // The pairs lie flat, two to a row: user_id at index 0 and session at 1 for the first row. Two
    // rows would give four pairs, so the row count goes out separately through rows.
    std::vector<std::pair<std::string, std::string>> out;
    rows = 0;
    sqlite3* handle = nullptr;
    // Read-only without the create flag, so a missing database fails to open instead of appearing
    // as a new empty one. The handle is closed on failure too, because SQLite usually allocates
    // one even then.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return out;
    }
    sqlite3_stmt* statement = nullptr;
    // If the table is missing, the prepare fails, statement stays null and rows stays 0;
    // finalizing null does nothing.
    if (sqlite3_prepare_v2(handle, "SELECT user_id, session FROM users", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < 2; ++c) {
                // SQLite gives a null pointer for NULL, which must not reach std::string. The text
                // is copied at once because the next step invalidates the pointer.
                const auto* text = sqlite3_column_text(statement, c);
                out.emplace_back(sqlite3_column_name(statement, c), text ? reinterpret_cast<const char*>(text) : "");
            }
        }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return out;
}

using e2e::Service;

TEST(EndToEnd, StartUpStoresTheSignedInUser) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    testsupport::TempFolder data("pivvora-e2e-user");
    const fsys::path script = data / "user.script";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the app starts to read it.
    std::ofstream(script) << e2e::kPassOnboarding << "wait-event OPEN_BOOK_COMPLETED 2400\nwait-frames 60\nquit 0\n";
    const auto run = e2e::runScriptFile(script, data / "out", data / "root", service.settings());
    ASSERT_EQ(run.status, 0);
    const std::string& output = run.output;
    // The database step's write and the anonymous session's both land: the
    // one row is the signed-in user, not the empty profile of the start.
    EXPECT_EQ(output.find("writing the user failed"), std::string::npos) << output;
    int rows = 0;
    const auto user = usersRows(data / "root/storage/Library/Caches/pvrDb.sqlite", rows);
    // Stops the test here unless there is exactly one row, so that the at(0) and at(1) below have
    // their pairs. An unreadable database also ends here, with 0 rows.
    ASSERT_EQ(rows, 1);
    EXPECT_FALSE(user.at(0).second.empty()) << "user_id";
    EXPECT_FALSE(user.at(1).second.empty()) << "session";
    EXPECT_EQ(service.process.stop(10000), 0);
}

// Drives the story engine inside the test process. The ASSETS_SAVED listener raises saved, which
// the test polls while it waits.
class SampleStoryDownload : public loadingtest::LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        // Only the service's own https: plain http stays refused.
        core::Settings::clear(story::RemoteFilePolicy::ALLOW_HTTP_SETTING);
        controller = story::StoryController::create({});
        // The dispatcher is shared and the callback holds this, so TearDown has to remove the
        // listener, under the same owner and name, before the fixture goes.
        story::CentralEventDispatcher::getInstance().addEventListener(
            story::PlaybackEngineApplicationEvent::ASSETS_SAVED,
            runtime::Listener::function(this, "saved", [this](runtime::Event&) { saved = true; }));
    }
    void TearDown() override {
        story::CentralEventDispatcher::getInstance().removeEventListener(
            story::PlaybackEngineApplicationEvent::ASSETS_SAVED, runtime::Listener::function(this, "saved", nullptr));
        controller.reset();
        LoadingTest::TearDown();
    }
    std::shared_ptr<story::StoryController> controller;
    loadingtest::BusRecorder recorder;
    bool saved = false;
};

TEST_F(SampleStoryDownload, ASampleStoryIsSavedOverTlsWithItsManifest) {
    Service service;
    ASSERT_GT(service.port, 0) << "the content service did not start";
    const std::string slug = "sleepy-owl";
    const fsys::path served = fsys::path(PIVVORA_BINARY_DIR) / "content/stories" / slug / "story.json";
    if (!fsys::exists(served)) GTEST_SKIP() << "the sample media were not made";
    const auto description = nlohmann::ordered_json::parse(readText(served));
    core::Settings::set(core::CoreService::HOST_SETTING, "127.0.0.1:" + std::to_string(service.port));
    core::Settings::set(core::CoreService::CA_FILE_SETTING, service.caFile);

    story::StoryRequestVO request;
    request.slug = slug;
    request.version = 1;
    request.storyType = "interactive-story";
    request.dataLocation = core::CoreService::getStoryManifestURL(slug);
    // Empty until the callback runs, which tells no answer yet apart from a refusal (false).
    std::optional<bool> answer;
    controller->onStoryRequest(request, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }, 30000));
    ASSERT_TRUE(*answer);
    // The answer comes before the files are all stored, hence a second, longer wait. It also ends
    // once the recorder holds any other event, so a failure shows at once and not after 60
    // seconds; the next check tells the two endings apart.
    ASSERT_TRUE(runUntil([&] { return saved || !recorder.others().empty(); }, 60000));
    EXPECT_TRUE(recorder.others().empty());

    const fsys::path story = stories / slug;
    ASSERT_TRUE(fsys::exists(story / "storyManifest.json"));
    // With exceptions off, broken JSON yields a discarded value, which the is_object check turns
    // into an ordinary test failure.
    const auto manifest = nlohmann::json::parse(readText(story / "storyManifest.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest["response"]["name"], slug);
    std::size_t files = 0;
    for (const auto& entry : description["files"]["book"]) {
        const auto name = entry["file_name"].get<std::string>();
        const auto size = entry["file_size"].get<std::uint64_t>();
        SCOPED_TRACE(name);
        ASSERT_TRUE(fsys::exists(story / name));
        // A listed size of 0 is not compared, so such a file only has to exist; any other size
        // must match to the byte.
        if (size) EXPECT_EQ(fsys::file_size(story / name), size);
        ++files;
    }
    // An empty list would pass the loop without checking anything, so at least 11 files must have
    // been seen.
    EXPECT_GT(files, 10u);
    EXPECT_EQ(service.process.stop(10000), 0);
}

}  // namespace
