/*
 * Plays the native side from a table of handlers by function name. handleCall checks the name,
 * records the call, then runs the handler, so a call whose handler throws is still listed.
 * setResult stores a handler that ignores its arguments, so it and setHandler replace each other's
 * entry for a name.
 */
#include "support/FakeExtensionContext.h"

namespace testsupport {

std::vector<std::string> FakeExtensionContext::callNames() const {
    std::vector<std::string> names;
    for (auto& c : _calls) names.push_back(c.name);
    return names;
}

std::vector<runtime::ExtensionArgs> FakeExtensionContext::callsOf(const std::string& name) const {
    std::vector<runtime::ExtensionArgs> out;
    for (auto& c : _calls)
        if (c.name == name) out.push_back(c.args);
    return out;
}

void FakeExtensionContext::setResult(const std::string& name, nlohmann::ordered_json result) {
    _handlers[name] = [result = std::move(result)](const runtime::ExtensionArgs&) { return result; };
}

void FakeExtensionContext::setHandler(const std::string& name, Handler handler) { _handlers[name] = std::move(handler); }

nlohmann::ordered_json FakeExtensionContext::handleCall(const std::string& functionName, const runtime::ExtensionArgs& args) {
    // Without setFunctions every name passes; with an empty set none does.
    if (_functions && !_functions->count(functionName)) unknownFunction(functionName);
    _calls.push_back({functionName, args});
    auto it = _handlers.find(functionName);
    return it == _handlers.end() ? nlohmann::ordered_json() : it->second(args);
}

}  // namespace testsupport
