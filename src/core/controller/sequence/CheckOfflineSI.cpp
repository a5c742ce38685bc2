#include "core/controller/sequence/CheckOfflineSI.h"

#include "core/controller/StartupServices.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"

namespace core {

CheckOfflineSI::CheckOfflineSI() : SequenceItem(ID) {}

void CheckOfflineSI::start() {
    SequenceItem::start();
    CoreEventDispatcher::addEventListener(AppEvents::NETWORK_STATUS,
                                          runtime::Listener::member(this, &CheckOfflineSI::onNetworkStatus));
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_LOADER);
    StartupServices::get().createNetworkMonitor();
}

void CheckOfflineSI::onNetworkStatus() {
    CoreEventDispatcher::removeEventListener(AppEvents::NETWORK_STATUS,
                                             runtime::Listener::member(this, &CheckOfflineSI::onNetworkStatus));
    CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
    complete();
}

void CheckOfflineSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
