/*
 * Drives the background view on a headless app with a manual clock, from image loading and fading
 * to the opening book and the strips that replace the full image. Image requests go to a stub that
 * keeps each callback until the test answers it, so a download can succeed, fail or come late.
 * Time passes only when a test steps the app, and listeners on the core event bus count finished
 * backgrounds and page flips. The fetch hook, the opening book and the stage strips are static, so
 * they outlive a single view and have to be cleared again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/view/BackgroundView.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Timeline.h"

using core::AppEvents;
using core::BackgroundView;
using core::CoreEventDispatcher;

namespace {

// Sets up the bus before the listeners and the view that depend on it, and takes things down in
// the opposite order: view, fetch hook, then bus.
class Background : public ::testing::Test {
protected:
    void SetUp() override {
        CoreEventDispatcher::init();
        CoreEventDispatcher::addEventListener(AppEvents::BACKGROUND_BG_SET_DONE,
                                              runtime::Listener::function(this, "done", [this](runtime::Event&) { ++done; }));
        CoreEventDispatcher::addEventListener(AppEvents::PAGE_FLIP_ANIM_FINISHED,
                                              runtime::Listener::function(this, "flip", [this](runtime::Event&) { ++flips; }));
        // Downloads answer when the test says so.
        BackgroundView::setImageFetch([this](const std::string& url, std::function<void(BackgroundView::BitmapDataPtr)> cb) {
            // The list keeps every request for good, so its size shows whether a repeated or empty
            // URL started a download. The map holds only those still unanswered.
            requested.push_back(url);
            pending[url] = std::move(cb);
        });
        view = core::CoreDisplayObjectHolder::create<BackgroundView>(nullptr);
        app.stage()->addChild(view->view);
    }
    void TearDown() override {
        view->destroy();
        // The hook captures this fixture, so it must not stay installed after the test ends.
        BackgroundView::setImageFetch(nullptr);
        CoreEventDispatcher::destroy();
    }
    // The URL must have been requested and not yet answered; otherwise the map yields an empty
    // function and calling it throws. The entry is removed before the call, so the callback is
    // free to request the same URL again. A null bitmap stands for a failed download.
    void answer(const std::string& url, bool ok) {
        auto cb = std::move(pending[url]);
        pending.erase(url);
        cb(ok ? runtime::BitmapData::create(16, 9, false, 0xFF3366CC) : nullptr);
    }
    void wait(double seconds) {
        // The loop condition leaves a tiny tolerance so that rounding in the clock does not add an
        // extra 50 ms step.
        const double end = app.clock().nowMs() + seconds * 1000;
        while (app.clock().nowMs() + 1e-9 < end) app.step(50);
    }
    int bitmapsShown() const { return view->doc->numChildren(); }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // Declared after the app, so the view is released while the app still exists.
    std::shared_ptr<BackgroundView> view;
    std::vector<std::string> requested;
    std::map<std::string, std::function<void(BackgroundView::BitmapDataPtr)>> pending;
    int done = 0, flips = 0;
};

TEST_F(Background, TheFirstImageFadesInAndTheNextCrossFades) {
    view->loadBgImage("http://cdn.example/bg1.jpg");
    EXPECT_EQ(view->lastBgUrl(), "http://cdn.example/bg1.jpg");  // at once, before the download ends
    EXPECT_EQ(done, 0);
    answer("http://cdn.example/bg1.jpg", true);
    auto first = view->currentBitmap();
    ASSERT_TRUE(first);
    // The image is in place but fully transparent until the clock moves; the done event comes only
    // after the fade.
    EXPECT_DOUBLE_EQ(first->alpha(), 0);
    wait(3.2);
    EXPECT_DOUBLE_EQ(first->alpha(), 1);
    EXPECT_EQ(done, 1);

    view->loadBgImage("http://cdn.example/bg2.jpg");
    answer("http://cdn.example/bg2.jpg", true);
    auto second = view->currentBitmap();
    EXPECT_EQ(view->previousBitmap(), first);
    EXPECT_EQ(view->doc->getChildAt(0), second);  // beneath the one fading out
    // Halfway through the fade both images are still on show. After 3.2 seconds in total the old
    // one has been removed and its pixels released.
    wait(1.5);
    EXPECT_EQ(bitmapsShown(), 2);
    wait(1.7);
    EXPECT_EQ(bitmapsShown(), 1);
    EXPECT_TRUE(first->bitmapData()->disposed());
    EXPECT_EQ(done, 2);
}

TEST_F(Background, TheSameUrlAgainIsDoneAtOnce) {
    view->loadBgImage("http://cdn.example/bg.jpg");
    answer("http://cdn.example/bg.jpg", true);
    wait(3.2);
    view->loadBgImage("http://cdn.example/bg.jpg");
    // The second call reports done without waiting or fading, and no second request is made.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(requested.size(), 1u);
}

TEST_F(Background, AFailedOrMissingImageLeavesNoBackgroundButFinishes) {
    view->loadBgImage("http://cdn.example/bg.jpg");
    answer("http://cdn.example/bg.jpg", true);
    wait(3.2);
    // A failed download still takes the old image away and reports done, so whoever waits for the
    // background is not held up.
    view->loadBgImage("http://cdn.example/broken.jpg");
    answer("http://cdn.example/broken.jpg", false);
    wait(3.2);
    EXPECT_EQ(view->currentBitmap(), nullptr);
    EXPECT_EQ(bitmapsShown(), 0);
    EXPECT_EQ(done, 2);
    // An empty URL asks for nothing and finishes within the call.
    view->loadBgImage("");
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(requested.size() == 2u);
}

TEST_F(Background, ADownloadAnsweringAfterDestroyIsDropped) {
    view->loadBgImage("http://cdn.example/late.jpg");
    // The callback is taken out first so that it can be run after the view is gone, as a slow
    // download would. The listeners are still attached, so a stray done event would be counted.
    // Teardown then destroys the view a second time, which destroy has to tolerate.
    auto cb = std::move(pending["http://cdn.example/late.jpg"]);
    view->destroy();
    cb(runtime::BitmapData::create(4, 4));
    EXPECT_EQ(done, 0);
}

TEST_F(Background, StripRectanglesFrameTheBook) {
    struct Case {
        double scale;
        int fw, fh;
        std::vector<runtime::Rectangle> rects;
    };
    // Each row lists the top band, left column, right column and bottom strip, which must meet
    // without gaps. At scale 1.2 the columns start at 210 and run 870 down to 1080, the right one
    // begins at 1920 - 435 = 1485, and the bottom strip spans 435 to 1485. At 768 / 900 the design
    // width is 1600 * 0.853, about 1365, so some 170 pixels fall outside a 1024 screen on each
    // side.
    const Case cases[] = {
        {1.2, 1920, 1080, {{0, 0, 1920, 210}, {0, 210, 435, 870}, {1485, 210, 435, 870}, {435, 918, 1050, 162}}},
        // A wider screen centres the design width; the top band and the columns reach the
        // screen's edges, so nothing beside the design stage is left unpainted.
        {1.0, 2000, 900, {{0, 0, 2000, 175}, {0, 175, 563, 725}, {1437, 175, 563, 725}, {563, 765, 874, 135}}},
        // A narrower one cuts the design width at both sides.
        {768.0 / 900, 1024, 768, {{-170, 0, 1365, 149}, {-170, 149, 309, 619}, {886, 149, 309, 619}, {139, 653, 747, 115}}},
    };
    for (const auto& c : cases) EXPECT_EQ(BackgroundView::stageBackgroundRects(c.scale, c.fw, c.fh), c.rects) << c.scale;
}

TEST_F(Background, TheImageFillsWhatTheScreenShowsWithoutDistortion) {
    struct Case {
        const char* screen;
        double imageWidth, imageHeight, leftEdge, visibleWidth;
        runtime::Rectangle rect;
    };
    // The image keeps its proportions and is scaled by the larger of the two ratios, then centred
    // on the 1600 by 900 stage. On 20:9 that is 2000 / 1600 = 1.25, giving a height of 1125 and a
    // top edge of 450 - 562.5 = -112.5. The square image grows by 1600 / 900 to 1600 by 1600, with
    // its top at -350.
    const Case cases[] = {
        {"16:9, design-sized image", 1600, 900, 0, 1600, {0, 0, 1600, 900}},
        {"16:9, half-sized image", 800, 450, 0, 1600, {0, 0, 1600, 900}},
        // Narrower screens show a part of the design stage, which the image covers already.
        {"4:3", 1600, 900, 200, 1200, {0, 0, 1600, 900}},
        // 20:9 shows 200 units beside the design stage on each side: the image widens to them
        // and is cut at the top and bottom.
        {"20:9", 1600, 900, -200, 2000, {-200, -112.5, 2000, 1125}},
        {"square image", 900, 900, 0, 1600, {0, -350, 1600, 1600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackgroundView::coverRect(c.imageWidth, c.imageHeight, c.leftEdge, c.visibleWidth), c.rect) << c.screen;
}

// A page clip whose child 1 is a shape with the given drawing.
runtime::SpritePtr page(const std::string& name, const std::vector<runtime::GraphicsCommand>& cmds) {
    auto p = runtime::Sprite::create();
    p->setName(name);
    p->addChild(runtime::Shape::create());
    auto art = runtime::Shape::create();
    art->graphics().setCommands(cmds);
    p->addChild(art);
    return p;
}

// Gives the bitmap used by the page's art, or null if the drawing is empty or does not begin with
// a bitmap fill. The page must be a sprite whose child 1 is a shape, as the helper above builds
// it.
runtime::BitmapDataPtr fillOf(const runtime::DisplayObjectPtr& p) {
    auto shape = std::dynamic_pointer_cast<runtime::Shape>(std::static_pointer_cast<runtime::Sprite>(p)->getChildAt(1));
    const auto& cmds = shape->graphics().commands();
    auto* f = cmds.empty() ? nullptr : std::get_if<runtime::gfx::BeginBitmapFill>(&cmds[0]);
    return f ? f->bitmap : nullptr;
}

TEST_F(Background, PagesGetTheSpreadOnlyWhenDrawnAsExpected) {
    auto old = runtime::BitmapData::create(8, 8);
    auto spread = runtime::BitmapData::create(8, 8);
    const std::vector<runtime::GraphicsCommand> good = {runtime::gfx::BeginBitmapFill{old}, runtime::gfx::DrawRect{0, 0, 8, 8},
                                                        runtime::gfx::EndFill{}};
    // One extra command is enough to make the drawing differ from the expected fill, rectangle,
    // end.
    std::vector<runtime::GraphicsCommand> four = good;
    four.push_back(runtime::gfx::EndFill{});
    const std::vector<runtime::GraphicsCommand> solid = {runtime::gfx::BeginFill{0xFF0000, 1}, runtime::gfx::DrawRect{0, 0, 8, 8},
                                                         runtime::gfx::EndFill{}};
    auto left = page("animPageLeft", good), right = page("animPageRight", four), other = page("x", solid);
    BackgroundView::replacePageImages(left.get(), right.get(), spread);
    // A missing page is allowed, and a page with a solid fill is left without a bitmap.
    BackgroundView::replacePageImages(other.get(), nullptr, spread);
    EXPECT_EQ(fillOf(left), spread);
    EXPECT_EQ(fillOf(right), old);
    EXPECT_EQ(fillOf(other), nullptr);
}

TEST_F(Background, TheBookOpensToItsLastFrameAndTheFrameIsCut) {
    auto tl = std::make_shared<runtime::Timeline>();
    tl->totalFrames = 5;
    tl->finalize();
    auto book = runtime::MovieClip::create(tl);
    auto spread = runtime::BitmapData::create(8, 8);
    const std::vector<runtime::GraphicsCommand> art = {runtime::gfx::BeginBitmapFill{runtime::BitmapData::create(8, 8)},
                                                       runtime::gfx::DrawRect{0, 0, 8, 8}, runtime::gfx::EndFill{}};
    book->addChild(page("animPageLeft", art));
    book->addChild(page("animPageRight", art));
    book->setVisible(false);
    book->stop();
    app.stage()->addChild(book);
    // The book is held in a static member, which must be set before the page images or the opening
    // can reach it.
    BackgroundView::bookOpenAnim = book;
    BackgroundView::setInitialBookPageImages(spread);
    EXPECT_EQ(fillOf(book->getChildByName("animPageRight")), spread);

    BackgroundView::startBookOpening();
    EXPECT_TRUE(book->visible());
    // Ten steps are more than the five frames need, so this also shows that the clip stops at its
    // end instead of looping, and that the flip is reported once.
    for (int i = 0; i < 10; ++i) app.step(1000.0 / 24);
    EXPECT_EQ(book->currentFrame(), 5);
    EXPECT_FALSE(book->isPlaying());
    EXPECT_EQ(flips, 1);

    view->setBgImage(runtime::Bitmap::create(runtime::BitmapData::create(1600, 900, false, 0xFF224488)), false);
    auto full = view->currentBitmap();
    // Swaps the full image for four strips at the bottom of the stage, and releases both the
    // image's pixels and the static hold on the book.
    view->optimizeBackground();
    EXPECT_FALSE(book->getChildByName("animPageLeft")->visible());
    EXPECT_EQ(BackgroundView::bookOpenAnim, nullptr);
    auto strips = BackgroundView::stageBackground();
    ASSERT_TRUE(strips);
    EXPECT_EQ(app.stage()->getChildAt(0), strips);
    EXPECT_EQ(strips->numChildren(), 4);
    EXPECT_EQ(view->currentBitmap(), nullptr);
    EXPECT_TRUE(full->bitmapData()->disposed());

    // The strips sit on the stage and not inside the view, so hiding the view has to be passed on
    // to them.
    view->setVisible(false);
    EXPECT_FALSE(strips->visible());
    view->setVisible(true);
    EXPECT_TRUE(strips->visible());
    // The local pointer keeps the strips alive here, so their detached and emptied state can still
    // be read.
    BackgroundView::destroyStageBackground();
    EXPECT_EQ(strips->parent(), nullptr);
    EXPECT_EQ(strips->numChildren(), 0);
    EXPECT_EQ(BackgroundView::stageBackground(), nullptr);
}

}  // namespace
