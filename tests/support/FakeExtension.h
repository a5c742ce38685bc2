#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/FakeExtensionContext.h"

namespace testsupport {

// Registers recording fakes as the implementation of one extension id while
// it lives (and restores "no implementation" after), keeping every context
// made for the id so a test can inspect calls and send status events.
class FakeExtension {
public:
    explicit FakeExtension(std::string extensionID);
    ~FakeExtension();
    FakeExtension(const FakeExtension&) = delete;
    FakeExtension& operator=(const FakeExtension&) = delete;

    const std::vector<std::shared_ptr<FakeExtensionContext>>& contexts() const { return _contexts; }
    // The context made last, or nullptr.
    std::shared_ptr<FakeExtensionContext> context() const { return _contexts.empty() ? nullptr : _contexts.back(); }
    // Runs on each new context before it is handed out (results, functions).
    void onCreate(std::function<void(FakeExtensionContext&)> setUp) { _setUp = std::move(setUp); }
    // Makes creation fail with this message, as an extension that cannot start.
    void failCreation(std::string message) { _failure = std::move(message); }

private:
    std::string _extensionID;
    std::vector<std::shared_ptr<FakeExtensionContext>> _contexts;
    std::function<void(FakeExtensionContext&)> _setUp;
    std::string _failure;
};

}  // namespace testsupport
