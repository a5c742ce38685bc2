/*
 * Downloads files from a local test server into the story folder with StreamLoader and checks both
 * the reports it makes and what is left on disk. The constructor checks the names, start begins
 * the read, and the loop then delivers progress and one ending, either completion or an error
 * kind, which the tests gather in an Outcome. A cut connection is tried again after a wait on the
 * loop clock, so tests of restarts must move that clock. RemoteFilePolicy supplies the limits on
 * addresses and sizes, read from settings that the tests change.
 */
#include "story/loading/StreamLoader.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "LoadingFixture.h"
#include "core/settings/Settings.h"
#include "runtime/fs/PathError.h"
#include "story/loading/RemoteFilePolicy.h"

using namespace story;
using namespace loadingtest;

namespace {

// One download's reports.
struct Outcome {
    // Empty until the loader reports an error, then the error's kind, compared with StreamLoader's
    // ERROR_ constants.
    std::optional<std::string> error;
    bool completed = false;
    int progressReports = 0;
    // The byte count of each progress report in order of arrival, so the last element is the final
    // count.
    std::vector<std::uint64_t> loaded;
    bool ended() const { return completed || error; }
};

class StreamLoaderTest : public LoadingTest {
protected:
    // The three callbacks hold a reference to out, so out must outlive the loader. The tests
    // declare the Outcome first, which makes it the last of the two to be destroyed.
    std::unique_ptr<StreamLoader> make(const std::string& fileUrl, Outcome& out, const std::string& story = "owl") {
        return std::make_unique<StreamLoader>(
            fileUrl, story, [&out](const runtime::File&) { out.completed = true; },
            [&out](const runtime::ProgressEvent& e) {
                ++out.progressReports;
                out.loaded.push_back(e.bytesLoaded());
            },
            [&out](const std::string& kind) { out.error = kind; });
    }
};

TEST_F(StreamLoaderTest, EveryWayOfServingEndsInOneReportAndAWholeFileOrNone) {
    const std::string body = bytes(300000, 'a');
    struct Case {
        const char* name;
        Served served;
        bool completes;
        int requests;
    };
    // The last column tells which failures are tried again: a 404 or 500 costs one request, while
    // a connection cut each time costs the first request plus MAX_RESTARTS more.
    const Case cases[] = {
        {"with a total", {body, 200, Serve::Length}, true, 1},
        {"without a total", {body, 200, Serve::Chunked}, true, 1},
        {"not found", {body, 404, Serve::Length}, false, 1},
        {"server error with a body", {body, 500, Serve::Length}, false, 1},
        {"cut once, then whole", {body, 200, Serve::CutOnce}, true, 2},
        {"cut every time", {body, 200, Serve::CutAlways}, false, 1 + StreamLoader::MAX_RESTARTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("f") + std::to_string(&c - cases) + ".mp3";
        put(name, c.served);
        Outcome out;
        auto loader = make(url(name), out);
        loader->start();
        ASSERT_TRUE(runUntil([&] { return out.ended(); }));
        // Lets a late report or an extra request turn up before the counts are checked.
        settle(50);
        EXPECT_EQ(out.completed, c.completes);
        EXPECT_EQ(hits(name), c.requests);
        if (c.completes) {
            EXPECT_FALSE(out.error);
            EXPECT_EQ(readFile(stories / "owl" / name), body);
        } else {
            EXPECT_EQ(out.error, std::string(StreamLoader::ERROR_LOAD));
            // Neither an error page nor half a file reaches the story folder.
            EXPECT_FALSE(fsys::exists(stories / "owl" / name));
        }
    }
}

TEST_F(StreamLoaderTest, ARestartWaitsLongerEachTimeOnTheLoopClock) {
    put("cut.mp3", {bytes(1000, 'c'), 200, Serve::CutAlways});
    Outcome out;
    auto loader = make(url("cut.mp3"), out);
    loader->start();
    // Uses the testsupport runUntil, which leaves the loop clock still, so that app.step alone
    // decides when a wait is over. The counter restarts() goes up when a restart is scheduled, not
    // when it is sent: it is 1 here with one hit on the server.
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return hits("cut.mp3") == 1 && loader->restarts() == 1; }));
    // Without the clock moving, the first restart never comes.
    testsupport::runUntil(app, [] { return false; }, 150);
    EXPECT_EQ(hits("cut.mp3"), 1);
    // Ends the first wait. The second request goes out, is cut as well, and schedules restart 2,
    // so both numbers are 2 below.
    app.step(StreamLoader::RESTART_DELAY_MS);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return loader->restarts() == 2; }));
    EXPECT_EQ(hits("cut.mp3"), 2);
    // The second wait is twice the first.
    app.step(StreamLoader::RESTART_DELAY_MS);
    testsupport::runUntil(app, [] { return false; }, 150);
    EXPECT_EQ(hits("cut.mp3"), 2);
    // Completes the doubled wait: one RESTART_DELAY_MS after the second cut left the hits at 2,
    // and the second one brings the third request.
    app.step(StreamLoader::RESTART_DELAY_MS);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return hits("cut.mp3") == 3; }));
    EXPECT_FALSE(out.ended());
}

