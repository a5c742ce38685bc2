/*
 * Builds a home page from a layout clip, fills it with category tiles and an optional billboard,
 * and turns taps into sounds, analytics and navigation. setupPage runs once the tiles are known:
 * it gathers the clip's slots, starts the billboard load and hands over to loadThumbs. The
 * billboard arrives later through its own callback and may stay absent. Taps enter at
 * onItemClicked, which goes to the promotion path or to the catalogue. The sound of a tapped
 * category waits in a file-wide static, not in the page, until THUMBNAILS_LOADED.
 */
#include "core/view/holders/components/HomePageLayouts.h"

#include "core/AppRoot.h"
#include "core/anx/AnxController.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/utils/LayoutUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/Billboard.h"
#include "core/view/holders/components/HomeCategoryListing.h"
#include "core/view/holders/components/TouchGrid.h"
#include "core/view/loaders/CacheLoader.h"
#include "story/events/AnalyticsEvent.h"
#include "story/utils/AudioPlayer.h"

#include <utility>

namespace core {

namespace {

// Takes the name by value because it rewrites it: "a_b" is compared as "a-b", so only a constant
// spelled with hyphens can match.
bool isBillboardSlot(std::string name) {
    for (auto& ch : name)
        if (ch == '_') ch = '-';
    return name == LayoutUtils::BILLBOARD_SLOT;
}

void playCached(const std::string& url) {
    if (!url.empty()) CacheLoader::playAudioFromCachedUrl(url);
}

// One sound waits at a time: a later tap replaces it.
std::string& pendingSfx() {
    static std::string sfx;
    return sfx;
}

// Each call builds a new listener, so removal depends on the fixed owner address and name, not on
// the function object. The pending sound is emptied before it plays, so it cannot play twice.
runtime::Listener categorySoundListener() {
    static const char owner = 0;
    return runtime::Listener::function(&owner, "categorySfx", [](runtime::Event&) {
        CoreEventDispatcher::removeEventListener(AppEvents::THUMBNAILS_LOADED, categorySoundListener());
        playCached(std::exchange(pendingSfx(), std::string()));
    });
}

// An empty sound is stored too: it cancels the one still waiting from an earlier tap, and
// playCached then skips it.
void listenForCategorySound(const std::string& sfx) {
    pendingSfx() = sfx;
    CoreEventDispatcher::addEventListener(AppEvents::THUMBNAILS_LOADED, categorySoundListener());
}

}  // namespace

void HomePageLayouts::setupPage() {
    auto clip = LayoutUtils::getHomeLayoutMC(totalItems);
    addLayoutClip(clip);
    for (int i = 0; clip && i < clip->numChildren(); ++i) {
        auto slot = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(clip->getChildAt(i));
        // A child that is no container still adds a null entry, so entry i stays child i and
        // loadThumbs can pair tile i with slot i.
        _listingItemMCs.push_back(slot);
        // The first billboard slot wins; later ones are left alone.
        if (!slot || !isBillboardSlot(slot->name()) || _billboardContainer) continue;
        _billboardContainer = slot;
        auto* catalogue = roles().catalogue;
        const std::string url = catalogue ? catalogue->appBundleData().promoBoardIconUrl : "";
        if (url.empty()) continue;
        _billboardIconLoader = CacheLoader::create();
        std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
        auto done = [weak] {
            if (auto self = std::static_pointer_cast<HomePageLayouts>(weak.lock())) self->onBillboardLoaded();
        };
        // Success and failure share one callback, since onBillboardLoaded checks for a clip
        // itself. The weak pointer lets the page go while the load is still running.
        _billboardIconLoader->loadUrl(url, done, [done](const std::string&) { done(); });
    }
    // The billboard does not count: the page is ready when its tiles are.
    loadThumbs();
}

void HomePageLayouts::onBillboardLoaded() {
    // Moving the loader out empties the member, so a repeated callback, or one that comes after
    // destroy, stops at the next line.
    auto loader = std::move(_billboardIconLoader);
    if (!loader) return;
    auto clip = loader->getLoadedSwf();
    loader->destroy();
    if (!clip || !_billboardContainer) return;
    clip->setName(LayoutUtils::BILLBOARD_SLOT);
    billboard = CoreDisplayObjectHolder::create<Billboard>(clip);
    _billboardContainer->addChild(clip);
}

void HomePageLayouts::openPromo(const PromoDO& promo) {
    auto* catalogue = roles().catalogue;
    const std::string& type = promo.type;
    const std::string& slug = promo.slug;
    // Films are tested first because they need no catalogue; a type that matches no branch does
    // nothing.
    if (type == PromoDO::TYPE_VIDEO) {
        CoreEventDispatcher::dispatch(AppEvents::PLAY_VIDEO, {{"slug", slug}, {"url", promo.url}});
    } else if (!catalogue) {
        return;
    } else if (type == "category") {
        catalogue->setCategoryBySlug(slug);
        CoreEventDispatcher::dispatch(PivvoraServiceEvents::STORIES_LOADED);
    } else if (type == "story") {
        if (auto story = catalogue->setStoryBySlug(slug)) {
            // Marked before the dispatch, so whoever handles LOAD_STORY already sees the story as
            // a promotion.
            story->isPromo = true;
            CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_STORY);
        }
    }
}

