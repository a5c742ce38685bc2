/*
 * Places a page's listing tiles into the slots of a layout clip, waits for their thumbnails and
 * passes on grid taps while the page is on the stage. setListings stores the tiles and calls
 * setupPage, which is expected to add the clip, fill the slot list and call loadThumbs. Each
 * tile's report lowers a counter; at zero the animation lock is released and THUMBNAILS_LOADED
 * goes out.
 */
#include "core/view/holders/components/PageLayouts.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/view/holders/components/PagesView.h"

namespace core {

PageLayouts::PageLayouts() {
    static unsigned next = 0;
    // Each page gets its own lock name, such as "PageLayouts_1", so two pages alive together do
    // not share one.
    _lockId = "PageLayouts_" + std::to_string(++next);
}

std::string PageLayouts::pageText() { return "page-" + std::to_string(PagesView::getPageIndex() + 1); }

void PageLayouts::setListings(const Tiles& tiles, int direction) {
    _listingsItems = tiles;
    _pageDirection = direction;
    totalItems = static_cast<int>(tiles.size());
    // Counts the whole list, so every tile needs a view and a slot, and must report, before the
    // page becomes ready.
    _numListings = totalItems;
    _heard.assign(tiles.size(), false);
    setupPage();
}

void PageLayouts::addLayoutClip(const runtime::DisplayObjectContainerPtr& clip) {
    _layoutClip = clip;
    // Empties the slot list, so call this before collecting the new clip's slots.
    _listingItemMCs.clear();
    if (!clip || !doc) return;
    clip->setName("layout");
    doc->addChild(clip);
}

void PageLayouts::notifyAnimating(bool on) {
    CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", on}, {"id", _lockId}});
}

runtime::Listener PageLayouts::thumbListener(std::size_t index) {
    return runtime::Listener::function(this, "thumb" + std::to_string(index),
                                       [this, index](runtime::Event&) { thumbLoaded(index); });
}

void PageLayouts::listenThumb(std::size_t index, bool on) {
    if (index >= _listingsItems.size() || !_listingsItems[index]) return;
    auto& tile = *_listingsItems[index];
    // Keeps adding and removing paired. The listener holds a bare pointer to this page, so destroy
    // relies on the flag to remove what is still registered.
    if (on == _heard[index]) return;
    _heard[index] = on;
    if (on) tile.addEventListener(AppEvents::THUMBNAIL_LOADED, thumbListener(index));
    else tile.removeEventListener(AppEvents::THUMBNAIL_LOADED, thumbListener(index));
}

void PageLayouts::loadThumbs() {
    notifyAnimating(true);
    for (std::size_t i = 0; i < _listingsItems.size() && i < _listingItemMCs.size(); ++i) {
        auto& tile = _listingsItems[i];
        if (!tile || !tile->view || !_listingItemMCs[i]) continue;
        // Listens before the view is added, because adding it may start the load and bring the
        // report at once.
        listenThumb(i, true);
        _listingItemMCs[i]->addChild(tile->view);
    }
}

void PageLayouts::thumbLoaded(std::size_t index) {
    // Unregistered first so that a tile counts once: three tiles take the counter from 3 to 0 in
    // three reports.
    listenThumb(index, false);
    if (--_numListings == 0) thumbsLoaded();
}

void PageLayouts::thumbsLoaded() {
    notifyAnimating(false);
    CoreEventDispatcher::dispatch(AppEvents::THUMBNAILS_LOADED);
}

void PageLayouts::onAddedToStage(runtime::Event* event) {
    AnxEventSender::onAddedToStage(event);
    listenTaps(true);
}

void PageLayouts::onRemovedFromStage(runtime::Event* event) {
    AnxEventSender::onRemovedFromStage(event);
    listenTaps(false);
}

void PageLayouts::listenTaps(bool on) {
    if (on == _listeningTaps) return;
    _listeningTaps = on;
    auto listener = runtime::Listener::function(this, "tap", [this](runtime::Event& e) {
        if (auto* g = e.as<GenericDataEvent>()) onItemClicked(*g);
    });
    if (on) CoreEventDispatcher::addEventListener(AppEvents::GRID_ITEM_CLICKED, listener);
    else CoreEventDispatcher::removeEventListener(AppEvents::GRID_ITEM_CLICKED, listener);
}

void PageLayouts::destroy() {
    auto keep = shared_from_this();
    listenTaps(false);
    // Releases the lock for a page that goes while thumbnails are still loading.
    notifyAnimating(false);
    for (std::size_t i = 0; i < _listingsItems.size(); ++i) {
        auto& tile = _listingsItems[i];
        if (!tile) continue;
        listenThumb(i, false);
        // Tiles the listings view did not take back are still in their slots.
        if (tile->view && tile->view->parent() && i < _listingItemMCs.size() &&
            tile->view->parent() == _listingItemMCs[i].get()) {
            _listingItemMCs[i]->removeChild(tile->view.get());
            // A tile whose view now sits elsewhere belongs to another owner and only loses its
            // listener here.
            tile->destroy();
        }
    }
    _listingsItems.clear();
    _listingItemMCs.clear();
    _layoutClip.reset();
    if (doc) doc->removeChildren();
    AnxEventSender::destroy();
}

}  // namespace core
