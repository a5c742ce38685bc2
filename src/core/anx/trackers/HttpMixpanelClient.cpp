/*
 * Builds analytics messages and queues them on one TrackerClient. Events carry the merged super
 * properties and the distinct id; people updates carry the id beside their properties. Both pieces
 * of state are read from the local store on each use, so nothing is cached in the object.
 */
#include "core/anx/trackers/HttpMixpanelClient.h"

#include "core/utils/EncryptionUtils.h"
#include "runtime/store/SharedObject.h"

namespace core {

namespace {
std::shared_ptr<runtime::SharedObject> store() { return runtime::SharedObject::getLocal(HttpMixpanelClient::STORE); }
}  // namespace

HttpMixpanelClient::HttpMixpanelClient() : _client(URL_SETTING) {}

std::string HttpMixpanelClient::distinctId() {
    auto s = store();
    // An empty stored id counts as missing. A new one is flushed at once so that the next launch
    // finds the same id.
    if (auto id = s->getText("distinct_id"); id && !id->empty()) return *id;
    auto id = EncryptionUtils::generateUuid();
    s->set("distinct_id", id);
    s->flush();
    return id;
}

HttpMixpanelClient::Json HttpMixpanelClient::superProperties() const {
    auto stored = store()->getJson("super_properties");
    return stored && stored->is_object() ? *stored : Json::object();
}

void HttpMixpanelClient::track(const std::string& event, const Json& properties) {
    // The event's own properties win over super properties of the same name.
    Json all = superProperties();
    if (properties.is_object())
        for (auto& [k, v] : properties.items()) all[k] = v;
    // Set last, so neither a super property nor an event property can replace the id.
    all["distinct_id"] = distinctId();
    _client.post({{"event", event}, {"properties", std::move(all)}});
}

void HttpMixpanelClient::registerSuperProperties(const Json& properties) {
    if (!properties.is_object()) return;
    Json all = superProperties();
    // Merges key by key: stored {a:1,b:2} with new {b:3} becomes {a:1,b:3}, so earlier properties
    // are kept.
    for (auto& [k, v] : properties.items()) all[k] = v;
    auto s = store();
    s->setJson("super_properties", std::move(all));
    s->flush();
}

void HttpMixpanelClient::identify(const std::string& id) {
    _client.post({{"event", "$identify"}, {"properties", {{"distinct_id", id}}}});
}

void HttpMixpanelClient::people(const char* operation, const Json& properties) {
    _client.post({{"people", operation}, {"distinct_id", distinctId()}, {"properties", properties}});
}

void HttpMixpanelClient::peopleSet(const Json& properties) { people("$set", properties); }

void HttpMixpanelClient::peopleIncrement(const Json& properties) { people("$add", properties); }

}  // namespace core
