#include "core/view/holders/components/ListingTile.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

void ListingTile::dohInit() {
    MCButton::dohInit();
    setPlayAudio(true);
    if (!doc) return;
    _container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName("container"));
    if (!_container) {
        // The pictures still need a place when the art has none.
        auto blank = runtime::Sprite::create();
        blank->setName("container");
        doc->addChildAt(blank, 0);
        _container = blank;
    }
    _title = std::dynamic_pointer_cast<runtime::TextField>(doc->getChildByName("title"));
}

void ListingTile::onAddedToStage(runtime::Event* event) {
    MCButton::onAddedToStage(event);
    listenDisplay(true);
}

void ListingTile::onRemovedFromStage(runtime::Event* event) {
    MCButton::onRemovedFromStage(event);
    listenDisplay(false);
}

void ListingTile::destroy() {
    // A redraw can destroy the tiles while its event is still being handed
    // out: a tile leaves the list before it goes.
    listenDisplay(false);
    MCButton::destroy();
}

void ListingTile::listenDisplay(bool on) {
    if (on == _listening) return;
    _listening = on;
    // Weak: a redraw can free the tiles while its event is still handed out.
    std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
    auto listener = runtime::Listener::function(this, "display", [self](runtime::Event&) {
        if (auto tile = std::dynamic_pointer_cast<ListingTile>(self.lock())) tile->updateDisplay();
    });
    if (on) CoreEventDispatcher::addEventListener(AppEvents::UPDATE_DISPLAY, listener);
    else CoreEventDispatcher::removeEventListener(AppEvents::UPDATE_DISPLAY, listener);
}

}  // namespace core
