#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/ext/ExtensionContext.h"

namespace testsupport {

// A stand-in native side for tests: it records every call with its
// arguments, answers with results a test sets, and sends the status events a
// test asks for.
class FakeExtensionContext : public runtime::ExtensionContext {
public:
    struct Call {
        std::string name;
        runtime::ExtensionArgs args;
    };
    using Handler = std::function<nlohmann::ordered_json(const runtime::ExtensionArgs&)>;

    FakeExtensionContext() = default;

    const std::vector<Call>& calls() const { return _calls; }
    std::vector<std::string> callNames() const;
    // The calls of one function, oldest first.
    std::vector<runtime::ExtensionArgs> callsOf(const std::string& name) const;
    void clearCalls() { _calls.clear(); }

    // What calls of `name` answer (null when nothing is set).
    void setResult(const std::string& name, nlohmann::ordered_json result);
    void setHandler(const std::string& name, Handler handler);
    // From now on only these functions exist; others fail as on a real
    // context. By default every name is accepted.
    void setFunctions(std::set<std::string> names) { _functions = std::move(names); }

    // A status event now, as if the native side had just sent one.
    void emitStatus(const std::string& code, const std::string& level) { dispatchStatus(code, level); }
    // The same through the loop, as a native thread would.
    void postStatusLater(std::string code, std::string level) { postStatus(std::move(code), std::move(level)); }

protected:
    nlohmann::ordered_json handleCall(const std::string& functionName, const runtime::ExtensionArgs& args) override;

private:
    std::vector<Call> _calls;
    std::map<std::string, Handler> _handlers;
    std::optional<std::set<std::string>> _functions;
};

}  // namespace testsupport