void HomePageLayouts::onPromoClicked() {
    auto board = billboard;
    auto promo = board ? board->getCurrentPromo() : std::nullopt;
    if (!promo) return;
    _itemLabelParts[0] = story::AnalyticsEvent::EVENT_LABEL_BILLBOARD_STORY;
    // Positions count from 1: the third of five promotions has index 2 and gives "3" here and "5"
    // in part 3. Part 2 keeps the value it had.
    _itemLabelParts[1] = std::to_string(Billboard::getCurrentPromoIndex() + 1);
    _itemLabelParts[3] = std::to_string(Billboard::getPromoCount());
    std::string placement;
    for (std::size_t i = 0; i < _itemLabelParts.size(); ++i) placement += (i ? "-" : "") + _itemLabelParts[i];
    describeScreen();
    sendAnxData("tap", placement);
    describeScreen();
    sendAnxData("tap", promo->slug);
    if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_STORY_SELECTED, AnxTypes::ANX_TYPE_COUCHBASE))
        CouchbaseTracker::getInstance().trackAppSessionEvent("click", AnxEvents::EVENT_STORY_SELECTED, promo->slug, "",
                                                             "", placement);
    // Comes last because it can end the page; the events above still need the page's own fields.
    openPromo(*promo);
}

void HomePageLayouts::describeScreen() {
    _eventCat = ANX_CATEGORY;
    _eventScreen = {ANX_CATEGORY, pageText()};
}

void HomePageLayouts::onItemClicked(GenericDataEvent& event) {
    // The tap can end this page (a story or shelf opens): it stays alive to the end.
    auto keep = shared_from_this();
    auto info = event.refs.get<ClickInfo>("clickInfo");
    auto button = info ? info->button() : nullptr;
    auto tile = std::dynamic_pointer_cast<HomeCategoryListing>(button);
    // Set even when the tap is dropped below during an animation, and emptied when the button is
    // no category tile.
    buttonClicked = tile;
    if (ViewManager::animating()) return;
    auto& audio = story::AudioPlayer::getInstance();
    audio.stopAllSounds();
    audio.playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    // The tapped category's sound plays once the next page (the category
    // just opened) is ready; the listener outlives this page.
    const std::string sfx = tile && tile->category() ? tile->category()->category_sfx_audio : "";
    // Registered before the billboard branch, so a tap there, which has no tile, also clears an
    // older waiting sound.
    listenForCategorySound(sfx);

    const std::string slug = event.data.value("slug", "");
    if (slug == Billboard::SLUG) return onPromoClicked();
    const int zone = info ? TouchGrid::convertLoc(info->clickX(), info->clickY()) : 0;
    describeScreen();
    sendAnxData("tap", "book-grid-zone-" + std::to_string(zone));
    // Opening the shelf can change the page's state, so the screen is copied now and put back for
    // the last event.
    const auto screen = _eventScreen;
    // Without a catalogue there is no shelf to open.
    if (auto* catalogue = roles().catalogue) {
        if (auto category = catalogue->getCategoryBySlug(slug)) playCached(category->category_title_audio);
        catalogue->setCategoryBySlug(slug);
        CoreEventDispatcher::dispatch(PivvoraServiceEvents::STORIES_LOADED);
    }
    _eventCat = ANX_CATEGORY;
    _eventScreen = screen;
    sendAnxData("tap", AnxController::eventLabel(std::vector<std::string>{slug, pageText()}));
}

void HomePageLayouts::destroy() {
    auto keep = shared_from_this();
    // The loader and the billboard go before the base class clears the layout clip that holds the
    // billboard's slot.
    if (_billboardIconLoader) _billboardIconLoader->destroy();
    _billboardIconLoader.reset();
    if (billboard) billboard->destroy();
    billboard.reset();
    _billboardContainer.reset();
    PageLayouts::destroy();
}

}  // namespace core
