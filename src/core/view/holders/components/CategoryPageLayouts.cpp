/*
 * Lays out the story tiles of one shelf, writes the shelf's name in a spot clear of them, and
 * turns a tap on a tile into a story load. setupPage() pairs tiles with numbered slots and records
 * the areas they will cover in _tileAreas; only then does it ask for the name, because the search
 * for its place reads those areas. The tiles then enter their slots one after another, their
 * pop-in clips hidden until thumbLoaded() plays them. onItemClicked() makes the story current and
 * reports the tap, and destroy() takes back the delayed additions, the listeners and the tiles.
 */
#include "core/view/holders/components/CategoryPageLayouts.h"

#include <cstdlib>

#include "core/AppRoot.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/utils/LayoutUtils.h"
#include "core/view/BookView.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/AnimateEnabledStateButton.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/PagesView.h"
#include "core/view/holders/components/StoryListing.h"
#include "core/view/holders/components/TouchGrid.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "runtime/core/Application.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/TextUtil.h"

namespace core {

namespace {

// The tile a slot named "..._k" takes (k from 1), or -1.
int slotTile(const std::string& name) {
    // Only the digits after the last underscore count: "tile_a_12" gives 11, while "tile", "tile_"
    // and "tile_0" give -1.
    auto underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore + 1 >= name.size()) return -1;
    int k = 0;
    for (std::size_t i = underscore + 1; i < name.size(); ++i) {
        // The test on k comes before the multiplication, so k reaches 1000009 at most and the int
        // cannot overflow; a larger number ends in -1.
        if (name[i] < '0' || name[i] > '9' || k > 100000) return -1;
        k = k * 10 + (name[i] - '0');
    }
    return k >= 1 ? k - 1 : -1;
}

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// The colour of the category's tile titles ("RRGGBB"), else a dark ink.
std::uint32_t titleColour(const std::string& hex) {
    constexpr std::uint32_t INK = 0x3B2A5C;
    if (hex.size() != 6) return INK;
    std::uint32_t value = 0;
    // Four bits a digit, in either letter case: "FF8000" becomes 0xFF8000. One character that is
    // no hex digit drops the whole value for INK.
    for (char c : hex) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return INK;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace

// Tries rows from the top down and, within a row, centres the name at growing distances from the
// fold, so the first clear spot is also the preferred one. With pages from x 0 to 1000 and a name
// 300 wide, the left edges tried are 350, 358, 342, 366 and so on. TITLE_MAX_DROP limits the
// name's top edge, not its bottom.
std::optional<runtime::Point> CategoryPageLayouts::titleSpot(const runtime::Rectangle& pages, double w, double h,
                                                             const std::vector<runtime::Rectangle>& keepOut) {
    const double fold = pages.x + pages.width / 2;
    const double left = pages.x + TITLE_MARGIN, right = pages.right() - TITLE_MARGIN;
    const double reach = pages.width / 2;
    auto clear = [&](const runtime::Rectangle& spot) {
        if (spot.x < left || spot.right() > right) return false;
        // Taken by value: inflate() changes the rectangle, and the caller's list is used again for
        // the next spot.
        for (auto area : keepOut) {
            area.inflate(TITLE_MARGIN, TITLE_MARGIN);
            if (area.intersects(spot)) return false;
        }
        return true;
    };
    for (double y = pages.y + TITLE_MARGIN; y <= pages.y + TITLE_MAX_DROP; y += 2) {
        for (double d = 0; d <= reach; d += 8) {
            for (double side : {1.0, -1.0}) {
                const runtime::Rectangle spot{fold + side * d - w / 2, y, w, h};
                if (clear(spot)) return runtime::Point{spot.x, spot.y};
                if (d == 0) break;
            }
        }
    }
    return std::nullopt;
}

void CategoryPageLayouts::onAddedToStage(runtime::Event* event) {
    PageLayouts::onAddedToStage(event);
    if (_titlePending) addShelfTitle();
}

void CategoryPageLayouts::addShelfTitle() {
    // A missing layout clip, view or stage asks for another try from onAddedToStage(). The later
    // returns, such as the one for an empty title, leave the flag false.
    _titlePending = !_layoutClip || !view || !view->stage();
    auto* catalogue = roles().catalogue;
    if (_titlePending || !catalogue) return;
    auto category = catalogue->category();
    if (!category || category->title.empty()) return;
    auto* pagesView = PagesView::current();
    auto pagesClip = pagesView && pagesView->bookPages ? pagesView->bookPages->view : nullptr;
    if (!pagesClip || !pagesClip->stage() || _layoutClip->getChildByName(TITLE_NAME)) return;
    // The two pages' whole area: their pictures may be mid-change.
    const auto topLeft = _layoutClip->globalToLocal(pagesClip->localToGlobal({0, 0}));
    // Both corners pass through global coordinates into those of _layoutClip, where the tile areas
    // and the title also live, so the rectangles can be compared directly.
    const auto bottomRight = _layoutClip->globalToLocal(
        pagesClip->localToGlobal({2.0 * BGLoaderBase::PAGE_WIDTH, static_cast<double>(BGLoaderBase::PAGE_HEIGHT)}));
    const runtime::Rectangle pages{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    std::vector<runtime::Rectangle> keepOut = _tileAreas;
    // The home button stands on the top edge of the left page; a shelf shows
    // it, though it may still be on its way in.
    if (BookView::instantiated())
        if (auto& home = BookView::getInstance().btn_home; home && home->view)
            if (auto bounds = home->shownBounds(_layoutClip.get()); !bounds.isEmpty()) keepOut.push_back(bounds);
    const std::uint32_t colour = titleColour(category->category_screen_text_color);
    // A new field for each size, since its measured width and height decide the fit. If no size
    // finds a spot, the page stays without a name.
    for (double size : TITLE_SIZES) {
        auto title = story::TextUtil::createTextField(colour, story::TextUtil::UI_FONT, static_cast<int>(size), true);
        title->setText(category->title);
        auto spot = titleSpot(pages, title->width(), title->height(), keepOut);
        if (!spot) continue;
        title->setName(TITLE_NAME);
        title->setMouseEnabled(false);
        title->setX(spot->x);
        title->setY(spot->y);
        _layoutClip->addChild(title);
        return;
    }
}

void CategoryPageLayouts::setupPage() {
    if (_listingsItems.empty()) {
        // An empty category is no page to show: back to the home page.
        ViewManager::setModeHome();
        return;
    }
    auto clip = LayoutUtils::getCategoryLayoutMC(totalItems);
    addLayoutClip(clip);
    // Sized to the tiles, not to the clip: a slot numbered beyond the last tile is ignored, and a
    // tile without a slot keeps a null entry, which the steps below skip.
    _listingItemMCs.assign(_listingsItems.size(), nullptr);
    for (int i = 0; clip && i < clip->numChildren(); ++i) {
        auto slot = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(clip->getChildAt(i));
        const int tile = slot ? slotTile(slot->name()) : -1;
        // Slots are matched by number, not by child order, and the first of two with the same
        // number wins.
        if (tile >= 0 && tile < static_cast<int>(_listingItemMCs.size()) && !_listingItemMCs[tile])
            _listingItemMCs[tile] = slot;
    }
    // The tiles' places, from their slots, before their pop-in clips hide.
    _tileAreas.clear();
    for (std::size_t i = 0; i < _listingsItems.size() && i < _listingItemMCs.size(); ++i) {
        const auto& tile = _listingsItems[i];
        const auto& slot = _listingItemMCs[i];
        if (!tile || !tile->view || !slot) continue;
        // Measured at the pop-in's last frame, where the card comes to rest,
        // and placed where the tile stands in its slot once its picture is in.
        runtime::Rectangle b = tile->view->getBounds(tile->view.get());
        if (auto st = std::dynamic_pointer_cast<StoryListing>(tile); st && st->popupAnim) {
            st->popupAnim->gotoAndStop(st->popupAnim->totalFrames());
            b = tile->view->getBounds(tile->view.get());
        }
        // The slot's position and scale carry the card into the layout clip: in a slot at x 100
        // with scale 0.5, a card at local x 20 and 200 wide lands at 110 with a width of 100.
        const double x = StoryListing::SLOT_X + b.x, y = StoryListing::SLOT_Y + b.y;
        _tileAreas.push_back({slot->x() + x * slot->scaleX(), slot->y() + y * slot->scaleY(),
                              b.width * slot->scaleX(), b.height * slot->scaleY()});
    }
    addShelfTitle();
    notifyAnimating(true);
    auto* engine = tweens();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    for (std::size_t i = 0; i < _listingsItems.size(); ++i) {
        auto tile = std::dynamic_pointer_cast<StoryListing>(_listingsItems[i]);
        if (!tile) continue;
        if (auto pop = tile->popupAnim) {
            // The card waits hidden on its first frame for thumbLoaded(); this also undoes the
            // jump to the last frame made for measuring.
            pop->setVisible(false);
            pop->gotoAndStop(1);
        }
        listenThumb(i, true);
        // The call may come when the page is gone or destroy() has emptied the lists, hence the
        // weak pointer and the range checks. It holds the index, not the tile, and so keeps
        // nothing alive.
        auto add = [weak, i] {
            auto self = std::static_pointer_cast<CategoryPageLayouts>(weak.lock());
            if (!self || i >= self->_listingsItems.size() || i >= self->_listingItemMCs.size()) return;
            auto& t = self->_listingsItems[i];
            if (t && t->view && self->_listingItemMCs[i]) self->_listingItemMCs[i]->addChild(t->view);
        };
        // The first tile goes in at once; the one at index 3 follows after 3 * 0.125 = 0.375
        // seconds. Without an engine they all go in at once.
        if (engine && i > 0) {
            auto call = engine->delayedCall(TILE_STAGGER * static_cast<double>(i), add, this);
            call->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
            _pendingAdds.push_back(call);
        } else {
            add();
        }
    }
    story::AudioPlayer::getInstance().playInternalSound("StorySkewSound");
}

// Listening stops first, so that a tile is counted down once. thumbsLoaded() runs when the count
// reaches exactly 0: from a count of 3, that is the third call.
void CategoryPageLayouts::thumbLoaded(std::size_t index) {
    listenThumb(index, false);
    --_numListings;
    if (index < _listingsItems.size()) {
        if (auto tile = std::dynamic_pointer_cast<StoryListing>(_listingsItems[index]); tile && tile->popupAnim) {
            tile->popupAnim->setVisible(true);
            tile->popupAnim->gotoAndPlay(1);
        }
    }
    if (_numListings == 0) thumbsLoaded();
}

void CategoryPageLayouts::describeScreen() {
    auto* catalogue = roles().catalogue;
    auto category = catalogue ? catalogue->category() : nullptr;
    _eventCat = ANX_CATEGORY;
    _eventScreen = {category ? category->category_type : "", category ? category->slug : "", pageText()};
}

void CategoryPageLayouts::onItemClicked(GenericDataEvent& event) {
    // The tap can end this page (a story or shelf opens): it stays alive to the end.
    auto keep = shared_from_this();
    const auto& data = event.data;
    auto number = [&data](const char* key) {
        auto it = data.find(key);
        return it != data.end() && it->is_number() ? it->get<int>() : 0;
    };
    const int index = number("index");
    // Index 0, which also stands for a missing key, becomes -1. With index 3 and 12 items the
    // placement reads "3 of 12".
    const int position = index ? index : -1;
    const std::string page = number("pageIndex") ? std::to_string(number("pageIndex")) : "";
    auto info = event.refs.get<ClickInfo>("clickInfo");
    auto tile = std::dynamic_pointer_cast<StoryListing>(info ? info->button() : nullptr);
    if (tile) {
        describeScreen();
        sendAnxData("tap", "category-icon");
        describeScreen();
        sendAnxData("tap", tile->storySlug);
        auto& audio = story::AudioPlayer::getInstance();
        audio.stopAllSounds();
        audio.playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
        auto* catalogue = roles().catalogue;
        // LOAD_STORY carries no slug, so the story has to be current in the catalogue before it
        // goes out. With an unknown slug the tap is still reported, but nothing loads.
        if (auto story = catalogue ? catalogue->setStoryBySlug(tile->storySlug) : nullptr) {
            story->isPromo = false;
            const std::string placement = std::to_string(position) + " of " + std::to_string(totalItems);
            auto& tracker = CouchbaseTracker::getInstance();
            tracker.storyPlacement = placement;
            tracker.pageIndex = page;
            if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_STORY_SELECTED, AnxTypes::ANX_TYPE_COUCHBASE)) {
                tracker.trackAppSessionEvent("click", AnxEvents::EVENT_STORY_SELECTED, story->slug, page,
                                             catalogue->categorySlug(), placement);
            }
            CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_STORY);
        }
    }
    // Sent for taps on and beside tiles alike; without click info the zone is 0.
    const int zone = info ? TouchGrid::convertLoc(info->clickX(), info->clickY()) : 0;
    describeScreen();
    sendAnxData("tap", "book-grid-zone-" + std::to_string(zone));
}

void CategoryPageLayouts::destroy() {
    auto keep = shared_from_this();
    notifyAnimating(false);
    // Killed before the tiles go, so that no delayed addition puts a tile back during the
    // teardown.
    for (auto& call : _pendingAdds)
        if (call) call->kill();
    _pendingAdds.clear();
    for (std::size_t i = 0; i < _listingsItems.size(); ++i) {
        listenThumb(i, false);
        if (auto& tile = _listingsItems[i]) {
            // A tile still waiting for its turn has no parent yet, so the parent is tested before
            // the removal.
            if (tile->view && tile->view->parent()) tile->view->parent()->removeChild(tile->view.get());
            tile->destroy();
        }
    }
    _listingsItems.clear();
    PageLayouts::destroy();
}

}  // namespace core
