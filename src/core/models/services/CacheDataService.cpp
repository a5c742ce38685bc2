/*
 * Answers data requests from a cache shared by all instances, or sends them and files the replies.
 * getData() either calls back at once or records the request in the _pending members and hands
 * over to doCurLoad(); onDataLoaded() then decides whether storeResult() keeps the reply and calls
 * back. Those members outlive the sending, so onNetworkStatusUpdate() can repeat the same request.
 * init() must run before getData(), because doCurLoad() sends nothing without urlRequest.
 */
#include "core/models/services/CacheDataService.h"

#include <chrono>
#include <cmath>
#include <unordered_map>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/events/ProgressBarEvents.h"
#include "core/AppRoot.h"
#include "story/controller/StoryController.h"
#include "core/models/services/enum/Methods.h"
#include "core/settings/AppConfig.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

namespace {

const char* const kCatalogueOperations[] = {Methods::GET_GENERIC_CONTENT, Methods::GET_APP_CONFIG,
                                             Methods::GET_ONBOARDING_CONFIG, Methods::GET_CATEGORIES,
                                             Methods::GET_STORIES};

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// The stored reply's timestamp as it is sent back to the service.
std::string timestampField(const CacheDataService::DataPtr& stored) {
    // "0" stands in for a missing or empty timestamp, so onDataLoaded() counts any reply with a
    // positive timestamp as newer.
    if (!stored || !stored->is_object()) return "0";
    auto it = stored->find("timestamp");
    if (it == stored->end()) return "0";
    std::string text = ObjectUtils::toText(*it);
    return text.empty() ? "0" : text;
}

// A timestamp as a number: NaN when it is missing or no number.
double timestampValue(const nlohmann::ordered_json& result) {
    // onDataLoaded() stores a reply whose timestamp is NaN, so one without a usable timestamp
    // still reaches the cache.
    if (!result.is_object()) return std::nan("");
    auto it = result.find("timestamp");
    if (it == result.end()) return std::nan("");
    if (it->is_number() || it->is_null()) return ObjectUtils::toNumber(*it);
    if (it->is_string()) return ObjectUtils::textToNumber(it->get_ref<const std::string&>());
    return std::nan("");
}

std::string storySlug(const nlohmann::ordered_json& story) {
    if (!story.is_object()) return "";
    auto it = story.find("slug");
    return it == story.end() ? "" : ObjectUtils::toText(*it);
}

}  // namespace

CacheDataService::ClassState& CacheDataService::state() {
    static ClassState s;
    return s;
}

// The qualified call runs this class's destroy(), which takes the listener bound to this object
// off the dispatcher before the memory goes.
CacheDataService::~CacheDataService() { CacheDataService::destroy(); }

void CacheDataService::classInit() {
    auto& s = state();
    s.initialized = true;
    s.cache.clear();
    s.upToDate.clear();
    for (const char* op : kCatalogueOperations) s.upToDate[op] = false;
    s.preloadComplete = false;
}

void CacheDataService::destroyStatic() {
    auto& s = state();
    s.initialized = false;
    s.preloadComplete = false;
    s.cache.clear();
    s.upToDate.clear();
}

std::string CacheDataService::cacheKey(const std::string& operation, const std::string& slugOrAlias,
                                       const std::string& format) {
    // With the operation "op", the slug "terms-of-use" gives "op-terms-of-use.json", and no slug
    // gives "op.json".
    return operation + (slugOrAlias.empty() ? "" : "-" + slugOrAlias) + "." + format;
}

CacheDataService::DataPtr CacheDataService::storedAt(const std::string& key) {
    auto& cache = state().cache;
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : it->second;
}

CacheDataService::DataPtr CacheDataService::getPreloadedData(const std::string& operation,
                                                             const std::string& slugOrAlias,
                                                             const std::string& format) {
    return storedAt(cacheKey(operation, slugOrAlias, format));
}

CacheDataService::DataPtr CacheDataService::getPrevCachedData(const std::string& operation,
                                                              const std::string& slugOrAlias,
                                                              const std::string& format) {
    const Json& prev = state().prevDataCache;
    // The live cache is used only when no file has been read. Once one has, a key it lacks gives
    // nullptr, even if the live cache holds that key. A hit is a fresh copy, so changing it leaves
    // both caches alone.
    if (!prev.is_object()) return getPreloadedData(operation, slugOrAlias, format);
    auto it = prev.find(cacheKey(operation, slugOrAlias, format));
    return it == prev.end() ? nullptr : std::make_shared<Json>(*it);
}

