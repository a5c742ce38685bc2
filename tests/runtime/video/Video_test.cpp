#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/render/Canvas.h"
#include "runtime/video/NetStatusEvent.h"
#include "runtime/video/NetStream.h"
#include "runtime/video/Video.h"

using namespace runtime;

// Each new picture of the stream is uploaded once into the video's one
// texture, and drawn at the video's size; a frame without a new picture
// uploads nothing, and a cleared video draws nothing.
TEST(Video, OneUploadPerPictureIntoOneTexture) {
    Application app({}, std::make_unique<ManualClock>());
    rtest::Canvas canvas(32, 24);
    auto stream = std::make_shared<NetStream>();
    auto video = Video::create(32, 24);
    video->attachNetStream(stream);
    bool ended = false;
    stream->addEventListener(NetStatusEvent::NET_STATUS, Listener::lambda([&](Event& e) {
        ended = ended || static_cast<NetStatusEvent&>(e).code() == "NetStream.Play.Stop";
    }));
    stream->play(std::string(PIVVORA_TEST_DATA) + "/video/clip-3s.mp4");
    canvas.render(*video);
    EXPECT_EQ(canvas.compositor().stats().uploads, 0u) << "nothing before the first picture";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int idle = 0;
    while (!ended && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The clock waits for the decoding thread unless nothing is ahead for a while (the end).
        idle = stream->bufferLength() > 0 ? 0 : idle + 1;
        app.step(idle == 0 || idle > 50 ? 1000.0 / 48 : 0);
        canvas.render(*video);
        canvas.render(*video);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(canvas.compositor().stats().uploads, stream->stats().framesShown);
    EXPECT_EQ(video->videoWidth(), 64);
    // The test picture covers the rectangle: little, if any, of the white background shows.
    int background = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) background += (canvas.at(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_LT(background, 32 * 24 / 4) << canvas.picture();
    video->clear();
    canvas.render(*video);
    EXPECT_EQ(canvas.at(16, 12) & 0xFFFFFF, 0xFFFFFFu) << "a cleared video draws nothing";
}
