/*
 * Plays a short film through NetStream from whole, broken, still growing and streamed files, and
 * checks the status reports, positions and picture counts that come out. Decoding runs on a thread
 * of its own in real time, while playback follows a manual clock that the fixture steps. Tests
 * therefore start an action and then run the loop until a report or picture appears. Reports
 * collect in shared lists, which a test clears before it waits for the same report again. The last
 * tests stream over https from a local server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/video/NetStatusEvent.h"
#include "runtime/video/NetStream.h"
#include "support/LocalHttpServer.h"

using namespace runtime;
using testsupport::LocalHttpServer;
namespace fs = std::filesystem;

namespace {

// 3 s at 24 pictures a second make the 72 pictures that complete playbacks are checked against.
const std::string CLIP = std::string(PIVVORA_TEST_DATA) + "/video/clip-3s.mp4";  // 3 s, 64 x 48, 24 fps, sound

// A file that cannot be opened gives an empty vector and no error.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A loop on a hand-stepped clock (so the film plays silent, by that clock)
// and one stream whose reports are written down.
class NetStreamTest : public ::testing::Test {
protected:
    // The folder name holds the process id and the test's name, so test processes running side by
    // side do not touch each other's files.
    NetStreamTest() : app({}, std::make_unique<ManualClock>()) {
        dir = fs::temp_directory_path() / ("netstream-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        stream = std::make_shared<NetStream>();
        // Status events go into codes in order of arrival, and last keeps the details of the
        // newest. Completion does not come this way: it reaches the client's onPlayStatus and is
        // kept in playStatus.
        stream->addEventListener(NetStatusEvent::NET_STATUS, Listener::lambda([this](Event& e) {
            codes.push_back(static_cast<NetStatusEvent&>(e).code());
            last = static_cast<NetStatusEvent&>(e).info;
        }));
        NetStream::Client client;
        client.onMetaData = [this](const nlohmann::ordered_json& info) { metadata = info; };
        client.onPlayStatus = [this](const nlohmann::ordered_json& info) { playStatus.push_back(info.value("code", "")); };
        stream->setClient(client);
    }
    ~NetStreamTest() override {
        // The test lets go of the stream before the folder is deleted, since a stream may still
        // have one of its files open.
        stream.reset();
        fs::remove_all(dir);
    }

    std::string write(const std::string& name, const std::vector<char>& bytes) {
        const auto path = (dir / name).string();
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before its path is handed out.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Looks through everything since codes was last cleared, so an old report satisfies it too.
    bool saw(const std::string& code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    // Steps the loop by `ms` until pred holds, giving the decoding thread real
    // time between steps; false after 10 s of real time.
    bool runUntil(const std::function<bool()>& pred, double ms = 1000.0 / 48) {
        // The limit is real time because the manual clock may stand still while the loop waits for
        // the decoder.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int idle = 0;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // The clock waits for the decoding thread, which is not timed here,
            // unless nothing is decoded ahead for a while (the end, a growing file).
            const bool ahead = stream->bufferLength() > 0;
            idle = ahead ? 0 : idle + 1;
            // A step of 0 still runs the loop, so reports get through while film time stands
            // still. After more than 50 rounds with nothing buffered, at least 100 ms, time moves
            // anyway; otherwise a film at its end would not finish. The default step is half a
            // picture's duration at 24 fps.
            app.step(ahead || idle > 50 ? ms : 0);
        }
        return true;
    }

    Application app;
    fs::path dir;
    // Declared after app and so destroyed before it.
    std::shared_ptr<NetStream> stream;
    std::vector<std::string> codes;
    std::vector<std::string> playStatus;
    nlohmann::ordered_json last, metadata;
};

}  // namespace

TEST_F(NetStreamTest, PlaysEveryFrameToTheEndAndStaysOnTheLast) {
    stream->play(CLIP);
    ASSERT_TRUE(runUntil([&] { return !playStatus.empty(); }));
    EXPECT_NEAR(metadata.value("duration", 0.0), 3.0, 0.05);
    EXPECT_EQ(metadata.value("width", 0), 64);
    EXPECT_EQ(metadata.value("height", 0), 48);
    ASSERT_GE(codes.size(), 3u);
    // Start has to come before Buffer.Full, and Stop has to be the last report of all.
    EXPECT_EQ(codes[0], "NetStream.Play.Start");
    EXPECT_EQ(codes[1], "NetStream.Buffer.Full");
    EXPECT_EQ(codes.back(), "NetStream.Play.Stop");
    EXPECT_EQ(playStatus, std::vector<std::string>{"NetStream.Play.Complete"});
    EXPECT_EQ(stream->stats().framesShown, 72u);
    EXPECT_EQ(stream->stats().framesDropped, 0u);
    // Steps of 1/48 s bound how late a picture can be noticed; the extra 1e-6 allows for rounding.
    EXPECT_LE(stream->stats().worstLag, 1.0 / 48 + 1e-6) << "each picture within half a frame of its time";
    // The whole seconds of position and duration agree at the end.
    EXPECT_EQ(int(stream->time()), int(stream->duration()));
    ASSERT_TRUE(stream->currentFrame());
    const auto shown = stream->frameSerial();
    // The picture shown is the decoder's own, held, not copied: it stays whole.
    const VideoFrame& last = *stream->currentFrame();
    ASSERT_NE(last.yPlane(), nullptr);
    ASSERT_GE(last.yPitch, last.width);
    // Copies one row of width bytes, leaving out any padding up to yPitch, to compare after half a
    // second more has been run.
    const std::vector<std::uint8_t> row(last.yPlane(), last.yPlane() + last.width);
    app.step(500);
    EXPECT_EQ(stream->frameSerial(), shown) << "the stream stays open on its last picture";
    EXPECT_EQ(std::vector<std::uint8_t>(stream->currentFrame()->yPlane(), stream->currentFrame()->yPlane() + last.width), row);
    EXPECT_GT(stream->bytesTotal(), 0);
    EXPECT_EQ(stream->bytesLoaded(), stream->bytesTotal());
}

TEST_F(NetStreamTest, FilesThatCannotPlayReportAnErrorAndNeverHang) {
    const auto whole = bytesOf(CLIP);
    // Makes sure the clip was found and read; the cut at 300 bytes below depends on it.
    ASSERT_GT(whole.size(), 1000u);
    struct Case {
        const char* name;
        std::string path;
        const char* code;
    };
    // What cannot be opened as a file, a folder included, counts as not found. What opens but
    // holds no readable film counts as an invalid structure.
    const std::vector<Case> cases = {
        {"missing", (dir / "nothing-here.mp4").string(), "NetStream.Play.StreamNotFound"},
        {"empty", write("empty.mp4", {}), "NetStream.Play.FileStructureInvalid"},
        {"not a video", write("text.mp4", std::vector<char>(4000, 'x')), "NetStream.Play.FileStructureInvalid"},
        {"cut in its header", write("head.mp4", std::vector<char>(whole.begin(), whole.begin() + 300)),
         "NetStream.Play.FileStructureInvalid"},
        {"a folder", dir.string(), "NetStream.Play.StreamNotFound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        stream->play(c.path);
        ASSERT_TRUE(runUntil([&] { return !codes.empty(); }));
        EXPECT_EQ(codes.front(), c.code);
        EXPECT_EQ(last.value("level", ""), "error");
        app.step(100);
        // The step gives late reports a chance to arrive: one failure has to make exactly one
        // report.
        EXPECT_EQ(codes.size(), 1u) << "nothing follows the error";
        // With no film open these calls have to do nothing, and no picture may appear.
        stream->seek(1);
        stream->pause();
        stream->resume();
        EXPECT_FALSE(stream->currentFrame());
    }
}

TEST_F(NetStreamTest, AFileCutShortOrDamagedPlaysWhatItCanAndStops) {
    const auto whole = bytesOf(CLIP);
    auto damaged = whole;
    // Noise over a stretch of the pictures and sounds, past the header.
    for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 2000 && i < whole.size(); ++i)
        damaged[i] = static_cast<char>((i * 7919) & 0xff);
    struct Case {
        const char* name;
        std::vector<char> bytes;
        // A range, because how much survives depends on the decoder. Half a file has to lose at
        // least one of the 72 pictures, while a damaged one may still show them all.
        unsigned fewestShown, mostShown;
    };
    const std::vector<Case> cases = {
        {"cut at half", std::vector<char>(whole.begin(), whole.begin() + long(whole.size() / 2)), 10, 71},
        {"noise in the middle", damaged, 10, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        stream->play(write("damaged.mp4", c.bytes));
        // Damage past the header ends in an ordinary Stop, as at the end of a film, and not in a
        // structure error.
        ASSERT_TRUE(runUntil([&] { return saw("NetStream.Play.Stop"); })) << ::testing::PrintToString(codes);
        EXPECT_GE(stream->stats().framesShown, c.fewestShown);
        EXPECT_LE(stream->stats().framesShown, c.mostShown);
        EXPECT_FALSE(saw("NetStream.Play.FileStructureInvalid"));
    }
}

TEST_F(NetStreamTest, SeeksLandOnTheTargetAndFreezeWhilePaused) {
    stream->play(CLIP);
    ASSERT_TRUE(runUntil([&] { return saw("NetStream.Buffer.Full"); }));
    stream->pause();
    EXPECT_TRUE(stream->paused());
    const double frozen = stream->time();
    app.step(500);
    EXPECT_DOUBLE_EQ(stream->time(), frozen);

    codes.clear();
    stream->seek(2);
    // Run with steps of 0, so the clock cannot move the position away from the target while the
    // decoder seeks.
    ASSERT_TRUE(runUntil([&] { return saw("NetStream.Seek.Notify"); }, 0));
    EXPECT_NEAR(stream->time(), 2.0, 1e-9);
    ASSERT_TRUE(stream->currentFrame());
    EXPECT_NEAR(stream->currentFrame()->pts, 2.0, 1.0 / 48) << "the picture at the target shows while paused";
    // Waits until pictures are decoded ahead again, so that the single step after resume can
    // advance by its full 250 ms, from 2 to 2.25.
    ASSERT_TRUE(runUntil([&] { return saw("NetStream.Buffer.Full"); }, 0));
    app.step(300);
    EXPECT_NEAR(stream->time(), 2.0, 1e-9) << "still paused";
    stream->resume();
    app.step(250);
    EXPECT_NEAR(stream->time(), 2.25, 1e-6);

    codes.clear();
    stream->seek(7);
    // The refusal comes during the call, with no step in between, and the position is not changed:
    // the film plays on to its end from where it was.
    ASSERT_EQ(codes, std::vector<std::string>{"NetStream.Seek.InvalidTime"});
    // The default of -1 makes a missing entry fail the check.
    EXPECT_EQ(last.value("details", -1.0), 3.0) << "the last whole second the stream can reach";

    // Back from the end: the film plays again to its end.
    ASSERT_TRUE(runUntil([&] { return !playStatus.empty(); }));
    // Both lists are emptied so that the wait below sees the second completion and not the first.
    codes.clear();
    playStatus.clear();
    stream->seek(1);
    ASSERT_TRUE(runUntil([&] { return !playStatus.empty(); }));
    EXPECT_TRUE(saw("NetStream.Seek.Notify"));
}

TEST_F(NetStreamTest, AGrowingFileWaitsForTheRestOfItsBytes) {
    const auto whole = bytesOf(CLIP);
    const auto path = write("growing.mp4", std::vector<char>(whole.begin(), whole.begin() + long(whole.size() / 3)));
    stream->play(path, VideoDecoder::Source::Growing);
    // Running out of bytes in a growing file means waiting, reported as Buffer.Empty, and not the
    // end of the film.
    ASSERT_TRUE(runUntil([&] { return saw("NetStream.Buffer.Empty"); })) << ::testing::PrintToString(codes) << stream->stats().framesShown;
    EXPECT_FALSE(saw("NetStream.Play.Stop"));
    {
        // The inner scope closes the file, so the rest of the bytes are written out before the
        // stream is told that nothing more will come.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(whole.data() + whole.size() / 3, static_cast<std::streamsize>(whole.size() - whole.size() / 3));
    }
    stream->sourceComplete();
    ASSERT_TRUE(runUntil([&] { return !playStatus.empty(); }));
    // No picture is lost or shown twice over the wait in the middle.
    EXPECT_EQ(stream->stats().framesShown, 72u);
}

// A streamed film's download renames its partial file once it ends, which
// can come before the decoder's thread has begun (the film libraries may
// still be opening): the film plays on from the file it was given.
TEST_F(NetStreamTest, AGrowingFileRenamedAsItsDownloadEndsPlaysToItsEnd) {
    const auto partial = write("film.mp4.part", bytesOf(CLIP));
    stream->play(partial, VideoDecoder::Source::Growing);
    fs::rename(partial, dir / "film.mp4");
    stream->sourceComplete();
    // Also stops at the error, so a failure shows at once and not after the 10 s limit.
    ASSERT_TRUE(runUntil([&] { return !playStatus.empty() || saw("NetStream.Play.StreamNotFound"); }))
        << ::testing::PrintToString(codes);
    EXPECT_FALSE(saw("NetStream.Play.StreamNotFound")) << ::testing::PrintToString(codes);
    EXPECT_EQ(stream->stats().framesShown, 72u);
}

TEST_F(NetStreamTest, CloseForgetsTheStream) {
    stream->play(CLIP);
    // Waits for a picture first, so that close has something to forget.
    ASSERT_TRUE(runUntil([&] { return stream->currentFrame() != nullptr; }));
    stream->close();
    EXPECT_FALSE(stream->isOpen());
    EXPECT_FALSE(stream->currentFrame());
    EXPECT_EQ(stream->time(), 0);
    EXPECT_EQ(stream->bytesTotal(), 0);
    // Cleared after close, so only reports that arrive later can fail the test.
    codes.clear();
    app.step(100);
    EXPECT_TRUE(codes.empty()) << "reports of the closed stream are dropped";
}

namespace {
// The clip over https with the server's own certificate authority: whole, in
// pieces with pauses between them (so it plays while it arrives), cut off
// halfway through its body, or missing.
struct FilmServer {
    // The handlers keep a pointer to this object and read film while a reply is sent, so it has to
    // stay in place and film must not change. tls is declared last and so destroyed first, before
    // film goes. The routes are set up before the server starts.
    explicit FilmServer(std::vector<char> bytes) : film(std::move(bytes)), tls(LocalHttpServer::Tls::SelfSigned) {
        tls.server().Get("/film.mp4", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(film.size(), "video/mp4", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // A quarter plus one byte makes four pieces: 1000 bytes would go out as 251, 251,
                // 251 and 247. The library calls again with the next offset until the announced
                // size is reached.
                const std::size_t piece = std::min<std::size_t>(film.size() - offset, film.size() / 4 + 1);
                // The first piece goes out at once and the later ones wait. Returning false breaks
                // the reply off.
                if (offset > 0 && !tls.pause(40)) return false;
                return sink.write(film.data() + offset, piece);
            });
        });
        tls.server().Get("/cut.mp4", [this](const httplib::Request&, httplib::Response& res) {
            // Announces the full size but sends half. The next call finds offset at the halfway
            // mark and gives up, so the client can tell that the body is incomplete.
            res.set_content_provider(film.size(), "video/mp4", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset >= film.size() / 2) return false;
                return sink.write(film.data(), film.size() / 2);
            });
        });
        tls.server().Get("/missing.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        tls.start();
    }
    URLRequest request(const std::string& path, bool trusted = true) const {
        URLRequest r(tls.url(path));
        // The certificate is self-signed, so without this file the client has no authority to
        // check it against and the connection fails.
        if (trusted) r.caFile = tls.certificateFile();
        return r;
    }
    std::vector<char> film;
    LocalHttpServer tls;
};
}  // namespace

TEST_F(NetStreamTest, AFilmFromAnHttpsAddressPlaysWhileItArrives) {
    FilmServer server(bytesOf(CLIP));
    const File into((dir / "streamed.mp4").string());
    stream->play(server.request("/film.mp4"), into);
    // Waiting for the error as well lets a failed download end the test early.
    ASSERT_TRUE(runUntil([&] { return !playStatus.empty() || saw("NetStream.Play.StreamNotFound"); }))
        << ::testing::PrintToString(codes);
    EXPECT_EQ(playStatus, std::vector<std::string>{"NetStream.Play.Complete"}) << ::testing::PrintToString(codes);
    EXPECT_EQ(stream->stats().framesShown, 72u);
    EXPECT_EQ(stream->bytesLoaded(), double(server.film.size()));
    EXPECT_EQ(bytesOf(into.nativePath()), server.film) << "the whole film is left in the caller's file";
}

TEST_F(NetStreamTest, AFilmWhoseDownloadFailsEndsInStreamNotFound) {
    FilmServer server(bytesOf(CLIP));
    struct Case {
        const char* name;
        URLRequest request;
        // Whether pictures are expected before the failure: half a film can start playing, while
        // an error page or a refused connection gives nothing to play.
        bool someShown;
    };
    const std::vector<Case> cases = {
        {"an error status", server.request("/missing.mp4"), false},
        {"a certificate not trusted", server.request("/film.mp4", false), false},
        {"a reply cut off halfway", server.request("/cut.mp4"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        playStatus.clear();
        stream->play(c.request, File((dir / "failing.mp4").string()));
        ASSERT_TRUE(runUntil([&] { return saw("NetStream.Play.StreamNotFound"); })) << ::testing::PrintToString(codes);
        EXPECT_EQ(last.value("level", ""), "error");
        // Unlike a local file cut short, which plays out to Stop, a broken download ends in the
        // error even after pictures have been shown.
        EXPECT_FALSE(saw("NetStream.Play.Stop"));
        EXPECT_FALSE(saw("NetStream.Play.FileStructureInvalid"));
        EXPECT_TRUE(playStatus.empty()) << "a broken download is no completion";
        EXPECT_EQ(stream->stats().framesShown > 0, c.someShown) << ::testing::PrintToString(codes);
        // Steps on past the failure, so that a late Stop or a second report would show up as the
        // last code.
        app.step(200);
        EXPECT_EQ(codes.back(), "NetStream.Play.StreamNotFound") << "nothing follows the error";
    }
}
