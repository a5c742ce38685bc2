// A story saved for offline reading by the running app: the content service
// over TLS with its private authority, the app headless with a launch link
// to a sample story, and the story folder and the user database read back
// from the app's data root afterwards.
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

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fsys = std::filesystem;

std::string readText(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The one users row of the main database, column by column ("" for null).
std::vector<std::pair<std::string, std::string>> usersRows(const fsys::path& db, int& rows) {
    std::vector<std::pair<std::string, std::string>> out;
    rows = 0;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return out;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT user_id, session FROM users", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < 2; ++c) {
                const auto* text = sqlite3_column_text(statement, c);
                out.emplace_back(sqlite3_column_name(statement, c), text ? reinterpret_cast<const char*>(text) : "");
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return out;
}

TEST(EndToEnd, ALaunchLinkToAStorySavesItOverTlsAndTheUserIsStored) {
    testsupport::ChildProcess service({PIVVORA_BINARY_DIR "/content-service", "--root", PIVVORA_SOURCE_DIR "/content/sample",
                                       "--media", PIVVORA_BINARY_DIR "/content", "--port", "0", "--plain-port", "0",
                                       "--print-port"});
    int port = 0, plainPort = 0;
    std::string caFile;
    for (int i = 0; i < 5; ++i) {
        auto line = service.readLine(30000);
        if (!line) break;
        if (line->rfind("port ", 0) == 0) port = std::stoi(line->substr(5));
        if (line->rfind("plain-port ", 0) == 0) plainPort = std::stoi(line->substr(11));
        if (line->rfind("ca-file ", 0) == 0) caFile = line->substr(8);
        if (*line == "ready") break;
    }
    ASSERT_GT(port, 0) << "the content service did not start";

    const std::string slug = "sleepy-owl";
    const fsys::path served = fsys::path(PIVVORA_BINARY_DIR) / "content/stories" / slug / "story.json";
    if (!fsys::exists(served)) GTEST_SKIP() << "the sample media were not made";
    const auto description = nlohmann::ordered_json::parse(readText(served));

    testsupport::TempFolder data("pivvora-e2e-save");
    const fsys::path story = data / "root/storage/Library/Caches/stories" / slug;
    const std::string script = (data / "save.script").string();
    {
        std::ofstream out(script);
        out << "wait-event OPEN_BOOK_COMPLETED 2400\nwait-frames 900\nquit 0\n";
    }
    testsupport::ChildProcess app({PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", (data / "root").string(),
                                   "--script", script, "--deeplink", "pivvora://open?story_slug=" + slug, "--set",
                                   "service.host=127.0.0.1:" + std::to_string(port), "--set", "service.ca_file=" + caFile,
                                   "--set", "images.host=127.0.0.1:" + std::to_string(plainPort)},
                                  {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    const std::string output = app.readAll(180000);
    const auto status = app.wait(30000);
    ASSERT_TRUE(status) << "the app did not end\n" << output;
    EXPECT_EQ(*status, 0) << output;

    // Saved: the manifest beside every page file, each of its listed size.
    EXPECT_TRUE(fsys::exists(story / "storyManifest.json")) << output;
    EXPECT_EQ(output.find("unable to get local issuer certificate"), std::string::npos) << output;
    std::size_t files = 0;
    for (const auto& entry : description["files"]["book"]) {
        const auto name = entry["file_name"].get<std::string>();
        const auto size = entry["file_size"].get<std::uint64_t>();
        if (size == 0) continue;
        ++files;
        SCOPED_TRACE(name);
        ASSERT_TRUE(fsys::exists(story / name));
        EXPECT_EQ(fsys::file_size(story / name), size);
    }
    EXPECT_GT(files, 0u);
    const auto manifest = nlohmann::json::parse(readText(story / "storyManifest.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest["response"]["name"], slug);

    // The start-up's user write and the anonymous session's both land: the
    // one row is the signed-in user.
    EXPECT_EQ(output.find("writing the user failed"), std::string::npos) << output;
    int rows = 0;
    const auto user = usersRows(data / "root/storage/Library/Caches/pvrDb.sqlite", rows);
    ASSERT_EQ(rows, 1);
    EXPECT_FALSE(user.at(0).second.empty()) << "user_id";
    EXPECT_FALSE(user.at(1).second.empty()) << "session";
    EXPECT_EQ(service.stop(10000), 0);
}

}  // namespace
