/*
 * Keeps one process-wide map from extension id to factory.
 */
#include "runtime/ext/ExtensionRegistry.h"

namespace runtime {

ExtensionRegistry& ExtensionRegistry::getInstance() {
    static ExtensionRegistry registry;
    return registry;
}

void ExtensionRegistry::registerExtension(const std::string& extensionID, Factory factory) {
    _factories[extensionID] = std::move(factory);
}

void ExtensionRegistry::unregisterExtension(const std::string& extensionID) { _factories.erase(extensionID); }

const ExtensionRegistry::Factory* ExtensionRegistry::factory(const std::string& extensionID) const {
    auto it = _factories.find(extensionID);
    // Points into the map: other ids may come and go, but unregistering this one leaves the
    // pointer dangling.
    return it == _factories.end() ? nullptr : &it->second;
}

}  // namespace runtime