TEST_F(StreamLoaderTest, AFileLeftByAnEarlierDownloadIsFetchedAgainFromByteZero) {
    // The old file is far longer than the 11 bytes served. Appending to it, or writing over it
    // without cutting it short, would leave some "x" behind and fail the comparison.
    writeFile(stories / "owl/page1.swf", std::string(5000, 'x'));
    put("page1.swf", {"new library"});
    Outcome out;
    auto loader = make(url("page1.swf"), out);
    loader->start();
    ASSERT_TRUE(runUntil([&] { return out.ended(); }));
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(readFile(stories / "owl/page1.swf"), "new library");
}

TEST_F(StreamLoaderTest, NamesAreCheckedBeforeAnythingIsRead) {
    Outcome out;
    // Written as try and catch because the message is checked too, which EXPECT_THROW can't do.
    try {
        make("", out);
        FAIL() << "an empty URL was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No asset location passed.");
    }
    // A URL without "/" names a file of that whole text.
    EXPECT_EQ(make("plainname.mp3", out)->file().path(), stories / "owl/plainname.mp3");
    // The file name is what follows the last "/": here "", ".." and ".", none of which names a
    // file inside the story folder.
    for (const char* bad : {"http://host/dir/", "http://host/..", "http://host/a/."}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(make(bad, out), runtime::PathError);
    }
    // The story must be a single folder name. An empty one, a parent step or a nested path throws
    // in the constructor, before start could create a folder.
    for (const char* story : {"", "..", "a/b"}) {
        SCOPED_TRACE(story);
        EXPECT_THROW(make(url("x.mp3"), out, story), runtime::PathError);
    }
    EXPECT_EQ(out.progressReports, 0);
    EXPECT_FALSE(fsys::exists(stories / "a"));
}

TEST_F(StreamLoaderTest, AStoryAlsoInThePackageDownloadsIntoTheCache) {
    writeFile(tmp / "app/Library/Caches/stories/owl/keep.mp3", "packaged");
    // Makes sure that the lookup really finds the packaged copy. Otherwise the download would go
    // to the cache in any case and the test would show nothing.
    ASSERT_EQ(FileUtils::getStoryDir("owl", false)->path(), tmp / "app/Library/Caches/stories/owl");
    put("page1.swf", {"library"});
    Outcome out;
    auto loader = make(url("page1.swf"), out);
    loader->start();
    ASSERT_TRUE(runUntil([&] { return out.ended(); }));
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(readFile(stories / "owl/page1.swf"), "library");
    // The packaged folder must be just as it was: the new file isn't added to it and its old one
    // isn't touched.
    EXPECT_EQ(contents(tmp / "app/Library/Caches/stories/owl"), (std::map<std::string, std::string>{{"keep.mp3", "packaged"}}));
}

TEST_F(StreamLoaderTest, AChunkThatCannotBeWrittenEndsWithAWriteErrorAndNoFile) {
    put("big.mp3", {bytes(200000, 'b')});
    Outcome out;
    auto loader = make(url("big.mp3"), out);
    {
        // Makes writes past 1000 bytes of a file fail, so the 200000 byte body can't be stored.
        // The inner block lifts the limit again before the results are checked.
        FileSizeLimit limit(1000);
        loader->start();
        ASSERT_TRUE(runUntil([&] { return out.ended(); }));
    }
    EXPECT_EQ(out.error, std::string(StreamLoader::ERROR_WRITE));
    // Progress stands for bytes that were written, so a chunk whose write fails must not be
    // reported.
    EXPECT_EQ(out.progressReports, 0);
    EXPECT_FALSE(fsys::exists(stories / "owl/big.mp3"));
    EXPECT_TRUE(logged("writeDataToDisk CATCH: "));
}