bool CacheDataService::preloadComplete() { return state().preloadComplete; }
void CacheDataService::setPreloadComplete(bool value) { state().preloadComplete = value; }
bool CacheDataService::classInitialized() { return state().initialized; }

bool CacheDataService::upToDate(const std::string& name) {
    auto& flags = state().upToDate;
    // Looked up with find(), because operator[] would add a false flag for each name asked about.
    auto it = flags.find(name);
    return it != flags.end() && it->second;
}

void CacheDataService::setUpToDate(const std::string& name, bool value) { state().upToDate[name] = value; }

const std::map<std::string, CacheDataService::DataPtr>& CacheDataService::dataCache() { return state().cache; }

void CacheDataService::addToDataCache(const Json& object) {
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items()) storeResult(key, value);
}

void CacheDataService::storeResult(const std::string& key, const Json& result) {
    auto& cache = state().cache;
    auto it = cache.find(key);
    // Only the plain stories feed is merged. A key with a slug has "-" and the slug before the
    // dot, so it fails this comparison and its entry is replaced whole.
    if (it == cache.end() || key.substr(0, key.find('.')) != Methods::GET_STORIES) {
        cache[key] = std::make_shared<Json>(result);
        return;
    }
    // The merge works on the stored object itself, so callers who already hold its pointer see the
    // new stories. Only the stories array changes; the feed's other members keep their values.
    Json& stored = *it->second;
    auto storedList = stored.is_object() ? stored.find("stories") : stored.end();
    bool storedHasList = stored.is_object() && storedList != stored.end() && storedList->is_array();
    auto newList = result.is_object() ? result.find("stories") : result.end();
    bool newHasList = result.is_object() && newList != result.end() && newList->is_array();
    // A reply with no stories leaves the stored feed untouched.
    if (!newHasList || newList->empty()) return;
    if (!storedHasList) {
        // A stored feed without a story list could never take new stories.
        it->second = std::make_shared<Json>(result);
        return;
    }
    Json& list = *storedList;
    // Maps each slug to its position, which stays valid while the list grows, as an iterator would
    // not. Stories without a slug are left out, and for a repeated slug the first position counts.
    std::unordered_map<std::string, std::size_t> bySlug;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string slug = storySlug(list[i]);
        if (!slug.empty()) bySlug.emplace(slug, i);
    }
    // Walks the new list from its end: a known slug is replaced in place, anything else is
    // appended. Stored A, B and new B, C, D give A, new B, D, C.
    for (std::size_t n = newList->size(); n-- > 0;) {
        const Json& story = (*newList)[n];
        auto found = bySlug.find(storySlug(story));
        if (found != bySlug.end()) list[found->second] = story;
        else list.push_back(story);
    }
}

void CacheDataService::init() {
    if (!state().initialized) {
        classInit();
        CoreEventDispatcher::addEventListener(AppEvents::NETWORK_STATUS,
                                              runtime::Listener::member(this, &CacheDataService::onNetworkStatusUpdate));
    }
    // Set for every instance, not just the one that listens for the network.
    urlRequest = securePost();
}

void CacheDataService::checkUpdatedSince(DataCallback callback) { getData(std::move(callback), Methods::UPDATED_SINCE); }

