/*
 * Checks how the background loaders turn a picture address into a two-page spread. Requests land
 * in the fixture's pending list, and answer() completes the oldest with a plain colour or a
 * failure, so a test decides when each picture arrives. A finished spread goes to the callback
 * made by keep() and is also held, with its id, as class state in BGLoaderBase. That shared state
 * decides whether a later request reuses the spread or fetches again, and the fixture's TearDown
 * calls BGLoaderBase::destroy() so that it doesn't reach the next test.
 */
#include "BookFixture.h"
#include "core/view/loaders/CategoryBGLoader.h"
#include "core/view/loaders/HomeBGLoader.h"
#include "core/view/loaders/StoryBGLoader.h"

using core::BGLoaderBase;
using core::BookPagesBgLoader;

namespace {

class Backgrounds : public test::BookTest {
protected:
    // The picture address ends in .png, so the first fetch for such a category is the .jpg of the
    // same name.
    std::shared_ptr<core::Category> category(const std::string& slug, const std::string& watermark = "") {
        auto c = std::make_shared<core::Category>();
        c->slug = slug;
        c->category_screen_bg_image = "http://cdn.example/" + slug + ".png";
        c->category_screen_watermark = watermark;
        return c;
    }
    BGLoaderBase::Callback keep() {
        return [this](const BGLoaderBase::BitmapDataPtr& spread) { delivered.push_back(spread); };
    }
    std::vector<BGLoaderBase::BitmapDataPtr> delivered;
};

// Just the last extension is swapped: file.v2.gif gives file.v2.jpg first and itself as the
// fallback. An address that is already .jpg falls back to .png, and one without an extension comes
// back unchanged in both places.
TEST(BackgroundUrls, JpgIsTriedFirstThenTheOther) {
    struct Case {
        std::string url, first, fallback;
    } cases[] = {
        {"http://a/b/home.png", "http://a/b/home.jpg", "http://a/b/home.png"},
        {"http://a/b/home.jpg", "http://a/b/home.jpg", "http://a/b/home.png"},
        {"http://a/b/home", "http://a/b/home", "http://a/b/home"},
        {"file.v2.gif", "file.v2.jpg", "file.v2.gif"},
    };
    for (const auto& c : cases) {
        auto [first, fallback] = BookPagesBgLoader::candidateUrls(c.url);
        EXPECT_EQ(first, c.first) << c.url;
        EXPECT_EQ(fallback, c.fallback) << c.url;
    }
}

TEST_F(Backgrounds, APictureIsMaskedToThePagesAndCutIntoTwo) {
    core::CategoryBGLoader().loadBg(category("animals"), keep());
    ASSERT_EQ(fetched, (std::vector<std::string>{"http://cdn.example/animals.jpg"}));
    answer(0xFF20A040);
    // Ends the test on an empty list, since delivered[0] below would read past its end.
    ASSERT_EQ(delivered.size(), 1u);
    auto spread = delivered[0];
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread, BGLoaderBase::currentSpread());
    EXPECT_EQ(BGLoaderBase::currentId(), "CATEGORY_animals");
    // The template's size and outline, the picture's colours inside.
    EXPECT_GE(spread->width(), 2 * BGLoaderBase::PAGE_WIDTH);
    EXPECT_GE(spread->height(), BGLoaderBase::PAGE_HEIGHT);
    EXPECT_EQ(spread->getPixel32(300, 300), 0xFF20A040u);
    EXPECT_EQ(spread->getPixel32(0, 0) >> 24, 0u) << "outside the rounded corner";

    // cut keeps its pointers beyond the second call, so the old bitmap data can still be asked
    // whether it was disposed.
    auto cut = BGLoaderBase::getPageBitmaps(spread);
    ASSERT_TRUE(cut[0] && cut[1]);
    EXPECT_EQ(cut[0]->bitmapData()->width(), 534);
    EXPECT_EQ(cut[1]->x(), -1);
    // Where the spread is transparent the page shows white.
    EXPECT_EQ(cut[0]->bitmapData()->getPixel32(0, 0), 0xFFFFFFFFu);
    auto again = BGLoaderBase::getPageBitmaps(spread);
    EXPECT_TRUE(cut[0]->bitmapData()->disposed()) << "a new cut disposes the old one";
    EXPECT_FALSE(again[0]->bitmapData()->disposed());
}