TEST_F(StreamLoaderTest, DestroyedMidFileItCallsNothingAndLeavesNoPartialFile) {
    // With CutAlways the file can never complete, so the download is sure to be unfinished when
    // destroy is called.
    put("slow.mp3", {bytes(400000, 's'), 200, Serve::CutAlways});
    Outcome out;
    auto loader = make(url("slow.mp3"), out);
    loader->start();
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return out.progressReports > 0; }));
    loader->destroy();
    settle();
    EXPECT_FALSE(out.ended());
    EXPECT_FALSE(fsys::exists(stories / "owl/slow.mp3"));
    // A second destroy must do no harm.
    loader->destroy();
}

TEST_F(StreamLoaderTest, OverTlsItTrustsTheServicesAuthority) {
    testsupport::LocalHttpServer tls(testsupport::LocalHttpServer::Tls::SelfSigned);
    const std::string body = bytes(5000, 't');
    tls.server().Get("/cdn/page1.clip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    tls.start();
    // The order matters. The pass without the authority must find no file, which it couldn't after
    // a successful pass, and the setting made in the second pass stays in force for the redirect
    // below.
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "with the authority" : "without it");
        if (trusted) core::Settings::set("service.ca_file", tls.certificateFile());
        Outcome out;
        auto loader = make(tls.url("/cdn/page1.clip"), out);
        loader->start();
        ASSERT_TRUE(runUntil([&] { return out.ended(); }));
        EXPECT_EQ(out.completed, trusted);
        EXPECT_EQ(fsys::exists(stories / "owl/page1.clip"), trusted);
    }
    EXPECT_EQ(readFile(stories / "owl/page1.clip"), body);

    // A redirect from https down to plain http is not followed where plain
    // http is not allowed.
    core::Settings::clear(RemoteFilePolicy::ALLOW_HTTP_SETTING);
    put("down.clip", {body});
    tls.server().Get("/cdn/away.clip", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(url("down.clip")); });
    Outcome out;
    auto loader = make(tls.url("/cdn/away.clip"), out);
    loader->start();
    ASSERT_TRUE(runUntil([&] { return out.ended(); }));
    EXPECT_EQ(out.error, std::string(StreamLoader::ERROR_LOAD));
    // Shows that the redirect's target was never requested, rather than requested and then thrown
    // away.
    EXPECT_EQ(hits("down.clip"), 0);
    EXPECT_FALSE(fsys::exists(stories / "owl/away.clip"));
}

TEST_F(StreamLoaderTest, OnlyWebAddressesAreRead) {
    writeFile(tmp / "private.txt", "secret");
    for (const std::string& address : {"file://" + (tmp / "private.txt").string(), std::string("ftp://127.0.0.1/x.mp3"),
                                       std::string("x.mp3"), std::string("javascript:x.mp3")}) {
        SCOPED_TRACE(address);
        Outcome out;
        auto loader = make(address, out);
        loader->start();
        // Checked without running the loop: a refused address is reported inside start itself. The
        // constructor accepts these addresses, since their last parts are valid file names.
        EXPECT_EQ(out.error, std::string(StreamLoader::ERROR_LOAD));
        EXPECT_TRUE(contents(stories / "owl").empty());
    }
}

TEST_F(StreamLoaderTest, AFileIsCountedOnceAcrossARestart) {
    const std::string body = bytes(200000, 'r');
    put("again.mp3", {body, 200, Serve::CutOnce});
    Outcome out;
    auto loader = make(url("again.mp3"), out);
    loader->start();
    ASSERT_TRUE(runUntil([&] { return out.ended(); }));
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(loader->restarts(), 1);
    // The bytes of the cut attempt must not be added to those of the second. The count ends at
    // 200000, the size of one whole file.
    EXPECT_EQ(loader->bytesWritten(), body.size());
    EXPECT_EQ(out.loaded.back(), body.size());
    EXPECT_EQ(readFile(stories / "owl/again.mp3"), body);
}

