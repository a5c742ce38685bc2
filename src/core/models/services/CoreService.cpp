#include "core/models/services/CoreService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/AppRoot.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/roles/Catalogue.h"
#include "core/roles/UserSession.h"
#include "story/controller/StoryController.h"
#include "core/models/services/enum/Methods.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Settings.h"
#include "core/utils/EncryptionUtils.h"
#include "core/view/loaders/URLLoaderExt.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLVariables.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

namespace {

void sendFailure(const std::shared_ptr<runtime::Event>& failure) {
    story::EventRefs refs;
    refs.set("error", failure);
    GenericDataEvent event(AppEvents::NETWORK_ERROR, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

void sendError(const std::string& type, const ErrorStruct& error) {
    if (type.empty()) return;
    story::EventRefs refs;
    refs.set("error", std::make_shared<ErrorStruct>(error));
    GenericDataEvent event(type, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

}  // namespace

CoreService::~CoreService() { CoreService::destroy(); }

std::string CoreService::baseURL() { return Settings::get(HOST_SETTING, DEFAULT_HOST) + baseURI; }

std::string CoreService::getBaseURL(bool secure) { return (secure ? "https://" : "http://") + baseURL(); }

runtime::URLRequest CoreService::securePost() {
    runtime::URLRequest request(getBaseURL(true));
    request.method = runtime::URLRequestMethod::POST;
    request.caFile = Settings::get(CA_FILE_SETTING, "");
    request.data = runtime::URLVariables();
    return request;
}

runtime::URLRequest CoreService::getURLRequest() {
    auto request = securePost();
    runtime::URLVariables form;
    form.set("format", "json").set("flush", "1");
    request.data = std::move(form);
    return request;
}

std::string CoreService::getStoryManifestURL(const std::string& slug) {
    using runtime::URLVariables;
    return getBaseURL(true) + "?method=" + std::string(Methods::GET_STORY) + "&format=json&slug=" + URLVariables::escape(slug) +
           "&app_id=" + URLVariables::escape(AppConfig::PLATFORM_APP_ID()) +
           "&pveVersion=" + URLVariables::escape(story::StoryController::VERSION);
}

std::optional<CoreService::Json> CoreService::readEnvelope(std::string_view body, std::string& problem,
                                                           std::size_t maxBytes) {
    problem.clear();
    if (body.size() > maxBytes) {
        problem = "Reply is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    if (ObjectUtils::exceedsDepth(body, MAX_REPLY_DEPTH)) {
        problem = "Reply nests deeper than " + std::to_string(MAX_REPLY_DEPTH) + " levels";
        return std::nullopt;
    }
    auto parsed = ObjectUtils::parseJson(body, ObjectUtils::ParseLimits{maxBytes, MAX_REPLY_DEPTH});
    if (!parsed) {
        problem = "Reply is not JSON";
        return std::nullopt;
    }
    if (!parsed->is_object() || !parsed->contains("response") || !(*parsed)["response"].is_object()) {
        problem = "Reply has no response envelope";
        return std::nullopt;
    }
    Json envelope = std::move((*parsed)["response"]);
    const Json* status = envelope.contains("status") ? &envelope["status"] : nullptr;
    std::string lower = status && status->is_string() ? ObjectUtils::toLowerCase(status->get_ref<const std::string&>()) : "";
    if (lower != "ok" && lower != "error") {
        problem = "Reply status is neither ok nor error";
        return std::nullopt;
    }
    envelope["status"] = lower;
    return envelope;
}

ErrorStruct CoreService::errorStructOf(const Json& envelope) {
    std::string text = ObjectUtils::toText(ObjectUtils::getSafeParameter(&envelope, "error", ""));
    Json code = ObjectUtils::getSafeParameter(&envelope, "code", 0);
    double number = code.is_number() ? code.get<double>()
                    : code.is_string() ? ObjectUtils::textToNumber(code.get_ref<const std::string&>())
                                       : 0;
    return ErrorStruct(std::move(text), std::isnan(number) ? 0 : ObjectUtils::numberToInt32(number));
}

void CoreService::destroy() {
    urlRequest.reset();
    auto loaders = std::move(_loaders);
    _loaders.clear();
    for (auto& loader : loaders) loader->destroy();
    _pendingComplete = nullptr;
}

void CoreService::doLoad(const runtime::URLRequest& request, CompleteFunc completeFunc, const std::string& errorEvent) {
    // One request at a time: the reply of an earlier one would reach the
    // completion function (and, in the data cache, the key) of this one.
    for (auto& earlier : std::exchange(_loaders, {})) earlier->destroy();
    _pendingComplete = std::move(completeFunc);
    _pendingErrorEvent = errorEvent;
    auto sent = request;
    if (!sent.maxBodyBytes) sent.maxBodyBytes = _maxReplyBytes;
    auto loader = std::make_shared<URLLoaderExt>();
    _loaders.push_back(loader);
    std::weak_ptr<URLLoaderExt> weak = loader;
    loader->loadExt(
        sent,
        [this, weak](runtime::Event&) {
            if (auto l = weak.lock()) onLoadComplete(l);
        },
        [this, weak](runtime::Event& e) {
            if (auto l = weak.lock()) onLoadFailed(l, e);
        });
}

std::optional<CoreService::Json> CoreService::getResponse(URLLoaderExt& loader, std::string& problem) {
    auto envelope = readEnvelope(loader.data(), problem, _maxReplyBytes);
    loader.destroy();
    return envelope;
}

void CoreService::forget(const std::shared_ptr<URLLoaderExt>& loader) {
    _loaders.erase(std::remove(_loaders.begin(), _loaders.end(), loader), _loaders.end());
}

void CoreService::onLoadComplete(const std::shared_ptr<URLLoaderExt>& loader) {
    std::string problem;
    auto envelope = getResponse(*loader, problem);
    forget(loader);
    if (!envelope) {
        failBroken(problem);
        return;
    }
    // The completion function may destroy this service: take what is needed first.
    auto complete = _pendingComplete;
    auto errorEvent = _pendingErrorEvent;
    if ((*envelope)["status"] == "ok") {
        std::string country;
        if (auto it = envelope->find("country"); it != envelope->end() && it->is_string()) country = *it;
        if (complete) complete(&*envelope);
        if (!country.empty()) {
            if (auto* user = roles().user) user->setCountry(country);
            CouchbaseTracker::getInstance().setCountry(country);
        }
        return;
    }
    if (complete) complete(nullptr);
    sendError(errorEvent, errorStructOf(*envelope));
}

void CoreService::failBroken(const std::string& text) {
    auto complete = _pendingComplete;
    auto errorEvent = _pendingErrorEvent;
    if (complete) complete(nullptr);
    sendError(errorEvent, ErrorStruct(text, 0));
}

void CoreService::onLoadFailed(const std::shared_ptr<URLLoaderExt>& loader, runtime::Event& event) {
    forget(loader);
    // A body past the size limit is a broken reply, not a network failure.
    if (auto* io = event.as<runtime::IOErrorEvent>(); io && io->kind() == runtime::IOErrorKind::TooLarge) {
        failBroken("Reply is larger than " + std::to_string(_maxReplyBytes) + " bytes");
        return;
    }
    auto complete = _pendingComplete;
    auto errorEvent = _pendingErrorEvent;
    std::shared_ptr<runtime::Event> failure = event.clone();
    if (complete) complete(nullptr);
    sendFailure(failure);
    sendError(errorEvent, ErrorStruct());
}

void CoreService::setHmacReqHeaders(const std::string& apiKey, const std::vector<std::string>& names, const Json& values) {
    if (!urlRequest) return;
    // Signed with the configuration's secret; before the configuration has
    // loaded there is none, and the service refuses what needs one.
    auto* catalogue = roles().catalogue;
    signRequest(*urlRequest, catalogue ? catalogue->cbs() : "", apiKey, names, values);
}

void CoreService::signRequest(runtime::URLRequest& request, const std::string& cbs, const std::string& apiKey,
                              const std::vector<std::string>& names, const Json& values) {
    request.requestHeaders.clear();
    const std::string key = ObjectUtils::toLowerCase(roles().user ? roles().user->getUserName() : UserSession::NO_USER_NAME);
    if (key.empty()) return;
    const std::string text = hmacCanonicalText(cbs, request, names, values);
    const std::string signature = EncryptionUtils::base64_encode(EncryptionUtils::hash_hmac_sha256(text, key));
    if (signature.empty()) return;
    request.requestHeaders.push_back({"Authorization", "hmac " + apiKey + ":" + signature});
}

std::string CoreService::hmacCanonicalText(const std::string& cbs, const runtime::URLRequest& request,
                                           const std::vector<std::string>& names, const Json& values) {
    auto slash = request.url.size() > 8 ? request.url.find('/', 8) : std::string::npos;
    std::string path = slash == std::string::npos ? "" : request.url.substr(slash);
    if (!names.empty()) {
        std::vector<std::string> pairs;
        pairs.reserve(names.size());
        for (const auto& name : names) {
            const Json* value = values.is_object() && values.contains(name) ? &values[name] : nullptr;
            pairs.push_back(EncryptionUtils::phpEscape(name) + "=" +
                            EncryptionUtils::phpEscape(value ? ObjectUtils::toText(*value) : ""));
        }
        // Escaped pairs are ASCII, so byte order is UTF-16 code-unit order.
        std::sort(pairs.begin(), pairs.end());
        path += "?";
        for (std::size_t i = 0; i < pairs.size(); ++i) path += (i ? "&" : "") + pairs[i];
    }
    return cbs + "\n" + runtime::methodName(request.method) + "\n" + path;
}

}  // namespace core
