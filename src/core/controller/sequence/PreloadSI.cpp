/*
 * Runs a preload through two injectable functions, one to begin it and one to release it.
 * Completion comes from the PRELOAD_COMPLETE event, and the release waits for destroy().
 */
#include "core/controller/sequence/PreloadSI.h"

#include "core/models/services/PreloadService.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

void PreloadSI::startPreload() { PreloadService::getInstance().startPreload(); }

PreloadSI::PreloadSI(std::function<void()> start, std::function<void()> drop)
    : SequenceItem(ID), _start(std::move(start)), _drop(std::move(drop)) {}

void PreloadSI::start() {
    SequenceItem::start();
    // Registered before _start runs, so a preload that finishes inside that call is not missed.
    CoreEventDispatcher::addEventListener(AppEvents::PRELOAD_COMPLETE,
                                          runtime::Listener::member(this, &PreloadSI::onPreloadComplete));
    _preloadTaken = true;
    if (_start) _start();
}

void PreloadSI::onPreloadComplete() { complete(); }

void PreloadSI::destroy() {
    CoreEventDispatcher::removeEventListenersOf(this);
    // A later run makes a new preload service.
    if (_drop) _drop();
    _preloadTaken = false;
}

}  // namespace core
