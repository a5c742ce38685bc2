/*
 * Exercises clip playback by label, drawing into bitmap data, snapshots and the whitening
 * highlight. Clips are built from hand-made timelines and shapes from simple rectangles, so frames
 * and pixels can be predicted. Most effects are visible right after the call, but whitening waits
 * for a later frame, so that test moves the application on with step(). The label map is
 * remembered between calls and across tests.
 */
#include <gtest/gtest.h>

#include "core/utils/MovieClipUtils.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Timeline.h"
#include "story/utils/AnimationPlayer.h"
#include "support/AttachedSince.h"

using core::MovieClipUtils;

namespace {

class ClipUtils : public ::testing::Test {
protected:
    testsupport::AttachedSince made;
    // A 10-frame clip with the given labels.
    static runtime::MovieClipPtr labelled(std::vector<runtime::FrameLabel> labels) {
        auto tl = std::make_shared<runtime::Timeline>();
        tl->totalFrames = 10;
        tl->labels = std::move(labels);
        // The timeline is finalised after its frame count and labels are filled in and before a
        // clip is made from it.
        tl->finalize();
        return runtime::MovieClip::create(tl);
    }
    void step(int frames) {
        // Each step moves time on by 1000 / 24, about 41.67 ms, the length of one frame at 24
        // frames a second.
        for (int i = 0; i < frames; ++i) app.step(1000.0 / 24);
    }
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
};

TEST_F(ClipUtils, LabelToLabelPlayback) {
    struct Case {
        std::vector<runtime::FrameLabel> labels;
        int stoppedAt;  // 0: handed to the animation player
    };
    // With both labels present, playback begins at the start label, frame 3. With one of them, the
    // clip stops there, be it 6 or 3; with neither, it stops on frame 1.
    const Case cases[] = {
        {{{"idle", 3}, {"loop:idle", 6}}, 0},
        {{{"loop:idle", 6}}, 6},
        {{{"idle", 3}}, 3},
        {{{"other", 4}}, 1},
    };
    for (const auto& c : cases) {
        auto clip = labelled(c.labels);
        // Starts away from all the expected frames, so a call that did nothing would fail the
        // checks.
        clip->gotoAndStop(9);
        MovieClipUtils::playClipAnim(clip, "idle", "loop:idle");
        if (c.stoppedAt) {
            EXPECT_EQ(clip->currentFrame(), c.stoppedAt);
            EXPECT_FALSE(clip->isPlaying());
        } else {
            EXPECT_EQ(clip->currentFrame(), 3);
        }
    }
    MovieClipUtils::playClipAnim(nullptr, "idle", "loop:idle");  // nothing happens
}

TEST_F(ClipUtils, TheLabelMapIsRememberedForTheLastClip) {
    auto a = labelled({{"idle", 2}, {"loop:idle", 5}});
    auto b = labelled({{"idle", 2}, {"loop:idle", 5}});
    // The counter runs on across tests, so compare with its value at the start instead of with
    // zero.
    int before = MovieClipUtils::frameLookupBuilds();
    MovieClipUtils::playClipAnim(a, "idle", "loop:idle");
    MovieClipUtils::playClipAnim(a, "idle", "loop:idle");
    EXPECT_EQ(MovieClipUtils::frameLookupBuilds(), before + 1);
    MovieClipUtils::playClipAnim(b, "idle", "loop:idle");
    MovieClipUtils::playClipAnim(a, "idle", "loop:idle");
    // One map is remembered at a time, by clip and not by content: b has the same labels as a but
    // needs its own build, and that pushes a out, so a is built again. That makes 1 + 1 + 1 = 3.
    EXPECT_EQ(MovieClipUtils::frameLookupBuilds(), before + 3);
}

TEST_F(ClipUtils, RepeatedLabelsMapToTheLaterFrame) {
    auto clip = labelled({{"a", 1}, {"b", 4}, {"a", 7}});
    auto map = MovieClipUtils::getFrameLookupObj(*clip);
    EXPECT_EQ(map.size(), 2u);
    // Label "a" stands at frames 1 and 7, and the later one wins.
    EXPECT_EQ(map["a"], 7);
    EXPECT_EQ(map["b"], 4);
}

TEST_F(ClipUtils, FilledClipIsAnOpaqueRectangle) {
    auto clip = MovieClipUtils::getFilledMC(280, 265);
    EXPECT_DOUBLE_EQ(clip->width(), 280);
    EXPECT_DOUBLE_EQ(clip->height(), 265);
    runtime::BitmapData probe(300, 300, true, 0);
    ASSERT_TRUE(MovieClipUtils::simpleDrawWithQuality(probe, *clip));
    // The probe starts fully transparent, so opaque blue here comes from the clip, and the zero at
    // (290, 290) shows that the fill ends at its given size.
    EXPECT_EQ(probe.getPixel32(140, 130), 0xFF0000FFu);
    EXPECT_EQ(probe.getPixel32(290, 290), 0u);
}

TEST_F(ClipUtils, SnapshotsScaleWithTheWidth) {
    auto source = runtime::Sprite::create();
    source->graphics().beginFill(0x00FF00);
    source->graphics().drawRect(0, 0, 40, 20);
    source->graphics().endFill();
    source->setX(500);  // the source's own place is not part of the snapshot
    // Without a width the snapshot keeps the size of the source.
    auto same = MovieClipUtils::getRenderedMC(*source);
    EXPECT_DOUBLE_EQ(same->width(), 40);
    EXPECT_DOUBLE_EQ(same->height(), 20);
    // The width sets the scale for both directions: 80 / 40 = 2, so the height goes from 20 to 40.
    auto twice = MovieClipUtils::getRenderedMC(*source, 80, true);
    EXPECT_DOUBLE_EQ(twice->width(), 80);
    EXPECT_DOUBLE_EQ(twice->height(), 40);
    runtime::BitmapData probe(100, 50, true, 0);
    MovieClipUtils::simpleDrawWithQuality(probe, *twice);
    // (70, 35) lies beyond the original 40 x 20 area, so the content was scaled along with the
    // reported size.
    EXPECT_EQ(probe.getPixel32(70, 35), 0xFF00FF00u);
}

TEST_F(ClipUtils, DrawingPlacesAndScales) {
    auto dot = runtime::Sprite::create();
    dot->graphics().beginFill(0xFF0000);
    dot->graphics().drawRect(0, 0, 10, 10);
    dot->graphics().endFill();
    runtime::BitmapData target(60, 60, true, 0);
    // At scale 2 and offset (20, 30) the 10 px square covers x 20 to 39 and y 30 to 49. The probes
    // take a point inside, the last covered pixel, and one point on each side.
    ASSERT_TRUE(MovieClipUtils::simpleDrawWithQuality(target, *dot, 20, 30, 2, runtime::StageQuality::Best));
    EXPECT_EQ(target.getPixel32(25, 35), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(39, 49), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(15, 35), 0u);
    EXPECT_EQ(target.getPixel32(45, 35), 0u);

    target.dispose();
    EXPECT_FALSE(MovieClipUtils::simpleDrawWithQuality(target, *dot)) << "nothing can be drawn into disposed data";
}

TEST_F(ClipUtils, WhiteningLandsNextFrameAndReEnableUndoesIt) {
    auto tile = runtime::Sprite::create();
    // Sets alpha and mouse handling away from the values reEnable() restores, so the checks below
    // can see it work.
    tile->setAlpha(0.4);
    tile->setMouseEnabled(false);
    tile->setMouseChildren(false);
    MovieClipUtils::hiliteMCWhiteOnly(tile);
    step(2);
    // Half the colour plus 127.5 moves a channel halfway to white: 0 becomes 127.5 and 255 stays
    // 255.
    EXPECT_NEAR(tile->colorTransform().redMultiplier, 0.5, 1e-9);
    EXPECT_NEAR(tile->colorTransform().redOffset, 127.5, 1e-9);

    MovieClipUtils::hiliteMCWhiteOnly(tile);
    // Called while the second whitening is still waiting for its frame. It has to cancel that as
    // well as undo the first.
    MovieClipUtils::reEnable(tile);
    EXPECT_DOUBLE_EQ(tile->alpha(), 1);
    EXPECT_TRUE(tile->mouseEnabled());
    EXPECT_TRUE(tile->mouseChildren());
    // Gives a whitening that was not cancelled time to land; without these frames the last check
    // could pass too early.
    step(2);
    EXPECT_TRUE(tile->colorTransform().isIdentity());
}

}  // namespace
