// The home page's character bar and billboard on a real catalogue with
// small clips of the labels they play, driven on the manual clock.
#include "ListingsFixture.h"

#include "core/events/NavEvents.h"
#include "core/view/holders/components/Billboard.h"
#include "core/view/holders/components/CharacterNavBar.h"
#include "core/view/holders/components/CharacterSWF.h"
#include "core/view/holders/components/MCButton.h"
#include "core/view/holders/components/PromoIndexButtons.h"
#include "core/view/holders/components/PromoScreen.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryPacker.h"

namespace {

using core::Billboard;
using core::CharacterNavBar;
using core::ViewManager;
using listingstest::Json;
namespace fs = std::filesystem;

// Turns label and frame pairs into the library's list form: {"in", 2} becomes an object with name
// "in" and frame 2. The order given is kept.
Json frames(std::initializer_list<std::pair<const char*, int>> labels) {
    Json out = Json::array();
    for (const auto& [name, frame] : labels) out.push_back({{"name", name}, {"frame", frame}});
    return out;
}

// A filled square of 60 by 60 that gives the test clips something to draw.
const Json kDot = {{"type", "shape"},
                   {"graphics", Json::array({{{"op", "beginFill"}, {"color", "#5FB85A"}},
                                             {{"op", "drawRect"}, {"x", 0}, {"y", 0}, {"width", 60}, {"height", 60}},
                                             {{"op", "endFill"}}})}};

// A friend of the bar: each segment two frames long, stopping at its end label.
Json friendLibrary() {
    // The four segments run 2 to 4, 5 to 7, 8 to 10 and 11 to 13, which makes the 13 frames. The
    // only stop action is on frame 1, where the clip rests until a segment is played. Moving a
    // label means moving its animFinished_ partner as well, or the segment's length changes.
    return {{"format", "clip-library"}, {"version", 1}, {"main", "Icon"}, {"symbols", {
        {"Dot", kDot},
        {"Icon", {{"type", "clip"}, {"frames", 13},
                  {"labels", frames({{"in", 2}, {"animFinished_in", 4}, {"in_back", 5}, {"animFinished_in_back", 7},
                                     {"out", 8}, {"animFinished_out", 10}, {"out_back", 11},
                                     {"animFinished_out_back", 13}})},
                  {"actions", Json::array({{{"frame", 1}, {"do", {"stop"}}}})},
                  {"children", Json::array({{{"symbol", "Dot"}}})}}}}}};
}

// The board: pop-up and curtains two frames each, the children it names.
Json boardLibrary() {
    // Each movement has a start label and a "-done" label: the curtains open over frames 1 to 3
    // and close over 5 to 7, and the board pops up over 2 to 3 or 5 to 6. Both clips stop on frame
    // 1. The title starts empty, so text found there later was put in by the billboard.
    return {{"format", "clip-library"}, {"version", 1}, {"main", "Billboard"}, {"symbols", {
        {"Dot", kDot},
        {"Empty", {{"type", "sprite"}, {"children", Json::array()}}},
        {"Promo", {{"type", "sprite"}, {"children", Json::array({{{"symbol", "Empty"}, {"name", "container"}}})}}},
        {"Title", {{"type", "text"}, {"text", ""}, {"width", 300}, {"height", 40}}},
        {"Curtains", {{"type", "clip"}, {"frames", 10},
                      {"labels", frames({{"open", 1}, {"open-done", 3}, {"close", 5}, {"close-done", 7}, {"closed", 9}})},
                      {"actions", Json::array({{{"frame", 1}, {"do", {"stop"}}}})},
                      {"children", Json::array({{{"symbol", "Dot"}}})}}},
        {"Billboard", {{"type", "clip"}, {"frames", 8},
                       {"labels", frames({{"popup-right", 2}, {"popup-right-done", 3}, {"popup-left", 5},
                                          {"popup-left-done", 6}, {"popped-up", 8}})},
                       {"actions", Json::array({{{"frame", 1}, {"do", {"stop"}}}})},
                       {"children", Json::array({{{"symbol", "Dot"}, {"name", "back"}},
                                                 {{"symbol", "Promo"}, {"name", "promo"}},
                                                 {{"symbol", "Title"}, {"name", "title"}, {"y", 160}},
                                                 {{"symbol", "Empty"}, {"name", "piContainer"}, {"y", 200}},
                                                 {{"symbol", "Curtains"}, {"name", "curtains"}}})}}}}}};
}

// Adds a character bar and a billboard to the listings app. A test calls catalogue() first, then
// makeBar() or makeBillboard(), which read what it assembled, and moves time with step().
class HomeExtras : public listingstest::ListingsTest {
protected:
    void SetUp() override {
        ListingsTest::SetUp();
        // The friend's library is packed into a .clip inside the media cache, because the bar
        // loads its icons by address. The board's library is opened straight from its folder and
        // instantiated by the tests.
        fs::create_directories(root / "friend");
        std::ofstream(root / "friend" / "library.json") << friendLibrary().dump();
        runtime::LibraryPacker::pack((root / "friend").string(), (cacheContent() / "icons" / "friend.clip").string());
        fs::create_directories(root / "board");
        std::ofstream(root / "board" / "library.json") << boardLibrary().dump();
        board = runtime::Library::open((root / "board").string());
        // The index is reset after friend.clip is written, so that lookups from here on can find
        // the new file.
        core::CacheLoader::resetIndex();
        manager = ViewManager::create();
        app.stage()->addChild(manager->view);
        ViewManager::setModeHome();
    }
    void TearDown() override {
        // Tests make only some of these, hence the checks. The views are closed before the base
        // class takes down the catalogue and the event dispatcher.
        if (bar) bar->destroy();
        if (billboard) billboard->destroy();
        if (manager) manager->destroy();
        ListingsTest::TearDown();
    }
    // `friends` characters c0, c1, ... and `promos` promotions of the stories s0, s1, ...
    void catalogue(int friends, int promos, int firstPromo = 0) {
        // This local board is the promotion list and hides the library member of the same name.
        // Positions count from 1 while slugs count from 0, so s5 stands at position 6.
        Json navbar = Json::array(), board = Json::array();
        for (int i = 0; i < friends; ++i)
            navbar.push_back({{"slug", "c" + std::to_string(i)}, {"title", "Friend"}, {"story_slugs", {"s0"}},
                              {"category_type", "characters"},
                              {"home_screen_navbar_icon", std::string(MEDIA) + "/media/icons/friend.clip"}});
        for (int i = firstPromo; i < firstPromo + promos; ++i)
            board.push_back({{"slug", "s" + std::to_string(i)}, {"type", "story"}, {"position", i + 1},
                             {"thumbnail", std::string(MEDIA) + "/media/covers/cover.png"}});
        // Fourteen stories are enough for the largest case, which asks for twelve promotions.
        testsupport::assembleListingCatalogue(2, 14, MEDIA, {{"in_navbar", navbar}, {"promo_board", board}});
    }
    // Builds the bar over a bare clip with its two arrow buttons, each holding a child "bn". It
    // returns void because ASSERT_TRUE needs that.
    void makeBar() {
        auto clip = runtime::MovieClip::create();
        for (const char* name : {"btn_fwd", "btn_back"}) {
            auto button = runtime::Sprite::create();
            button->setName(name);
            auto bn = runtime::Sprite::create();
            bn->setName("bn");
            button->addChild(bn);
            clip->addChild(button);
        }
        clip->setName("characterNavBar");
        bar = core::CoreDisplayObjectHolder::create<CharacterNavBar>(clip);
        app.stage()->addChild(clip);
        bar->init();
        // Icons arrive at no fixed moment, so the clock is stepped until loading() turns false.
        // The half second after that lets the friends settle in their slots before a test reads
        // them.
        ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1000.0 / 24); return !bar->loading(); }));
        step(0.5);
    }
    // Can be called again within a test: the earlier board is closed first, and the new one is a
    // fresh instance from the same library. Tests step the clock before reading it, as its opening
    // takes time.
    void makeBillboard() {
        if (billboard) billboard->destroy();
        auto clip = board->instantiateAs<runtime::MovieClip>("Billboard");
        ASSERT_TRUE(clip);
        billboard = core::CoreDisplayObjectHolder::create<Billboard>(clip);
        app.stage()->addChild(clip);
    }
    // The slug of each slot's friend, "-" for an empty slot.
    std::vector<std::string> row() const {
        std::vector<std::string> out;
        for (int s = 0; s < bar->slotCount(); ++s) {
            auto holder = bar->holderInSlot(s);
            // A slot counts as filled only if its holder is visible and itself names that slot, so
            // a holder left over from a turn shows up as "-".
            out.push_back(holder && holder->visible() && holder->slotIndex() == s ? holder->name() : "-");
        }
        return out;
    }
    std::string shownPromo() const {
        // The current promotion is kept by the PromoScreen class and not by one board. With none
        // shown the result is an empty string.
        auto& promo = core::PromoScreen::currentPromo();
        return promo ? promo->slug : "";
    }
    int markedDot() const { return billboard->indicators()->marked(); }

    std::shared_ptr<const runtime::Library> board;
    std::shared_ptr<ViewManager> manager;
    std::shared_ptr<CharacterNavBar> bar;
    std::shared_ptr<Billboard> billboard;
};