// A reply longer than the file may be is refused the moment that is known:
// an announced length over the listed size before the body, a body the
// moment it passes the listed size (or, for a file the description does not
// list, the cap of the setting). Nothing beyond that size is ever written,
// and the read is not tried again.
TEST_F(StreamLoaderTest, AReplyPastTheFilesSizeIsRefusedAtOnce) {
    // Should a read not stop, it fails as on a full disk here rather than filling one.
    FileSizeLimit guard(64ull << 20);
    struct Case {
        const char* name;
        std::uint64_t announced;  // 0: an endless chunked body
        std::optional<std::uint64_t> listed;
        const char* cap;  // the setting; "" for the default
        // The most bytes that may be reported or seen on disk.
        std::uint64_t most;
    };
    // A listed size of 0 counts as not listed: the third case is held to the setting's 200000
    // bytes and not refused at its first byte.
    const Case cases[] = {
        {"3 GiB announced, 1000 listed", 3ull << 30, 1000, "", 1000},
        {"endless, 1000 listed", 0, 1000, "", 1000},
        {"endless, listed as 0", 0, 0, "200000", 200000},
        {"3 GiB announced, not listed", 3ull << 30, std::nullopt, "200000", 200000},
        {"endless, not listed", 0, std::nullopt, "200000", 200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Settings::set(RemoteFilePolicy::MAX_UNLISTED_SETTING, c.cap);
        const std::string name = "hostile" + std::to_string(&c - cases) + ".clip";
        Served served;
        served.mode = Serve::Endless;
        served.announced = c.announced;
        put(name, served);
        // The server's counter runs on from case to case, so the amount sent in this one is a
        // difference.
        const std::uint64_t sentBefore = endlessBytesSent();
        Outcome out;
        auto loader = make(url(name), out);
        loader->setExpectedSize(c.listed);
        loader->start();
        std::uint64_t most = 0;
        const auto began = std::chrono::steady_clock::now();
        ASSERT_TRUE(runUntil(
            [&] {
                // With an error code, file_size doesn't throw while the file is absent, and the
                // size is then ignored.
                std::error_code missing;
                const auto size = fsys::file_size(stories / "owl" / name, missing);
                if (!missing) most = std::max<std::uint64_t>(most, size);
                return out.ended();
            },
            5000));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
        // The size on disk is only sampled between loop turns. The progress reports also cover
        // amounts that were written and removed between two samples.
        for (auto loaded : out.loaded) most = std::max(most, loaded);
        EXPECT_LE(most, c.most);
        EXPECT_EQ(out.error, std::string(StreamLoader::ERROR_LOAD));
        EXPECT_EQ(hits(name), 1);
        EXPECT_FALSE(fsys::exists(stories / "owl" / name));
        // The server is cut off too: it got rid of little more than what a connection buffers.
        settle(100);
        // The bound is 32 MiB, about a hundredth of the 3 GiB announced, so a server that was left
        // to send on would soon pass it.
        EXPECT_LT(endlessBytesSent() - sentBefore, 32ull << 20);
    }
}

// Text that isn't wholly a positive number gives the default: "12kb" for its ending, "0" and "-5"
// for their value, and the twenty nines because they exceed the largest 64-bit number,
// 18446744073709551615.
TEST(RemoteFilePolicyCap, TheSettingWhenItIsAPositiveByteCount) {
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"", RemoteFilePolicy::DEFAULT_MAX_UNLISTED_BYTES}, {"5000", 5000},
        {"0", RemoteFilePolicy::DEFAULT_MAX_UNLISTED_BYTES}, {"-5", RemoteFilePolicy::DEFAULT_MAX_UNLISTED_BYTES},
        {"12kb", RemoteFilePolicy::DEFAULT_MAX_UNLISTED_BYTES}, {"99999999999999999999", RemoteFilePolicy::DEFAULT_MAX_UNLISTED_BYTES},
    };
    for (const auto& [text, bytes] : cases) {
        // The function keeps its own copy of the text, so it doesn't depend on the loop variable.
        RemoteFilePolicy::setSettingSource([text = std::string(text)](const std::string&) { return text; });
        EXPECT_EQ(RemoteFilePolicy::maxUnlistedBytes(), bytes) << text;
    }
    // Takes out the source set by the loop, which would otherwise answer for later tests as well.
    // Having no source also gives the default.
    RemoteFilePolicy::setSettingSource(nullptr);
    EXPECT_EQ(RemoteFilePolicy::maxUnlistedBytes(), RemoteFilePolicy::DEFAULT_MAX_UNLISTED_BYTES);
}

}  // namespace