void CacheDataService::getData(DataCallback callback, const std::string& operation, bool useCache,
                               const std::string& slugOrAlias, const std::string& subType, const std::string& format) {
    const std::string key = cacheKey(operation, slugOrAlias, format);
    DataPtr stored = getPreloadedData(operation, slugOrAlias, format);

    bool preloadCounts = state().preloadComplete;
    // For the onboarding configuration a finished preload is not enough by itself; its cache key
    // must also have been flagged, which onDataLoaded() does on the first reply.
    if (operation == Methods::GET_ONBOARDING_CONFIG && !upToDate(key)) preloadCounts = false;
    // Offline, any stored reply is served, however old. The callback then runs before getData()
    // returns.
    if (useCache && stored && operation != Methods::UPDATED_SINCE &&
        (preloadCounts || upToDate(operation) || upToDate(key) || appOffline())) {
        callback(stored);
        return;
    }

    if (operation == Methods::GET_STORIES)
        CoreEventDispatcher::dispatch(ProgressBarEvents::SET_MESSAGE, ProgressBarEvents::MSG_ADDING_STORIES, 3);
    // An instance holds one pending request. A further getData() that gets this far before the
    // reply overwrites these members, and the earlier callback is dropped.
    _pendingCallback = std::move(callback);
    _pendingUseCache = useCache;
    _pendingOperation = operation;

    runtime::URLVariables fields;
    fields.set("method", operation).set("format", format);
    // The onboarding configuration is requested as if nothing were stored, whatever the cache
    // holds.
    fields.set("timestamp", operation == Methods::GET_ONBOARDING_CONFIG ? "0" : timestampField(stored));
    // Keeps the version up to its first space: "1.2 x" gives "1.2". Without a space, find()
    // returns npos and the whole text is kept.
    const std::string pveVersion = std::string(story::StoryController::VERSION).substr(
        0, std::string_view(story::StoryController::VERSION).find(' '));
    if (operation == Methods::GET_APP_CONFIG) {
        fields.set("flush", "1").set("cbURL", "1");
    } else if (operation == Methods::GET_ONBOARDING_CONFIG) {
        fields.set("version", ONBOARDING_VERSION);
    } else if (operation == Methods::GET_CATEGORIES) {
        fields.set("pveVersion", pveVersion).set("multiple_promos", "1").set("ignoreCountryRestriction", "1");
    } else if (operation == Methods::GET_STORIES) {
        fields.set("pveVersion", pveVersion).set("numberOfItems", "9999").set("ignoreCountryRestriction", "1");
    }
    // The slug is sent only together with the field name to send it under, but it is part of the
    // cache key either way.
    if (!slugOrAlias.empty() && !subType.empty()) fields.set(subType, slugOrAlias);
    if (AppConfig::PARTNER_ID > 0) fields.set("partnerId", std::to_string(AppConfig::PARTNER_ID));
    fields.set("app_id", AppConfig::PLATFORM_APP_ID());
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    // Fixed here and not in doCurLoad(), so a repeated request carries the same value.
    fields.set("cb", std::to_string(nowMs));

    _pendingFields = std::move(fields);
    _pendingKey = key;
    doCurLoad();
}

void CacheDataService::doCurLoad() {
    if (!urlRequest) return;
    // Copied, not moved: a resend needs the fields again, and onDataLoaded() reads the sent
    // timestamp from them.
    urlRequest->data = _pendingFields;
    doLoad(*urlRequest, [this](const Json* result) { onDataLoaded(result); });
}

void CacheDataService::onDataLoaded(const Json* result) {
    // Callback and key are taken out before anything is called, because the callback may start
    // another getData() that refills the pending members.
    DataCallback callback = std::move(_pendingCallback);
    _pendingCallback = nullptr;
    if (!callback) return;  // a reply to a request that was already answered
    const std::string key = _pendingKey;

    if (result && _pendingUseCache) {
        // The first onboarding reply is stored whatever its timestamp says, and its flag lets
        // later calls be served from the cache.
        if (startsWith(key, Methods::GET_ONBOARDING_CONFIG) && !upToDate(key)) {
            storeResult(key, *result);
            setUpToDate(key, true);
        }
        const double resultStamp = timestampValue(*result);
        const double sentStamp = ObjectUtils::textToNumber(_pendingFields.get("timestamp").value_or("0"));
        // With "100" sent, a reply stamped 120 is stored, while one stamped 100 or 90 leaves the
        // cache as it is. A stamp that is 0 or missing can't be compared, so that reply is stored.
        if (std::isnan(resultStamp) || resultStamp == 0 || sentStamp < resultStamp ||
            _pendingOperation == Methods::UPDATED_SINCE)
            storeResult(key, *result);
        // Hands out the cached object, not the reply: the older one when the reply was not newer,
        // or the merged feed for stories.
        callback(storedAt(key));
        return;
    }
    if (result) {
        // A request made without the cache gets its own copy, and nothing is stored.
        callback(std::make_shared<Json>(*result));
        return;
    }
    // On failure the caller gets the last stored reply, even if it asked to bypass the cache, or
    // nullptr when there is none.
    callback(storedAt(key));
}

void CacheDataService::onNetworkStatusUpdate(GenericDataEvent& event) {
    // Nothing is waiting, so there is nothing to repeat and open message modals are left alone.
    if (!_pendingCallback) return;
    auto it = event.data.find("isOnline");
    if (it == event.data.end() || !it->is_boolean() || !it->get<bool>()) return;
    CoreEventDispatcher::dispatch(ModalEvents::CLOSE_MESSAGE_MODALS);
    doCurLoad();
}

void CacheDataService::destroy() {
    CoreEventDispatcher::removeEventListener(AppEvents::NETWORK_STATUS,
                                             runtime::Listener::member(this, &CacheDataService::onNetworkStatusUpdate));
    // A reply that still arrives finds no callback, and onDataLoaded() drops it.
    _pendingCallback = nullptr;
    CoreService::destroy();
}

}  // namespace core
