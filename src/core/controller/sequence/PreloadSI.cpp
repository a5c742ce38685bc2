#include "core/controller/sequence/PreloadSI.h"

#include "core/controller/StartupServices.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

PreloadSI::PreloadSI() : SequenceItem(ID) {}

void PreloadSI::start() {
    SequenceItem::start();
    CoreEventDispatcher::addEventListener(AppEvents::PRELOAD_COMPLETE,
                                          runtime::Listener::member(this, &PreloadSI::onPreloadComplete));
    _preloadTaken = true;
    StartupServices::get().startPreload();
}

void PreloadSI::onPreloadComplete() { complete(); }

void PreloadSI::destroy() {
    CoreEventDispatcher::removeEventListenersOf(this);
    // A later run makes a new preload service.
    StartupServices::get().destroyPreloadService();
    _preloadTaken = false;
}

}  // namespace core
