#include "story/events/CentralEventDispatcher.h"

#include "runtime/core/Attachments.h"

namespace story {

std::shared_ptr<CentralEventDispatcher>& CentralEventDispatcher::instance() {
    // Never destroyed: singletons torn down at process exit still unsubscribe.
    static auto* bus = new std::shared_ptr<CentralEventDispatcher>();
    return *bus;
}

CentralEventDispatcher& CentralEventDispatcher::getInstance() {
    auto& bus = instance();
    // Shared ownership lets a dispatch keep the bus alive while it runs.
    if (!bus) {
        bus = std::make_shared<CentralEventDispatcher>(runtime::SingletonKey<CentralEventDispatcher>());
        runtime::Attachments::attach(bus.get(), "CentralEventDispatcher", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *bus;
}

void CentralEventDispatcher::destroySingleton() {
    auto& bus = instance();
    if (!bus) return;
    runtime::Attachments::detach(bus.get());
    bus->removeAllEventListeners();
    bus.reset();
}

std::weak_ptr<CentralEventDispatcher> CentralEventDispatcher::handle() {
    getInstance();
    return instance();
}

}  // namespace story
