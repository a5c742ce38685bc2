#include <gtest/gtest.h>

#include "support/AttachedSince.h"
#include "support/PixelProbe.h"

#include <cstdlib>
#include <filesystem>

#include "core/events/CoreEventDispatcher.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/BackgroundView.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Window.h"

using core::CoreEventDispatcher;
using core::PvProgressBar;

namespace {

using test::countNear;

// The start-up screen as the app shows it: the coloured title background,
// the bar under the book at its place, half way, with its message. Set
// PIVVORA_KEEP_SCREENSHOTS to keep the picture for review.
TEST(StartupProgressScreen, TheBarOverTheBackground) {
    const auto path = std::filesystem::temp_directory_path() / "pivvora-startup-progress.png";
    runtime::AppOptions o;
    o.headless = true;
    o.windowWidth = 1600;
    o.windowHeight = 900;
    runtime::Application app(o, std::make_unique<runtime::ManualClock>());
    runtime::Window window(app);
    testsupport::AttachedSince made;
    CoreEventDispatcher::init();
    ASSERT_TRUE(core::InterfaceLibrary::ensureLoaded(app));

    auto background = core::CoreDisplayObjectHolder::create<core::BackgroundView>(nullptr);
    app.stage()->addChild(background->view);
    auto bg = core::BitmapUtils::getColoredTitleBgBitmaData(0x6A3FA0);
    ASSERT_TRUE(bg);
    // The drawn art coloured where it was drawn: the same pixels as the
    // plain drawing coloured into a new bitmap.
    auto plain = core::BookPagesBgLoader::templateBitmap();
    ASSERT_TRUE(plain);
    auto coloured = core::BitmapUtils::colorize(*plain, 0x6A3FA0);
    ASSERT_EQ(bg->width(), coloured->width());
    ASSERT_EQ(bg->height(), coloured->height());
    int differing = 0;
    for (int y = 0; y < bg->height(); ++y)
        for (int x = 0; x < bg->width(); ++x) differing += bg->getPixel32(x, y) != coloured->getPixel32(x, y);
    EXPECT_EQ(differing, 0);
    background->setBgImage(runtime::Bitmap::create(bg), false);

    auto bar = PvProgressBar::create();
    ASSERT_EQ(bar->view->name(), "");  // the library's clip, not the stand-in
    CoreEventDispatcher::dispatch(PvProgressBar::SET_MESSAGE, PvProgressBar::MSG_DEFAULT);
    // Everything but the media files: half the bar.
    for (int i = 1; i < PvProgressBar::PROG_TYPE_COUNT; ++i) {
        if (i == PvProgressBar::GET_MEDIA_PROG_INDEX) continue;
        for (int type : {PvProgressBar::TOTAL_TYPE, PvProgressBar::COMPLETED_TYPE})
            CoreEventDispatcher::dispatch(PvProgressBar::UPDATE_PROGRESS, {{"index", i}, {"type", type}, {"val", 1}, {"increment", true}});
    }
    const double x = 1600 / 2.0 - bar->width() / 2 + 17;
    bar->setX(x);
    bar->setY(540);
    app.stage()->addChild(bar->view);
    for (int i = 0; i < 120; ++i) app.step(1000.0 / 24);
    EXPECT_DOUBLE_EQ(bar->displayedProgress(), 0.5);

    ASSERT_TRUE(window.saveScreenshot(path.string()));
    auto shot = runtime::BitmapData::fromFile(path.string());
    ASSERT_TRUE(shot);
    // The bar's own origin is the track's top left.
    const double left = bar->x(), top = 540, mid = 540 + 22;
    // The teal fill covers the left half of the bar, the cream track the right.
    EXPECT_GT(countNear(*shot, {left + 60, mid - 4, 180, 8}, 0x11989D, 90), 300) << "fill";
    EXPECT_GT(countNear(*shot, {left + 420, mid - 4, 150, 8}, 0xFFF8EA, 60), 300) << "empty track";
    // White message text below the bar, and the percentage in its badge.
    EXPECT_GT(countNear(*shot, {left - 40, top + 64, 700, 46}, 0xFFFFFF, 30), 200) << "message";
    EXPECT_GT(countNear(*shot, {left + 646, top, 120, 44}, 0x4B2A7B, 60), 40) << "percentage";
    // The coloured background all around.
    EXPECT_EQ(countNear(*shot, {0, 0, 1600, 80}, 0x000000, 20), 0);

    bar->destroy();
    background->destroy();
    CoreEventDispatcher::destroy();
    if (!std::getenv("PIVVORA_KEEP_SCREENSHOTS")) std::filesystem::remove(path);
}

}  // namespace
