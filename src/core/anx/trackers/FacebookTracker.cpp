/*
 * Flattens an event's properties into a map of plain texts and hands it to the current
 * AppEventLog. trackEvent works on its own copy, lets AnxAdditionsController add to it, then
 * converts each value through parameterText. The single instance is made on first use and sits in
 * a static slot that getInstance, instantiated and destroySingleton share.
 */
#include "core/anx/trackers/FacebookTracker.h"
#include "runtime/core/Attachments.h"

#include <exception>

#include "core/anx/trackers/AnxAdditionsController.h"
#include "core/anx/trackers/HttpAppEventLog.h"

namespace core {

std::unique_ptr<FacebookTracker>& FacebookTracker::slot() {
    static std::unique_ptr<FacebookTracker> instance;
    return instance;
}

FacebookTracker::FacebookTracker(SingletonKey<FacebookTracker>) : _log(std::make_unique<HttpAppEventLog>()) {}

FacebookTracker& FacebookTracker::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<FacebookTracker>(SingletonKey<FacebookTracker>());
        runtime::Attachments::attach(s.get(), "FacebookTracker", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *s;
}

bool FacebookTracker::instantiated() { return slot() != nullptr; }

void FacebookTracker::destroySingleton() {
    if (auto& s = slot()) runtime::Attachments::detach(s.get());
    slot().reset();
}

std::string FacebookTracker::parameterText(const Json& value) {
    // Strings are taken raw, as dump would put quotes around them.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return "null";
    // Nested lists flatten through the recursion: [1,[2,true]] gives 1,2,true, and an empty list
    // gives an empty text.
    if (value.is_array()) {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? "," : "") + parameterText(value[i]);
        return out;
    }
    // Numbers print in decimal; an object as its JSON text.
    return value.dump();
}

void FacebookTracker::trackEvent(const std::string& name, const std::optional<Json>& data) {
    // Anything but an object, including none, starts as an empty object, so the supplemental
    // properties can still be added.
    Json properties = data && data->is_object() ? *data : Json::object();
    AnxAdditionsController::getSupplementalDataFB(properties);
    std::map<std::string, std::string> parameters;
    for (auto& [k, v] : properties.items()) parameters[k] = parameterText(v);
    try {
        if (_log) _log->logEvent(name, parameters);
    } catch (const std::exception&) {
        // The social network's log is optional: its failures are not the app's.
    }
}

}  // namespace core
