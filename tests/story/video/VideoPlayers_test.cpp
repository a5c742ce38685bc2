/*
 * Exercises film playback from the stream core up to the player, its controls and the native
 * bridge. Reports enter at the bottom, either from a real stream or by calling the core's handlers
 * directly. The core turns them into its own events, and the player, controls or native player
 * turn those into story events on the central bus. The fixture records both levels, in core and
 * bus, and drives time with a manual clock. Tests that need a decoder or a server poll with
 * runUntil; the others feed made-up metadata and statuses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/ext/StatusEvent.h"
#include "story/StoryTestSupport.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoCoreEvent.h"
#include "story/loading/RemoteFilePolicy.h"
#include "support/LocalHttpServer.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/utils/DurationUtil.h"
#include "story/view/video/ConnectionType.h"
#include "story/view/video/NativeVideoBridge.h"
#include "story/view/video/NativeVideoPlayer.h"
#include "story/view/video/PVEVideoPlayer.h"
#include "runtime/text/TextField.h"
#include "story/view/video/ControlBar.h"
#include "story/view/video/TimeConversion.h"
#include "story/view/video/VideoConnectionInfo.h"
#include "story/view/video/VideoControlsView.h"
#include "story/view/video/VideoCore.h"

using namespace story;
using runtime::Event;
using runtime::Listener;

namespace {

// A real clip of about three seconds, for tests that need an actual stream.
const std::string CLIP = "file://" + std::string(PIVVORA_TEST_DATA) + "/video/clip-3s.mp4";

// A loop on a hand-stepped clock with a stage, fresh engine singletons and a
// record of the events the story bus and the core send.
class VideoTest : public storytest::StoryTest {
protected:
    // With a manual clock, timers in the code under test move on only when a test steps the
    // application.
    VideoTest() : app({}, std::make_unique<runtime::ManualClock>()) {}
    void SetUp() override {
        StoryTest::SetUp();
        // The story area is fixed before a test creates a player, because the fitted picture size
        // depends on it.
        AppDimensions::getInstance().setDevice(1024, 768, "large");
        for (const char* type : {StoryEvent::STREAM_ERROR, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO,
                                 StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STORY_RENDER, StoryEvent::SERVICE_ERROR}) {
            CentralEventDispatcher::getInstance().addEventListener(
                type, Listener::function(this, type, [this](Event& e) { bus.push_back(e.type()); }));
        }
    }
    // Players are singletons and tests hand them bridges that live on the stack, so the bridge is
    // taken away first. The bus listeners capture this fixture and have to go before it does.
    void TearDown() override {
        NativeVideoPlayer::setBridge(nullptr);
        CentralEventDispatcher::getInstance().removeEventListenersOf(this);
        StoryTest::TearDown();
    }
    // Adds to core in order of arrival, so a test can compare the whole sequence and not just
    // whether an event came.
    void listen(runtime::EventDispatcher& target, std::vector<std::string> types) {
        for (const auto& type : types)
            target.addEventListener(type, Listener::function(this, type, [this](Event& e) { core.push_back(e.type()); }));
    }
    // Waits for work that other threads may be doing. The limit of ten seconds is measured on the
    // real clock, so a stream that never answers ends in false instead of a hang; callers wrap the
    // call in ASSERT_TRUE.
    bool runUntil(const std::function<bool()>& pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // The sleep gives loading and decoding real time, while the step moves the manual
            // clock by 10 ms. Manual time can therefore run up to five times as fast as real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            app.step(10);
        }
        return true;
    }
    int count(const std::vector<std::string>& list, const std::string& type) const {
        return static_cast<int>(std::count(list.begin(), list.end(), type));
    }

    runtime::Application app;
    // The story events from the central bus and the events of the targets passed to listen().
    std::vector<std::string> bus, core;
};

}  // namespace

// Seconds are cut, not rounded, so 125.7 gives "02:05". The width is the least number of minute
// digits: 61 s gives "01:01" at 2 and "1:01" at 1, and 6000 s still shows its three digits.
TEST(TimeConversion, TextsOfTimes) {
    struct Case {
        double seconds;
        int width;
        const char* text;
    };
    for (const Case& c : {Case{0, 2, "00:00"}, Case{59.9, 2, "00:59"}, Case{61, 2, "01:01"}, Case{125.7, 2, "02:05"},
                          Case{600, 2, "10:00"}, Case{6000, 2, "100:00"}, Case{61, 1, "1:01"}, Case{5, 1, "0:05"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeConversion::convertToMinutesColonSeconds(c.seconds, c.width), c.text);
    }
    // Two minutes and five seconds make 125 s, or 125000 ms. The colon format needs two digits on
    // both sides; "2:05" and "10:3" read as 0.
    EXPECT_EQ(TimeConversion::convertToMilliseconds("02:05"), 125000u);
    EXPECT_EQ(TimeConversion::convertToMilliseconds("2:05"), 0u);
    // The part after the dot is a count of milliseconds, not a decimal fraction: "2.5" is 2 s plus
    // 5 ms. A part that is no number counts as 0, so "x.5" leaves 5.
    EXPECT_EQ(TimeConversion::convertToMilliseconds("2.5", TimeConversion::SECONDS_DOT_MILLISECONDS), 2005u);
    EXPECT_EQ(TimeConversion::convertToMilliseconds("7", TimeConversion::SECONDS_DOT_MILLISECONDS), 7000u);
    EXPECT_EQ(TimeConversion::convertToMilliseconds("x.5", TimeConversion::SECONDS_DOT_MILLISECONDS), 5u);
    EXPECT_EQ(TimeConversion::convertToMilliseconds("02:05", "other"), 0u);
    EXPECT_EQ(TimeConversion::convertToSeconds("10:30"), 630u);
    EXPECT_EQ(TimeConversion::convertToSeconds("10:3"), 0u);
}

// A web address is taken as progressive without being told. A file address needs the type stated,
// otherwise path and type both stay empty, which is why the tests below pass PROGRESSIVE along
// with their file locations.
TEST(VideoConnectionInfo, KindFollowsTheLocationWithoutAType) {
    VideoConnectionInfo web("https://cdn.example/a/film.mp4");
    EXPECT_EQ(web.connectionType(), ConnectionType::PROGRESSIVE);
    EXPECT_EQ(web.path(), "https://cdn.example/a/film.mp4");
    VideoConnectionInfo given("file:///x/film.mp4", ConnectionType::PROGRESSIVE);
    EXPECT_EQ(given.path(), "file:///x/film.mp4");
    EXPECT_EQ(given.connectionType(), ConnectionType::PROGRESSIVE);
    VideoConnectionInfo other("file:///x/film.mp4");
    EXPECT_EQ(other.path(), "");
    EXPECT_EQ(other.connectionType(), "");
}

TEST_F(VideoTest, CoreMapsStreamStatusesToItsEvents) {
    VideoCore video(300, 400, 0.1);
    listen(video, {VideoCoreEvent::PLAY_STARTED, VideoCoreEvent::BUFFER_IS_FULL, VideoCoreEvent::PLAY_COMPLETE,
                   VideoCoreEvent::SEEK, VideoCoreEvent::STOPPED, VideoCoreEvent::METADATA});
    video.load(VideoConnectionInfo(CLIP, ConnectionType::PROGRESSIVE));
    // Loading may already have sent events of its own; clearing them leaves just what the table's
    // statuses cause.
    core.clear();
    struct Case {
        const char* code;
        std::vector<std::string> events;
        int streamErrors;
    };
    // The same status appears twice on purpose: the first full buffer also announces the start of
    // play, the second does not. Both kinds of broken file go to the story bus and send no core
    // event, and the last two statuses cause nothing.
    const std::vector<Case> cases = {
        {"NetStream.Buffer.Full", {VideoCoreEvent::PLAY_STARTED, VideoCoreEvent::BUFFER_IS_FULL}, 0},
        {"NetStream.Buffer.Full", {VideoCoreEvent::BUFFER_IS_FULL}, 0},
        {"NetStream.Play.Stop", {VideoCoreEvent::PLAY_COMPLETE}, 0},
        {"NetStream.Seek.Notify", {VideoCoreEvent::SEEK}, 0},
        {"NetStream.Play.StreamNotFound", {}, 1},
        {"NetStream.Play.FileStructureInvalid", {}, 1},
        {"NetStream.Play.Start", {}, 0},
        {"NetStream.Pause.Notify", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        core.clear();
        bus.clear();
        video.onNetStatus({{"code", c.code}, {"level", "status"}});
        EXPECT_EQ(core, c.events);
        EXPECT_EQ(count(bus, StoryEvent::STREAM_ERROR), c.streamErrors);
    }
    core.clear();
    // The completion can come as a play status as well as through "NetStream.Play.Stop", and both
    // lead to the same core event.
    video.onPlayStatus({{"code", "NetStream.Play.Complete"}});
    video.onMetaData({{"duration", 12.5}, {"width", 640}, {"height", 360}});
    EXPECT_EQ(core, (std::vector<std::string>{VideoCoreEvent::PLAY_COMPLETE, VideoCoreEvent::METADATA}));
    EXPECT_EQ(video.duration(), 12.5);
    video.stop();
    video.stop();
    EXPECT_EQ(count(core, VideoCoreEvent::STOPPED), 1) << "stop without a stream sends nothing";
    EXPECT_EQ(video.duration(), 12.5) << "the duration outlives the stream until new metadata";
    // Without a stream the position reads 0 but the buffer length reads -1, so the latter can be
    // told from an empty buffer.
    EXPECT_EQ(video.time(), 0);
    EXPECT_EQ(video.bufferLength(), -1);
}

TEST_F(VideoTest, CoreSeeksToTheNearestWholeSecondAndChecksVolume) {
    VideoCore video(300, 400, 0.1);
    EXPECT_EQ(video.buffer(), 0) << "0.1 s reads as 0";
    // A volume above the range is refused with an exception rather than clamped.
    EXPECT_THROW(video.setVolume(1.5), std::runtime_error);
    EXPECT_NO_THROW(video.setVolume(0.5));
    listen(video, {VideoCoreEvent::SEEK, VideoCoreEvent::BUFFER_IS_FULL});
    video.load(VideoConnectionInfo(CLIP, ConnectionType::PROGRESSIVE));
    // Seeking needs a stream that is already playing, and a full buffer is the sign of that.
    ASSERT_TRUE(runUntil([&] { return count(core, VideoCoreEvent::BUFFER_IS_FULL) > 0; }));
    // Pausing holds the position below half a second. It then rounds to second 0, as does the
    // request for 0.4, so no seek starts.
    video.pause();
    ASSERT_LT(video.time(), 0.5);
    video.seek(0.4);
    EXPECT_FALSE(video.isSeeking()) << "0.4 rounds to the second already playing";
    video.seek(1.5);
    EXPECT_TRUE(video.isSeeking());
    // The seek event arrives while isSeeking() can still be true. Code that waits for the picture
    // has to watch the flag, not the event.
    ASSERT_TRUE(runUntil([&] { return count(core, VideoCoreEvent::SEEK) > 0; }));
    EXPECT_DOUBLE_EQ(video.time(), 2.0) << "halves go up";
    ASSERT_TRUE(runUntil([&] { return !video.isSeeking(); })) << "the next buffer-full report ends the seek";
    // The earlier seek event would otherwise satisfy the next wait at once.
    core.clear();
    video.seek(9);  // past the end: the stream offers its last whole second
    ASSERT_TRUE(runUntil([&] { return count(core, VideoCoreEvent::SEEK) > 0; }));
    EXPECT_DOUBLE_EQ(video.time(), 3.0);
    video.stop();
}

// Loading a missing file neither throws nor reports through a return value; the failure arrives on
// the story bus, and just once.
TEST_F(VideoTest, AMissingFileIsAStreamError) {
    VideoCore video(300, 400, 0.1);
    video.load(VideoConnectionInfo("file:///no/such/film.mp4", ConnectionType::PROGRESSIVE));
    ASSERT_TRUE(runUntil([&] { return count(bus, StoryEvent::STREAM_ERROR) > 0; }));
    EXPECT_EQ(count(bus, StoryEvent::STREAM_ERROR), 1);
}

TEST_F(VideoTest, CorePlaysAFilmFromAnHttpsAddressAndTrustsTheServiceAuthority) {
    // The film is read before the server is made, so it outlives the handler that refers to it.
    std::ifstream in(std::string(PIVVORA_TEST_DATA) + "/video/clip-3s.mp4", std::ios::binary);
    const std::string film{std::istreambuf_iterator<char>(in), {}};
    testsupport::LocalHttpServer tls(testsupport::LocalHttpServer::Tls::SelfSigned);
    tls.server().Get("/sea/film.mp4", [&](const httplib::Request&, httplib::Response& res) { res.set_content(film, "video/mp4"); });
    tls.start();
    // The server signs its own certificate, so the client accepts it only because the setting
    // names that file as an authority. Other settings read as empty.
    RemoteFilePolicy::setSettingSource([&](const std::string& key) {
        return key == RemoteFilePolicy::CA_FILE_SETTING ? tls.certificateFile() : std::string();
    });
    struct Case {
        const char* name;
        std::string location;
        int completions, streamErrors;
    };
    const std::vector<Case> cases = {
        {"streamed", tls.url("/sea/film.mp4"), 1, 0},
        {"not on the server", tls.url("/sea/none.mp4"), 0, 1},
        // Plain http is refused unless downloads allow it.
        {"plain http", "http://127.0.0.1:" + std::to_string(tls.port()) + "/sea/film.mp4", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core.clear();
        bus.clear();
        VideoCore video(300, 400, 0.1);
        listen(video, {VideoCoreEvent::PLAY_COMPLETE, VideoCoreEvent::METADATA});
        video.load(VideoConnectionInfo(c.location, ConnectionType::PROGRESSIVE));
        // A failure also ends the wait, so a case that goes wrong does not run into the time
        // limit.
        ASSERT_TRUE(runUntil([&] { return count(core, VideoCoreEvent::PLAY_COMPLETE) > 0 || !bus.empty(); }));
        // One more step lets a late or repeated event arrive before the counts are checked.
        app.step(100);
        // The stop status and the completion status both become this event, so it may arrive more
        // than once; the test asks whether it came.
        EXPECT_EQ(count(core, VideoCoreEvent::PLAY_COMPLETE) > 0 ? 1 : 0, c.completions);
        EXPECT_EQ(count(bus, StoryEvent::STREAM_ERROR), c.streamErrors);
        if (c.completions) EXPECT_NEAR(video.duration(), 3.0, 0.05);
    }
    // The setting source refers to tls, so it is removed before the server goes out of scope.
    RemoteFilePolicy::setSettingSource(nullptr);
}

// The picture takes the smaller of the two scales and is centred in what remains. For 1280x720 in
// 1024x768 the scales are 0.8 and about 1.07; 0.8 gives 1024x576, and the spare 192 rows put y at
// 96. In the second case height is the limit: 1.875 gives 1200x900 with x at 200.
TEST_F(VideoTest, PlayerFitsThePictureToTheStoryArea) {
    struct Case {
        int areaW, areaH;
        double fileW, fileH;
        int w, h, x, y;
    };
    for (const Case& c : {Case{1024, 768, 1280, 720, 1024, 576, 0, 96}, Case{1600, 900, 640, 480, 1200, 900, 200, 0},
                          Case{1600, 900, 1600, 900, 1600, 900, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.fileW) + "x" + std::to_string(c.fileH));
        testsupport::AttachedSince freshPlayer;
        AppDimensions::getInstance().setDevice(c.areaW, c.areaH, "large");
        const auto& player = PVEVideoPlayer::getInstance();
        // The file need not exist: the test hands in the metadata itself and steps no frame.
        player->play("file:///no/such/film.mp4");
        player->core()->onMetaData({{"duration", 10.0}, {"width", c.fileW}, {"height", c.fileH}});
        EXPECT_EQ(player->videoWidth(), c.w);
        EXPECT_EQ(player->videoHeight(), c.h);
        EXPECT_EQ(player->videoX(), c.x);
        EXPECT_EQ(player->videoY(), c.y);
        EXPECT_TRUE(player->getIsPlaying());
        EXPECT_FALSE(player->hasDarkScreen()) << "the surface in the display list needs no dark screen";
        // A second metadata report for the same play changes nothing.
        player->core()->onMetaData({{"duration", 10.0}, {"width", 100}, {"height", 100}});
        EXPECT_EQ(player->videoWidth(), c.w);
    }
}

// A completion counts when the position and the duration, taken in seconds, agree. Play() opens
// the window for that, and the first completion after the metadata closes it whether it agrees or
// not.
TEST_F(VideoTest, OnlyTheFirstCompletionWhoseSecondsAgreeEndsTheVideo) {
    const auto& player = PVEVideoPlayer::getInstance();
    player->play("file:///no/such/film.mp4");
    bus.clear();
    player->core()->onPlayStatus({{"code", "NetStream.Play.Complete"}});
    EXPECT_EQ(count(bus, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO), 0) << "before the metadata";
    // Without a stream the position is 0: a film under a second agrees, a longer one does not.
    player->core()->onMetaData({{"duration", 0.6}, {"width", 64}, {"height", 48}});
    player->core()->onPlayStatus({{"code", "NetStream.Play.Complete"}});
    // The repeated report has to be ignored, or the screen after the video would be shown twice.
    player->core()->onPlayStatus({{"code", "NetStream.Play.Complete"}});
    EXPECT_EQ(count(bus, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO), 1);
    EXPECT_FALSE(player->getIsPlaying());

    player->play("file:///no/such/film.mp4");
    player->core()->onMetaData({{"duration", 12.0}, {"width", 64}, {"height", 48}});
    bus.clear();
    // The position is 0 against a duration of 12, so this report is turned down. The 0.6 s
    // metadata that follows would agree, yet the window is already closed.
    player->core()->onPlayStatus({{"code", "NetStream.Play.Complete"}});
    player->core()->onMetaData({{"duration", 0.6}, {"width", 64}, {"height", 48}});
    player->core()->onPlayStatus({{"code", "NetStream.Play.Complete"}});
    EXPECT_EQ(count(bus, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO), 0) << "a disagreeing report closes the window";

    // Clearing ends playback but keeps the player instance for the next film.
    player->clear();
    EXPECT_FALSE(player->getIsPlaying());
    EXPECT_TRUE(PVEVideoPlayer::instantiated());
}

TEST_F(VideoTest, CloseReturnsToTheTitleWithFromStory) {
    const auto& player = PVEVideoPlayer::getInstance();
    player->play("file:///no/such/film.mp4");
    player->core()->onMetaData({{"duration", 10.0}, {"width", 64}, {"height", 48}});
    bus.clear();
    player->controls()->onCloseClick(nullptr, false);
    // Comparing the whole list shows that closing sends this one story event and, for instance, no
    // screen after the video.
    EXPECT_EQ(bus, std::vector<std::string>{StoryEvent::RETURN_TO_TITLE_SCREEN});
    EXPECT_FALSE(player->controls()->isPlaying());
}

namespace {
// A core whose position and duration the test sets.
class StillCore : public VideoCore {
public:
    // The overrides below replace the stream's values, so percentages can be checked exactly
    // without loading a film.
    StillCore() : VideoCore(300, 400, 0.1) {}
    double time() const override { return at; }
    double duration() const override { return length; }
    double at = 0, length = 0;
};
}  // namespace

// Percent is position over duration: 8 of 200 s is 4, and 50 of 200 s is 25. The steps also go
// backwards, from 120 s to 40 s, so the display must follow the position down as well as up.
TEST_F(VideoTest, ControlsReportPercentsAndScrubToAPoint) {
    auto video = std::make_shared<StillCore>();
    auto controls = std::make_shared<VideoControlsView>(video);
    controls->build();
    app.stage()->addChild(controls);
    video->length = 200;
    // The total time text is filled from the metadata event: 200 s is 3 minutes and 20 seconds.
    video->onMetaData({{"duration", 200.0}, {"width", 64}, {"height", 48}});
    EXPECT_EQ(controls->totalTimeText()->text(), "03:20");
    controls->startPlay();
    EXPECT_TRUE(controls->progressTimerRunning());
    struct Step {
        double at;
        int percent;
    };
    for (const Step& s : {Step{8, 4}, Step{10, 5}, Step{12, 6}, Step{20, 10}, Step{120, 60}, Step{40, 20}, Step{50, 25}}) {
        video->at = s.at;
        controls->onProgressTick();
        EXPECT_EQ(controls->percentComplete(), s.percent);
    }
    EXPECT_EQ(controls->currentTimeText()->text(), "00:50");
    // A seek at 30 % of the bar from its origin goes to 60 s of a 200 s film.
    auto* bar = controls->controlBar();
    ASSERT_NE(bar, nullptr);
    const int width = controls->controlBarWidth();
    ASSERT_GT(width, 100);
    // seekAt() takes stage coordinates, so the point at 30 % of the bar is converted from the
    // bar's own space first.
    const auto at = bar->localToGlobal({width * 0.3, 0});
    video->at = 0;
    controls->seekAt(at.x, at.y);
    EXPECT_TRUE(bar->videoObjIsSeeking);
    const double frozen = video->at;
    // 70 s would show as 35 percent. Keeping 25 stops the bar from jumping back to the old
    // position before a seek has landed.
    video->at = 70;
    controls->onProgressTick();
    EXPECT_EQ(controls->percentComplete(), 25) << "the tick holds still while a seek is under way";
    (void)frozen;
    // With no stream the core reports no seek; the hold ends by itself 0.2 s later.
    app.step(250);
    EXPECT_FALSE(bar->videoObjIsSeeking);
    controls->stopPlay();
    EXPECT_FALSE(controls->progressTimerRunning());
    controls->destroy();
}

namespace {
// A native side that records calls and lets the test send reports.
class FakeBridge : public NativeVideoBridge {
public:
    bool nativeSupported() const override { return true; }
    std::shared_ptr<runtime::EventDispatcher> statusSource() const override { return source; }
    void initNative() override { ++inits; }
    void playNativeVideo(bool saved, const std::vector<std::string>& which, bool bundled) override {
        played.push_back({saved, which, bundled});
    }
    struct Call {
        bool saved;
        std::vector<std::string> which;
        bool bundled;
    };
    // The player listens on this dispatcher, so reports sent through it take the same way as those
    // of a real native side.
    std::shared_ptr<runtime::EventDispatcher> source = std::make_shared<runtime::EventDispatcher>();
    int inits = 0;
    std::vector<Call> played;
    // The word that matters travels in the level, not the code. Mind the order: report() takes the
    // level first, while the event takes the code first.
    void report(const std::string& level, const std::string& code = "STATUS") {
        runtime::StatusEvent e(code, level);
        source->dispatchEvent(e);
    }
};
}  // namespace

TEST_F(VideoTest, NativePlayerTurnsReportsIntoStoryEvents) {
    // The constructor refuses a plain call, so the instance has to come from getInstance().
    EXPECT_THROW(NativeVideoPlayer(nullptr), std::runtime_error);
    FakeBridge bridge;
    // Set before the first getInstance(), since the player initialises the bridge it finds, and
    // does so once.
    NativeVideoPlayer::setBridge(&bridge);
    const auto& native = NativeVideoPlayer::getInstance();
    EXPECT_TRUE(native->isSupported());
    EXPECT_EQ(bridge.inits, 1);
    std::vector<nlohmann::ordered_json> returns;
    // Listens on the player itself, not on the bus. The two are checked separately because
    // suppression silences the one and not the other.
    native->addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::function(this, "own", [&](Event& e) {
        returns.push_back(static_cast<StoryEvent&>(e).infoObj);
    }));
    // The flag is set beforehand and handed to the bridge with the next startVideo().
    native->setVideoIsBundled(true);
    native->startVideo(false, {"sea-song", "/cache/stories", "https://x/a/", "sea-song.mp4"});
    ASSERT_EQ(bridge.played.size(), 1u);
    EXPECT_TRUE(bridge.played[0].bundled);
    EXPECT_EQ(count(bus, StoryEvent::STORY_RENDER), 1);

    bridge.report("saved", "LOGGING");
    EXPECT_FALSE(native->videoWasSaved()) << "a log line changes nothing";
    bridge.report("saved");
    EXPECT_TRUE(native->videoWasSaved());
    bridge.report("video_pause");
    EXPECT_TRUE(native->paused());
    bridge.report("video_play");
    EXPECT_FALSE(native->paused());

    bus.clear();
    bridge.report("ended");
    // The end is not passed on at once; the notice follows on a timer of two seconds, which the
    // step of 2100 ms lets run out.
    EXPECT_EQ(count(bus, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO), 0);
    app.step(2100);
    EXPECT_EQ(count(bus, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO), 1) << "2 s after the end";

    bus.clear();
    bridge.report("closed");
    EXPECT_EQ(count(bus, StoryEvent::RETURN_TO_TITLE_SCREEN), 1);
    ASSERT_EQ(returns.size(), 1u);
    // The fallback is the opposite of the expected value, so a missing field fails the check too.
    // The same holds for the promotion below.
    EXPECT_EQ(returns[0].value("fromStory", false), true);

    // A promotion: the story notices are held back, the player still answers.
    native->suppressStoryContextEvents(true);
    bus.clear();
    returns.clear();
    bridge.report("ended");
    app.step(2100);
    // With suppression on, the end of the film no longer leads to the next story screen. Listeners
    // on the player get a return to the title instead, marked as not coming from the story.
    EXPECT_EQ(count(bus, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO), 0);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(returns[0].value("fromStory", true), false);
    // A lost connection still reaches the bus under suppression, first the return to the title and
    // then the service error.
    bridge.report("connection_error");
    EXPECT_EQ(bus, (std::vector<std::string>{StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::SERVICE_ERROR}));
    // The player outlives this test, while its listener refers to the local list returns, so the
    // listener is removed here.
    native->removeEventListenersOf(this);
}

// One tap starts a full cycle: the controls count as visible at once, the bar is checked after 400
// ms of manual time, and the hide timer then takes them away without a second tap.
TEST_F(VideoTest, ATapOnTheFilmShowsTheControlsAndHidesThemAgain) {
    auto video = std::make_shared<StillCore>();
    auto controls = std::make_shared<VideoControlsView>(video);
    controls->build();
    app.stage()->addChild(controls);
    controls->startPlay();
    // The hit area is a separate object that receives the taps; ASSERT guards the dispatch through
    // it below.
    ASSERT_TRUE(controls->hitArea());
    runtime::MouseEvent down(runtime::MouseEvent::MOUSE_DOWN);
    controls->hitArea()->dispatchEvent(down);
    EXPECT_TRUE(controls->controlsAreVisible());
    app.step(400);
    EXPECT_TRUE(controls->progressBar()->visible());
    EXPECT_TRUE(controls->hideTimerRunning());
    app.step(5000);
    EXPECT_FALSE(controls->controlsAreVisible()) << "hidden 5 s later";
    controls->destroy();
}

// A stream error reaches the player through the story bus, and it answers by itself: it stops,
// lets go of the stream and asks for the title page once, so the reader is not left on an empty
// screen.
TEST_F(VideoTest, AFilmThatCannotPlayLeavesThePlayerForTheTitlePage) {
    const auto& player = PVEVideoPlayer::getInstance();
    player->play("file:///no/such/film.mp4");
    ASSERT_TRUE(runUntil([&] { return count(bus, StoryEvent::STREAM_ERROR) > 0; }));
    EXPECT_EQ(count(bus, StoryEvent::RETURN_TO_TITLE_SCREEN), 1);
    EXPECT_FALSE(player->getIsPlaying());
    EXPECT_FALSE(player->core()->stream());
}
