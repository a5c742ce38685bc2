/*
 * Builds a signed report and hands it to the report sender as JSON. A caller sets the endpoint and
 * the parameters, then calls send, which gives up when offline or when the URL or the signature is
 * empty. The signature and the JSON body are both made from the same ordered keys and values, so
 * they describe the same data.
 */
#include "core/anx/couchbase/CouchbaseRequestObject.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/roles/NetworkStatus.h"
#include "core/roles/UserSession.h"
#include "core/roles/ReportSender.h"
#include "core/models/services/CoreService.h"
#include "core/utils/EncryptionUtils.h"
#include "story/utils/ObjectUtils.h"

namespace core {

namespace {
// The web service's request signing, which the reports share.
struct Signing : CoreService {
    using CoreService::hmacCanonicalText;
};
}  // namespace

// Both values are copied once, so a user or catalogue that changes later doesn't reach this
// object, whereas signature reads the user name at each call.
CouchbaseRequestObject::CouchbaseRequestObject(CouchbaseTracker&)
    : _cbs(roles().catalogue ? roles().catalogue->cbs() : ""), _apiKey(roles().user ? roles().user->getApiKey() : "") {}

void CouchbaseRequestObject::setRequestEndpoint(const std::string& path) {
    auto* catalogue = roles().catalogue;
    auto base = catalogue ? catalogue->reportingURL() : "";
    // Reports are signed with the user's key: only ever to an https address.
    if (story::ObjectUtils::toLowerCase(base.substr(0, 8)) != "https://" || base.size() <= 8 || _apiKey.empty()) {
        // An empty URL is the mark by which send refuses the report; clearing it also drops an
        // endpoint set earlier.
        _url.clear();
        return;
    }
    // The configured address may or may not end in "/"; the path follows one.
    if (base.back() != '/') base += '/';
    std::size_t skip = 0;
    while (skip < path.size() && path[skip] == '/') ++skip;
    // A base ending in "/r" with the path "//a/b" gives a URL ending in "/r/a/b".
    _url = base + path.substr(skip);
}

void CouchbaseRequestObject::setParam(const std::string& name, const std::string& value) {
    // A name set again keeps its first place and takes the new value: a=1, b=2, a=3 goes out as
    // a=3, b=2.
    if (!_values.count(name)) _keys.push_back(name);
    _values[name] = value;
}

std::string CouchbaseRequestObject::getParam(const std::string& name) const {
    auto it = _values.find(name);
    return it == _values.end() ? "" : it->second;
}

void CouchbaseRequestObject::clearParams() {
    _keys.clear();
    _values.clear();
}

std::string CouchbaseRequestObject::signedText() const {
    runtime::URLRequest request(_url);
    request.method = runtime::URLRequestMethod::POST;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // at() finds each key because setParam and clearParams change the list and the map together.
    for (auto& k : _keys) values[k] = _values.at(k);
    return Signing::hmacCanonicalText(_cbs, request, _keys, values);
}

std::string CouchbaseRequestObject::signature() const {
    auto key = story::ObjectUtils::toLowerCase(roles().user ? roles().user->getUserName() : UserSession::NO_USER_NAME);
    if (key.empty()) return "";
    return EncryptionUtils::base64_encode(EncryptionUtils::hash_hmac_sha256(signedText(), key));
}

// The signature is computed afresh here, so it covers the parameters as they are now, even if they
// changed since an earlier call.
std::string CouchbaseRequestObject::requestJson() const {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (auto& k : _keys) data[k] = _values.at(k);
    nlohmann::ordered_json request = {
        {"url", _url},
        {"method", _method},
        {"data", data},
        {"requestHeaders", nlohmann::ordered_json::array({{{"name", "Authorization"},
                                                            {"value", "hmac " + _apiKey + ":" + signature()}}})},
    };
    // Outside texts may hold broken UTF-8; replace it rather than throw.
    return request.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool CouchbaseRequestObject::send() {
    if (!isOnline() || _url.empty() || signature().empty()) return false;
    auto* reports = roles().reports;
    if (!reports) return false;
    reports->sendAnalytic(requestJson());
    // True means handed over, not delivered: the outcome of the post doesn't come back here.
    return true;
}

}  // namespace core
