/*
 * Registers a factory for one extension id while the object lives; each context it makes goes
 * through an optional set-up callback and is then recorded.
 */
#include "runtime/ext/FakeExtension.h"

#include <stdexcept>

#include "runtime/ext/ExtensionRegistry.h"

namespace runtime {

FakeExtension::FakeExtension(std::string extensionID) : _extensionID(std::move(extensionID)) {
    ExtensionRegistry::getInstance().registerExtension(_extensionID, [this](const std::string&) {
        if (!_failure.empty()) throw std::runtime_error(_failure);
        auto context = std::make_shared<FakeExtensionContext>();
        if (_setUp) _setUp(*context);
        _contexts.push_back(context);
        return std::static_pointer_cast<ExtensionContext>(context);
    });
}

// The factory captures this, so it must not outlive the object.
FakeExtension::~FakeExtension() { ExtensionRegistry::getInstance().unregisterExtension(_extensionID); }

}  // namespace runtime
