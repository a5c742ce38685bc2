/*
 * Exercises sound decoding, loading and playback on a manually clocked loop, so time moves when a
 * test steps the clock. Bytes and local files decode at once through the factory functions, while
 * load() starts a request whose answer is an event delivered by the loop. LoadWatch collects that
 * answer and tests run the loop until it has one, then look at the sound and its channels. The
 * last test replaces the shared mixer, so it has to put back both the environment and the mixer it
 * started with.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "SoundTestSupport.h"
#include "support/LogCapture.h"
#include "runtime/net/IOErrorEvent.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

using namespace runtime;
using soundtest::SoundTest;
using soundtest::wav;

namespace {

std::string fixture(const char* name) { return std::string(PIVVORA_TEST_DATA) + "/sound/" + name; }

// A file that cannot be opened yields an empty vector rather than an error, which is why the
// format test checks for empty bytes before decoding.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream iterators copy raw bytes without skipping whitespace, and binary mode prevents
    // newline translation.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Listens for a sound's answer.
struct LoadWatch {
    // Both listeners capture this, so the watch has to stay at one address and live until the
    // sound can no longer send events.
    explicit LoadWatch(Sound& s) {
        s.addEventListener(Event::COMPLETE, Listener::lambda([this](Event&) { complete = true; }));
        s.addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([this](Event& e) {
                               auto* io = e.as<IOErrorEvent>();
                               error = io->text();
                               kind = io->kind();
                               errorID = io->errorID();
                               failed = true;
                           }));
    }
    // Either outcome counts, so a wait on this ends on a failure too, and the test can then report
    // the error text instead of timing out.
    bool answered() const { return complete || failed; }
    bool complete = false;
    bool failed = false;
    std::string error;
    IOErrorKind kind = IOErrorKind::Network;
    int errorID = 0;
};

}  // namespace

TEST_F(SoundTest, EachFormatDecodesToItsLength) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        double length;
        double tolerance;
    };
    // The expected WAV lengths follow from the generator: 22050 Hz for 500 ms is 11025 mono
    // frames, and 11025 / 22050 is 0.5 seconds again. The compressed fixtures get a wider
    // tolerance.
    const Case cases[] = {
        {"wav 44.1 kHz stereo", wav(1000), 1000, 0},
        {"wav 22.05 kHz mono", wav(500, 22050, 1), 500, 0.1},
        // Encoders pad the ends of compressed frames a little.
        {"mp3", readAll(fixture("tone.mp3")), 1000, 60},
        {"ogg", readAll(fixture("tone.ogg")), 1000, 30},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        auto s = Sound::fromBytes(c.bytes);
        EXPECT_NEAR(s->length(), c.length, c.tolerance);
    }
    // Undecodable bytes, no bytes and a missing file throw straight from the factories, unlike
    // load(), which reports trouble through an event.
    EXPECT_THROW(Sound::fromBytes({'n', 'o', 'p', 'e'}), std::runtime_error);
    EXPECT_THROW(Sound::fromBytes({}), std::runtime_error);
    EXPECT_THROW(Sound::fromFile(fixture("missing.mp3")), std::runtime_error);
    EXPECT_NEAR(Sound::fromFile(fixture("tone.mp3"))->length(), 1000, 60);
}

TEST_F(SoundTest, LoadsAnswerOnTheLoop) {
    testsupport::TempFolder dir;
    auto spaced = (dir / "a b.wav").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything loads it. The vector behind data() lives equally long.
    std::ofstream(spaced, std::ios::binary).write(reinterpret_cast<const char*>(wav(300).data()), static_cast<std::streamsize>(wav(300).size()));
    auto notSound = (dir / "text.mp3").string();
    std::ofstream(notSound) << "not a sound at all";
    struct Case {
        std::string url;
        bool ok;
        double length;
        IOErrorKind kind = IOErrorKind::Network;
    };
    // The URL forms differ in how they spell the space: file URLs carry it as %20 and must be
    // decoded, while the plain path holds it literally. Local files that are missing, undecodable
    // or a folder fail with the default Network kind; a foreign file host or an unsupported scheme
    // is a BadRequest.
    const Case cases[] = {
        {fixture("tone.mp3"), true, 1000},
        {"file://" + fixture("tone.ogg"), true, 1000},
        {"file://" + (dir / "a%20b.wav").string(), true, 300},
        {"file://localhost" + (dir / "a%20b.wav").string(), true, 300},
        {spaced, true, 300},
        {fixture("missing.mp3"), false, 0},
        {notSound, false, 0},
        {dir.path().string(), false, 0},
        {"file://otherhost/x.mp3", false, 0, IOErrorKind::BadRequest},
        {"ftp://example.invalid/x.mp3", false, 0, IOErrorKind::BadRequest},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto s = Sound::create();
        LoadWatch watch(*s);
        s->load(c.url);
        // A URL that is bound to fail still counts as loading here, because even an immediate
        // refusal is announced from the loop.
        EXPECT_TRUE(s->isLoading());
        EXPECT_FALSE(watch.answered()) << "answers never come before the loop runs";
        ASSERT_TRUE(testsupport::runUntil(app, [&] { return watch.answered(); }));
        EXPECT_EQ(watch.complete, c.ok) << watch.error;
        EXPECT_FALSE(s->isLoading());
        // A failed load must leave the length at 0, and the 60 ms tolerance covers the padding of
        // the compressed fixtures.
        EXPECT_NEAR(s->length(), c.length, 60);
        if (!c.ok) {
            // The message has to name the URL as the caller wrote it, before any decoding of %20
            // or removal of the scheme.
            EXPECT_NE(watch.error.find(c.url), std::string::npos) << watch.error;
            EXPECT_EQ(watch.kind, c.kind);
            EXPECT_EQ(s->play(), nullptr);
        }
        // A sound takes one load in its life: a second call is refused after a success and after a
        // failure alike.
        EXPECT_THROW(s->load(c.url), std::logic_error);
    }
}

TEST_F(SoundTest, PlayingWhileLoadingStartsWhenTheDataArrives) {
    auto s = Sound::create();
    LoadWatch watch(*s);
    s->load(fixture("tone.mp3"));
    // Playing before the data is there still returns a channel, which waits at its start offset of
    // 250 ms.
    auto ch = s->play(250);
    ASSERT_TRUE(ch);
    app.step(500);  // time passes while the file loads
    // The 500 ms stepped during the load must not count, or the channel would stand at 750 and
    // skip the beginning of what was asked for.
    EXPECT_EQ(ch->position(), 250);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return watch.answered(); }));
    ASSERT_TRUE(watch.complete);
    EXPECT_TRUE(ch->isPlaying());
    app.step(100);
    // Waiting for the answer does not move the manual clock, so the position is the offset plus
    // the one step after it: 250 + 100 = 350.
    EXPECT_EQ(ch->position(), 350) << "its clock starts when it starts sounding";

    // A failed load ends the channels that waited for it.
    auto broken = Sound::create();
    LoadWatch brokenWatch(*broken);
    broken->load(fixture("missing.mp3"));
    auto waiting = broken->play();
    int completes = 0;
    countCompletes(*waiting, completes);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return brokenWatch.answered(); }));
    // The waiting channel ends with a single soundComplete event, so code that waits for the end
    // of a sound is not left hanging by a failed load.
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(waiting->isPlaying());
}

TEST_F(SoundTest, CloseDropsALoadInFlight) {
    auto s = Sound::create();
    LoadWatch watch(*s);
    s->load(fixture("tone.mp3"));
    auto ch = s->play();
    // Closing also stops the channel that was waiting for the data, at once and without a turn of
    // the loop.
    s->close();
    EXPECT_FALSE(ch->isPlaying());
    // A second sound loaded after it answers; the closed one never does.
    auto other = Sound::create();
    LoadWatch otherWatch(*other);
    other->load(fixture("tone.mp3"));
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return otherWatch.answered(); }));
    // A few more frames give a late answer of the closed sound the chance to turn up before the
    // test claims there is none.
    for (int i = 0; i < 5; ++i) app.runFrame();
    EXPECT_FALSE(watch.answered());
    EXPECT_FALSE(s->isLoaded());
}

TEST_F(SoundTest, HttpURLsLoadThroughTheNetwork) {
    testsupport::LocalHttpServer server;
    auto body = wav(200);
    server.server().Get("/good.wav", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(body.begin(), body.end()), "audio/wav");
    });
    server.server().Get("/bad.wav", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.start();
    auto good = Sound::create();
    auto bad = Sound::create();
    // Both requests are in flight together, so each watch must receive the answer of its own
    // sound.
    LoadWatch goodWatch(*good), badWatch(*bad);
    good->load(server.url("/good.wav"));
    bad->load(server.url("/bad.wav"));
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return goodWatch.answered() && badWatch.answered(); }));
    EXPECT_TRUE(goodWatch.complete) << goodWatch.error;
    EXPECT_EQ(good->length(), 200);
    EXPECT_TRUE(badWatch.failed);
    EXPECT_EQ(badWatch.kind, IOErrorKind::HttpStatus);
    // For an HTTP failure the error ID is the status code itself, here 404.
    EXPECT_EQ(badWatch.errorID, 404);
    EXPECT_NE(badWatch.error.find("/bad.wav"), std::string::npos);
}

TEST_F(SoundTest, WithoutAnAudioDeviceSoundsPlaySilentlyByTheClock) {
    // The mixer picks its output when it is made, so the old one has to go before the environment
    // names a driver that does not exist.
    SoundMixer::destroySingleton();
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::shared_ptr<SoundChannel> ch;
    std::vector<std::string> lines;
    {
        testsupport::LogCapture log;
        // The first play makes the new mixer and logs the missing device; the second shares that
        // mixer and must add no further line.
        ch = second()->play();
        second()->play();
        lines = log.lines();
    }
    // An unset variable is different from an empty one, so it is removed again if it was not there
    // before.
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(SoundMixer::getInstance().output(), SoundMixer::Output::Silent);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[ SoundMixer ] no audio device"), std::string::npos);
    int completes = 0;
    countCompletes(*ch, completes);
    // The silent channel follows the manual clock: 600 ms puts it at position 600, and another 400
    // reaches the 1000 ms length and completes it.
    app.step(600);
    EXPECT_EQ(ch->position(), 600);
    app.step(400);
    EXPECT_EQ(completes, 1);
    // A new mixer tries the device the environment names again.
    SoundMixer::destroySingleton();
    // A device is expected just when the surrounding run chose SDL's dummy driver, since any other
    // setting depends on the machine.
    if (saved == "dummy") EXPECT_EQ(SoundMixer::getInstance().output(), SoundMixer::Output::Device);
}
