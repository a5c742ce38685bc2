/*
 * Holds start-up behind a loader until the first network status arrives, whatever that status
 * says.
 */
#include "core/controller/sequence/CheckOfflineSI.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"

namespace core {

CheckOfflineSI::CheckOfflineSI(std::function<void()> startMonitor)
    : SequenceItem(ID), _startMonitor(std::move(startMonitor)) {}

void CheckOfflineSI::start() {
    SequenceItem::start();
    // Listening comes before the monitor starts, because a status dispatched from inside
    // _startMonitor would otherwise be missed and the step would keep waiting.
    CoreEventDispatcher::addEventListener(AppEvents::NETWORK_STATUS,
                                          runtime::Listener::member(this, &CheckOfflineSI::onNetworkStatus));
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_LOADER);
    if (_startMonitor) _startMonitor();
}

void CheckOfflineSI::onNetworkStatus() {
    // Only the first status counts; later changes of the network must not complete the step again.
    CoreEventDispatcher::removeEventListener(AppEvents::NETWORK_STATUS,
                                             runtime::Listener::member(this, &CheckOfflineSI::onNetworkStatus));
    CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
    complete();
}

void CheckOfflineSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
