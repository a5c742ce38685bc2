/*
 * Hooks a factory for one id into the extension registry and takes it out again on destruction.
 * The factory captures `this`, so failure text and set-up given after construction still apply to
 * contexts created later; a failed creation adds no context.
 */
#include "support/FakeExtension.h"

#include <stdexcept>

#include "runtime/ext/ExtensionRegistry.h"

namespace testsupport {

FakeExtension::FakeExtension(std::string extensionID) : _extensionID(std::move(extensionID)) {
    runtime::ExtensionRegistry::getInstance().registerExtension(_extensionID, [this](const std::string&) {
        if (!_failure.empty()) throw std::runtime_error(_failure);
        auto context = std::make_shared<FakeExtensionContext>();
        if (_setUp) _setUp(*context);
        _contexts.push_back(context);
        return std::static_pointer_cast<runtime::ExtensionContext>(context);
    });
}

FakeExtension::~FakeExtension() { runtime::ExtensionRegistry::getInstance().unregisterExtension(_extensionID); }

}  // namespace testsupport
