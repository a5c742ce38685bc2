/*
 * Drives StoryModelLoader through the loading fixture: a description is put on a test server or
 * saved to a file, getStoryModel reads it, and the tests check the callback count, the StoryModel
 * singleton, the loader's rawData and the recorded events. A description may also be requested
 * beforehand with the static readAhead, which a later getStoryModel takes over if the address
 * matches. Replies come in through the application loop, so a test must run the loop with runUntil
 * or settle before it can see most results.
 */
#include "story/loading/StoryModelLoader.h"

#include <chrono>
#include <thread>

#include "LoadingFixture.h"
#include "runtime/fs/File.h"
#include "story/model/StoryModel.h"

using namespace story;
using namespace loadingtest;

namespace {

class StoryModelLoaderTest : public LoadingTest {
protected:
    // Reads the location and waits for the callback; how often it ran.
    int read(StoryModelLoader& loader, const std::string& location) {
        int calls = 0;
        loader.getStoryModel(location, [&calls] { ++calls; });
        runUntil([&] { return calls > 0; });
        // Keeps the loop running after the first call, so that a second, unwanted callback would
        // be counted too.
        settle(30);
        return calls;
    }
    // Begins reading the description ahead and lets it come in whole while
    // no frame runs, as during a page turn's set-up.
    void readAheadWhileTheLoopIsBusy(const std::string& name) {
        StoryModelLoader::readAhead(url(name));
        // Waits up to 2 seconds (400 times 5 ms) for the request to reach the server. A hit
        // doesn't show that the reply has come back, hence the further 100 ms below.
        for (int i = 0; i < 400 && hits(name) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
};

TEST_F(StoryModelLoaderTest, EveryReplyEndsInOneCallbackAndTheRightModelState) {
    const std::string ok = R"({"response": {"status": "ok", "name": "owl", "book": []}})";
    struct Case {
        const char* name;
        Served served;
        bool filled;
        bool keepsText;
        bool serviceError;
        std::string storyName;
    };
    // In the second case the name is served as "o", a line break, "wl" and must come out as "owl",
    // so the raw break is dropped before parsing while rawData still holds it.
    const Case cases[] = {
        {"a web reply", {ok}, true, true, false, "owl"},
        {"a raw line break inside a name", {R"({"response": {"status": "ok", "name": "o)" "\n" R"(wl"}})"}, true, true, false,
         "owl"},
        {"lines ending in CR LF", {"{\r\n\"response\": {\"status\": \"ok\",\r\n\"name\": \"owl\"}\r\n}\r\n"}, true, true, false,
         "owl"},
        {"a reply the service marks failed", {R"({"response": {"status": "error", "error": "nope"}})"}, false, true, false,
         ""},
        {"invalid JSON", {R"({"response": {"status": "ok",, }})"}, false, true, false, ""},
        {"an empty reply", {""}, false, true, false, ""},
        {"nested beyond the parser's limit", {std::string(200, '[') + std::string(200, ']')}, false, true, false, ""},
        {"not found", {ok, 404}, false, false, true, ""},
        {"server error", {ok, 500}, false, false, true, ""},
    };
    // Read ahead, from the one request, the description ends the same way;
    // a story's description that is in whole by then is read at once,
    // inside getStoryModel, and any other ending keeps the reply's usual turn.
    for (const bool ahead : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", read ahead" : ""));
            testsupport::AttachedSince oneCase;
            // The case's index and the pass's prefix give a name of its own to each combination,
            // such as "plain-0" and "ahead-0". Without that, the hit count below would include
            // requests of other cases.
            const std::string name = std::string(ahead ? "ahead-" : "plain-") + std::to_string(&c - cases);
            put(name, c.served);
            if (ahead) readAheadWhileTheLoopIsBusy(name);
            BusRecorder recorder;
            StoryModelLoader loader;
            int calls = 0;
            loader.getStoryModel(url(name), [&calls] { ++calls; });
            EXPECT_EQ(calls, ahead && c.filled ? 1 : 0);
            runUntil([&] { return calls > 0; });
            settle(30);
            EXPECT_EQ(calls, 1);
            // Holds in the read-ahead pass as well: getStoryModel takes over the reply already
            // requested and sends no second request.
            EXPECT_EQ(hits(name), 1);
            EXPECT_EQ(!StoryModel::getInstance().serviceFailure(), c.filled);
            // The model is a singleton, so a name left by an earlier case would show here:
            // "invalid JSON" must give "" although cases before it gave "owl".
            EXPECT_EQ(StoryModel::getInstance().storyName(), c.storyName);
            // The text as served, never an error page.
            EXPECT_EQ(loader.rawData, c.keepsText ? c.served.body : "");
            // A failed model and the event are separate things. Invalid JSON sets serviceFailure
            // without an event, while the 404 and 500 replies give both.
            EXPECT_EQ(recorder.others(), c.serviceError ? std::vector<std::string>{StoryEvent::SERVICE_ERROR}
                                                        : std::vector<std::string>{});
            loader.destroy();
            EXPECT_EQ(loader.rawData, "");
        }
    }
    EXPECT_TRUE(logged("contains invalid JSON data.Possible causes for this error are:"));
}

TEST_F(StoryModelLoaderTest, AReadAheadOfAnotherAddressIsDroppedAndTheAddressAskedForIsRead) {
    put("first", {R"({"response": {"status": "ok", "name": "first"}})"});
    put("second", {R"({"response": {"status": "ok", "name": "second"}})"});
    StoryModelLoader::readAhead(url("first"));
    StoryModelLoader loader;
    EXPECT_EQ(read(loader, url("second")), 1);
    EXPECT_EQ(StoryModel::getInstance().storyName(), "second");
    EXPECT_EQ(hits("second"), 1);
    // The next read of the first address is a read of its own.
    StoryModelLoader again;
    EXPECT_EQ(read(again, url("first")), 1);
    EXPECT_EQ(StoryModel::getInstance().storyName(), "first");
}

TEST_F(StoryModelLoaderTest, ASavedManifestFillsTheModelLikeTheWebReply) {
    const std::string text = R"({"response": {"status": "ok", "name": "owl", "version": 3, "book": [{"id": "1", "assets": "p1.swf"}]}})";
    const runtime::File manifest(stories / "owl/storyManifest.json");
    manifest.write(text);
    StoryModelLoader loader;
    EXPECT_EQ(read(loader, manifest.url()), 1);
    EXPECT_EQ(loader.rawData, text);
    EXPECT_EQ(StoryModel::getInstance().version(), 3);
    // Stops the test on a wrong count, since the next line indexes the first section.
    ASSERT_EQ(StoryModel::getInstance().sections().size(), 1u);
    EXPECT_EQ(StoryModel::getInstance().sections()[0]->assetsLocation(), "owl/p1.swf");
}

TEST_F(StoryModelLoaderTest, ADestroyedLoaderIgnoresItsRead) {
    put("getStory", {R"({"response": {"status": "ok", "name": "owl"}})"});
    int calls = 0;
    StoryModelLoader loader;
    loader.getStoryModel(url("getStory"), [&] { ++calls; });
    // Destroyed before the loop has run, so the reply can come in only afterwards. The 200 ms
    // below give it time to do so, and neither the callback nor the model may notice it.
    loader.destroy();
    settle(200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(StoryModel::getInstance().storyName(), "");
    EXPECT_EQ(loader.rawData, "");
}

}  // namespace