TEST_F(Backgrounds, TheSameCategoryReusesItsSpreadAndAnotherLoadsAgain) {
    core::CategoryBGLoader().loadBg(category("animals"), keep());
    answer(0xFF20A040);
    core::CategoryBGLoader().loadBg(category("animals"), keep());
    EXPECT_EQ(fetched.size(), 1u);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], delivered[0]);
    // This request stays unanswered: the old spread is disposed as soon as the load starts, so a
    // holder of that pointer can't count on its pixels while the new picture is on its way.
    core::CategoryBGLoader().loadBg(category("space"), keep());
    EXPECT_EQ(fetched.back(), "http://cdn.example/space.jpg");
    EXPECT_TRUE(delivered[0]->disposed()) << "a load for another id drops the old spread";
    EXPECT_THROW(core::CategoryBGLoader().loadBg(nullptr, keep()), std::runtime_error);
}

TEST_F(Backgrounds, BothLoadsFailingGiveTheTintedTemplate) {
    core::CategoryBGLoader().loadBg(category("animals"), keep());
    // The first failure leads to the .png fetch without a callback; the second ends the attempts,
    // and the callback gets a spread made without a picture.
    answer(std::nullopt);
    EXPECT_EQ(fetched.back(), "http://cdn.example/animals.png");
    EXPECT_TRUE(delivered.empty());
    answer(std::nullopt);
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(delivered[0]);
    const std::uint32_t inside = delivered[0]->getPixel32(300, 300);
    EXPECT_EQ(inside >> 24, 0xFFu);
    // Tinted towards 0x004D99: blue over red.
    EXPECT_GT(inside & 0xFF, (inside >> 16) & 0xFF);
}

TEST_F(Backgrounds, TheWatermarkStandsOnTheBottomOfTheLeftPage) {
    core::CategoryBGLoader().loadBg(category("animals", "http://cdn.example/mark.png"), keep());
    answer(0xFF20A040);
    ASSERT_EQ(fetched.back(), "http://cdn.example/mark.png");
    EXPECT_TRUE(delivered.empty()) << "the spread comes with its watermark";
    // answer() would supply a 1200 by 700 picture, so the 100 by 100 mark is handed over directly.
    // The list is emptied before done runs, because a callback may add a new fetch to it.
    auto [url, done] = std::move(pending.front());
    pending.clear();
    done(runtime::BitmapData::create(100, 100, true, 0xFFFF0000));
    ASSERT_EQ(delivered.size(), 1u);
    // Half size on the large form factor: 50 high, its top at 636 - 50.
    EXPECT_EQ(delivered[0]->getPixel32(20, 600), 0xFFFF0000u);
    EXPECT_EQ(delivered[0]->getPixel32(20, 580), 0xFF20A040u);
    // The mark is 50 wide after halving, so at x 60 the background shows again.
    EXPECT_EQ(delivered[0]->getPixel32(60, 600), 0xFF20A040u);
}

TEST_F(Backgrounds, HomeLoadsAgainWhenTheBundleChanges) {
    core::HomeBGLoader().loadBg(keep());
    answer(0xFF808080);
    EXPECT_EQ(BGLoaderBase::currentId(), "HOMEfalse");
    core::HomeBGLoader().loadBg(keep());
    EXPECT_EQ(fetched.size(), 1u);
    // The address stays the same, so the second fetch comes from the changed flag, which is part
    // of the id.
    links->useBundle("http://cdn.example/home.png", true);
    core::HomeBGLoader().loadBg(keep());
    EXPECT_EQ(fetched.size(), 2u);
    EXPECT_EQ(BGLoaderBase::currentId(), "HOMEtrue");
}

TEST_F(Backgrounds, OnlyTheLatestOfOverlappingRequestsIsAnswered) {
    core::CategoryBGLoader().loadBg(category("animals"), keep());
    core::CategoryBGLoader().loadBg(category("space"), keep());
    answer(0xFF111111);  // the first request's picture arrives late
    EXPECT_TRUE(delivered.empty());
    answer(0xFF222222);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->getPixel32(300, 300), 0xFF222222u);
    EXPECT_EQ(BGLoaderBase::currentId(), "CATEGORY_space");
}

TEST_F(Backgrounds, AStoryWithoutASavedCoverIsItsColour) {
    auto story = std::make_shared<core::Story>();
    story->slug = "tortoise";
    // The colour is a string of hex digits. With red CC and blue 00 the tinted template must hold
    // more red than blue, whatever its exact shade.
    story->bgColor = "0xCC3300";
    core::StoryBGLoader().loadBg(story, keep());
    EXPECT_TRUE(fetched.empty());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(BGLoaderBase::currentId(), "STORY_tortoise_0");
    const std::uint32_t inside = delivered[0]->getPixel32(300, 300);
    EXPECT_GT((inside >> 16) & 0xFF, inside & 0xFF) << "red over blue";
    EXPECT_THROW(core::StoryBGLoader().loadBg(std::make_shared<core::Story>(), keep()), std::runtime_error);
}

}  // namespace