// The expected values equal slot plus zero index, modulo the count: slot 3 with zero index 6 of 8
// gives 9 modulo 8, which is 1. A count of zero gives -1, as there is no character to name.
TEST(CharacterBarSlots, EachSlotShowsTheCharacterTheZeroIndexGivesIt) {
    struct Case {
        int slot, zero, count, character;
    } cases[] = {
        {0, 0, 8, 0}, {5, 0, 8, 5},   // at the start, in catalogue order
        {0, 7, 8, 7}, {1, 7, 8, 0},   // after one turn right: the last friend leads
        {0, 1, 8, 1}, {5, 1, 8, 6},   // after one turn left
        {3, 6, 8, 1},                 // wrapping past the end
        {0, 0, 0, -1},                // no characters at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterNavBar::characterForSlot(c.slot, c.zero, c.count), c.character)
            << "slot " << c.slot << " zero " << c.zero << " of " << c.count;
}

TEST(CharacterBarArrows, TheColourTextAfterItsFirstCharacterIsReadAsHex) {
    EXPECT_EQ(CharacterNavBar::arrowsColor("#B2FB6B"), 0xB2FB6Bu);
    EXPECT_EQ(CharacterNavBar::arrowsColor("0x00FF00"), 0u);  // "x00FF00" is no number
    // A lone "#" and an empty text both leave no digits to read, and both give 0.
    EXPECT_EQ(CharacterNavBar::arrowsColor("#"), 0u);
    EXPECT_EQ(CharacterNavBar::arrowsColor(""), 0u);
}

TEST_F(HomeExtras, TheBarFillsItsSixSlotsInCatalogueOrder) {
    catalogue(8, 0);
    makeBar();
    // All eight friends are loaded though only six have a slot. The seventh waits invisibly until
    // a turn brings it in.
    ASSERT_EQ(bar->charSWFs().size(), 8u);
    EXPECT_EQ(row(), (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5"}));
    EXPECT_FALSE(bar->charSWFs()[6]->visible());
    EXPECT_EQ(bar->holderInSlot(2)->x(), CharacterNavBar::slotPositions(false)[2].x);
}

TEST_F(HomeExtras, ATurnHoldsTheLockUntilTheLastEntryAndASecondTurnMeanwhileIsIgnored) {
    catalogue(8, 0);
    makeBar();
    // Recording starts before the turn, so the list compared below holds the turn's own lock and
    // release. An accepted second turn would add another pair.
    record({core::AppEvents::NOTIFY_ANIMATING_CHANGED});
    bar->rotateChars(1);
    EXPECT_TRUE(ViewManager::animating());
    step(0.2);
    // Mid-turn: another turn, by the bar or by a swipe, changes nothing.
    bar->rotateChars(-1);
    core::CoreEventDispatcher::dispatch(core::NavEvents::CW_BACK);
    EXPECT_TRUE(bar->turning());
    EXPECT_TRUE(ViewManager::animating());
    // Long enough for the last entry to finish, which is when the lock is released.
    step(1.5);
    EXPECT_FALSE(bar->turning());
    EXPECT_FALSE(ViewManager::animating());
    EXPECT_EQ(bus, (std::vector<std::string>{"NOTIFY_ANIMATING_CHANGED doIt=true", "NOTIFY_ANIMATING_CHANGED doIt=false"}));
    // A turn right lowers the zero index from 0 to 7, so c7 leads and c5 drops out of the sixth
    // slot.
    EXPECT_EQ(row(), (std::vector<std::string>{"c7", "c0", "c1", "c2", "c3", "c4"}));
    EXPECT_FALSE(bar->charSWFs()[5]->visible());
    // Once the lock is free the other way turns again, past the start.
    core::CoreEventDispatcher::dispatch(core::NavEvents::CW_BACK);
    // Each turn has to finish before the next event, or the lock would swallow it. Two turns back
    // take the zero index from 7 to 0 and then to 1.
    step(1.5);
    core::CoreEventDispatcher::dispatch(core::NavEvents::CW_BACK);
    step(1.5);
    EXPECT_EQ(row(), (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5", "c6"}));
}

TEST_F(HomeExtras, AShortSetFillsOnlyItsFirstSlotsAndStillTurns) {
    catalogue(3, 0);
    makeBar();
    // row() has three entries and no "-" because slotCount() follows the number of friends when
    // there are fewer than six.
    EXPECT_EQ(row(), (std::vector<std::string>{"c0", "c1", "c2"}));
    bar->rotateChars(1);
    step(1.5);
    EXPECT_FALSE(ViewManager::animating());
    // With three friends the one leaving on the right is the one entering on the left: the zero
    // index becomes 2, which gives c2, c0, c1.
    EXPECT_EQ(row(), (std::vector<std::string>{"c2", "c0", "c1"}));
}

TEST_F(HomeExtras, TheCurtainsChangeThePromotionEveryFiveSeconds) {
    catalogue(0, 3);
    makeBillboard();
    step(1);
    EXPECT_EQ(shownPromo(), "s0");
    EXPECT_EQ(markedDot(), 0);
    EXPECT_FALSE(Billboard::animatingCurtains());
    EXPECT_EQ(billboard->curtains()->currentFrameLabel(), "open-done");
    // At 5.5 seconds the first promotion still stands, and by 6.5 it has changed. The five seconds
    // therefore don't start with the board's creation but once it has opened.
    step(4.5);
    EXPECT_EQ(shownPromo(), "s0");
    step(1);
    EXPECT_EQ(shownPromo(), "s1");
    EXPECT_EQ(markedDot(), 1);
    EXPECT_EQ(billboard->title()->text(), "s1");
    // One change falls into each 5.5 seconds, so these two steps go from s1 to s2 and back to s0.
    step(5.5);
    step(5.5);
    EXPECT_EQ(shownPromo(), "s0") << "the third turn wraps to the first";
    // While the app's animation lock is held the curtains stay open.
    core::CoreEventDispatcher::dispatch(core::AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", true}, {"id", "test"}});
    // Six seconds is longer than the interval, so without the lock another promotion would be
    // showing.
    step(6);
    EXPECT_EQ(shownPromo(), "s0");
}

TEST_F(HomeExtras, SwipesAndDotsPickPromotionsWithoutClosingTheCurtains) {
    catalogue(0, 3);
    makeBillboard();
    step(1);
    core::CoreEventDispatcher::dispatch(core::NavEvents::BB_FWD);  // a swipe right: the previous one
    // The steps in this test add up to 2.5 seconds, well short of the five-second change, so
    // whatever moves here was moved by the events. Going back from the first of three wraps to
    // index 2.
    step(0.5);
    EXPECT_EQ(shownPromo(), "s2");
    EXPECT_EQ(markedDot(), 2);
    core::CoreEventDispatcher::dispatch(core::NavEvents::BB_BACK);
    step(0.5);
    EXPECT_EQ(shownPromo(), "s0");
    core::CoreEventDispatcher::dispatch(core::PromoIndexButtons::PROMO_INDEX_CLICK, {{"promoIndex", 1}});
    step(0.5);
    EXPECT_EQ(shownPromo(), "s1");
    EXPECT_EQ(markedDot(), 1);
    EXPECT_FALSE(Billboard::animatingCurtains());
}

TEST_F(HomeExtras, TheIndexOutlivesTheBoardAndRestartsWhenThePromotionsChange) {
    catalogue(0, 3);
    makeBillboard();
    step(6.5);
    // The index belongs to the Billboard class, which is why it can be read without a board and
    // survives the replacement below.
    ASSERT_EQ(Billboard::getCurrentPromoIndex(), 1);
    // The next home page's board goes on where this one stopped.
    makeBillboard();
    step(1);
    EXPECT_EQ(shownPromo(), "s1");
    EXPECT_EQ(markedDot(), 1);
    // The same set again changes nothing; another set starts from its first.
    core::CoreEventDispatcher::dispatch(core::AppEvents::UPDATE_DISPLAY);
    step(0.5);
    EXPECT_EQ(Billboard::getCurrentPromoIndex(), 1);
    // The service is dropped so that the next catalogue is assembled afresh. It holds s5 to s8,
    // none of which was in the old set, and the index returns to 0 although 1 would still be in
    // range.
    core::PivvoraService::destroySingleton();
    catalogue(0, 4, 5);
    core::CoreEventDispatcher::dispatch(core::AppEvents::UPDATE_DISPLAY);
    step(1);
    EXPECT_EQ(Billboard::getCurrentPromoIndex(), 0);
    EXPECT_EQ(shownPromo(), "s5");
    EXPECT_EQ(billboard->indicators()->indicators().size(), 4u);
}

TEST_F(HomeExtras, NoMoreThanSixDotsForAnyNumberOfPromotions) {
    // Each count gets its own catalogue and board state: a case's go when the
    // next begins, the last one's stay for the dots below.
    std::optional<testsupport::AttachedSince> thisCase;
    for (const int count : {1, 5, 6, 7, 12}) {
        SCOPED_TRACE(count);
        // emplace() destroys the value it holds before building the next, so the previous case's
        // state is gone before the new catalogue is assembled.
        thisCase.emplace();
        catalogue(0, count);
        makeBillboard();
        step(0.5);
        ASSERT_EQ(Billboard::getPromoCount(), count);
        // The dots follow the count up to six: 5 promotions give 5 dots, while 7 and 12 both give
        // 6.
        EXPECT_EQ(static_cast<int>(billboard->indicators()->indicators().size()), std::min(count, 6));
    }
    // Past the sixth promotion no dot is marked; a dot still picks its own.
    core::CoreEventDispatcher::dispatch(core::NavEvents::BB_FWD);
    step(0.5);
    // The last case has twelve promotions and stands at index 0, so one step back wraps to 11. The
    // dots cover only 0 to 5, hence the -1.
    EXPECT_EQ(Billboard::getCurrentPromoIndex(), 11);
    EXPECT_EQ(markedDot(), -1);
    // Dots and promotions share one zero-based index, so promoIndex 4 shows s4 and marks the fifth
    // dot.
    core::CoreEventDispatcher::dispatch(core::PromoIndexButtons::PROMO_INDEX_CLICK, {{"promoIndex", 4}});
    step(0.5);
    EXPECT_EQ(shownPromo(), "s4");
    EXPECT_EQ(markedDot(), 4);
}

}  // namespace
