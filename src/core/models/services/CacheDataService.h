#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/events/GenericDataEvent.h"
#include "core/models/services/CoreService.h"
#include "runtime/net/URLVariables.h"

namespace core {

// The base of the services that read catalogue and copy data from the web
// service. All instances share one cache of replies by cache key; each call
// is served from the cache or sent, a reply is kept only when it is newer
// than the cached one, and a pending request is sent again when the network
// comes back. Freshness comes from the replies' timestamps and from the
// up-to-date flags the preload service sets; there is no expiry by age.
class CacheDataService : public CoreService {
public:
    // A stored reply. Callbacks get the stored object itself, so a change a
    // caller makes is a change of the cache (and of the data-cache file).
    using DataPtr = std::shared_ptr<Json>;
    // Called with the reply, or with nullptr when there is none.
    using DataCallback = std::function<void(const DataPtr& result)>;

    static constexpr const char* DEFAULT_DATA_FORMAT = "json";
    static constexpr const char* ONBOARDING_VERSION = "8";
    static constexpr const char* TEXT_INFO_SLUG = "text-info-v8";
    static constexpr const char* ONBOARDING_ALIAS_QVT = "pivvora-gp-qvt-onboarding-config";
    static constexpr const char* TERMS_OF_USE_SLUG = "terms-of-use";
    static constexpr const char* PRIVACY_POLICY_SLUG = "privacy-policy";
    static constexpr const char* HELP_FAQS_SLUG = "help-faqs";
    static constexpr const char* PIVVORA_STORY_SLUG = "the-pivvora-story";
    static constexpr const char* MANAGE_YOUR_ACCOUNT_SLUG = "manage-your-account-3";
    static constexpr const char* MANAGE_YOUR_ACCOUNT_STUDENT_SLUG = "manage-your-account-student";
    static constexpr const char* MANAGE_YOUR_ACCOUNT_BULK_SLUG = "manage-your-account-bulk";
    static constexpr const char* SLUG_SUBTYPE = "slug";
    static constexpr const char* ALIAS_SUBTYPE = "alias";

    CacheDataService() = default;
    ~CacheDataService() override;

    // Marks the class initialised, empties the cache, sets the up-to-date
    // flags of the five catalogue operations to false and clears the
    // preload-complete flag. The previous cache stays.
    static void classInit();
    // The full reset: drops the cache and the flags and clears the
    // class-initialised and preload-complete flags.
    static void destroyStatic();

    // The operation, "-" and the slug or alias when one is given, "." and the format.
    static std::string cacheKey(const std::string& operation, const std::string& slugOrAlias = "",
                                const std::string& format = DEFAULT_DATA_FORMAT);
    // The stored reply under the operation's key, or nullptr.
    static DataPtr getPreloadedData(const std::string& operation, const std::string& slugOrAlias = "",
                                    const std::string& format = DEFAULT_DATA_FORMAT);
    static bool preloadComplete();
    // The up-to-date flag of an operation name or cache key; false when unset.
    static bool upToDate(const std::string& name);
    static bool classInitialized();

    // The update check, always sent.
    void checkUpdatedSince(DataCallback callback);

    // Removes this instance's network-status handler, then drops the request.
    void destroy() override;

protected:
    // Called once by a subclass while it is set up: the first instance after
    // the class state was cleared initialises it and listens for
    // NETWORK_STATUS (and alone retries when the network comes back).
    void init();

    // Delivers the operation's reply to the callback: from the cache at once
    // when one is stored and may be served, else from the service.
    void getData(DataCallback callback, const std::string& operation, bool useCache = true,
                 const std::string& slugOrAlias = "", const std::string& subType = "",
                 const std::string& format = DEFAULT_DATA_FORMAT);
    // The same lookup in the cache last read from the data-cache file, or in
    // the cache when there is none.
    static DataPtr getPrevCachedData(const std::string& operation, const std::string& slugOrAlias = "",
                                     const std::string& format = DEFAULT_DATA_FORMAT);
    // Stores each member of the object under its name by the storing rule.
    static void addToDataCache(const Json& object);
    static const std::map<std::string, DataPtr>& dataCache();
    static void setUpToDate(const std::string& name, bool value);
    static void setPreloadComplete(bool value);

    // Sends the pending request again, with its fields and key.
    void doCurLoad();
    // The completion of every request.
    void onDataLoaded(const Json* result);
    virtual void onNetworkStatusUpdate(GenericDataEvent& event);

private:
    friend class DataCacheFile;

    struct ClassState {
        std::map<std::string, DataPtr> cache;
        // The cache as last read from the data-cache file; null until then.
        Json prevDataCache;
        std::map<std::string, bool> upToDate;
        bool preloadComplete = false;
        bool initialized = false;
    };
    static ClassState& state();

    static DataPtr storedAt(const std::string& key);
    // Stores a reply under a key; the stories feed is merged into the stored one.
    static void storeResult(const std::string& key, const Json& result);

    DataCallback _pendingCallback;
    runtime::URLVariables _pendingFields;
    std::string _pendingKey;
    std::string _pendingOperation;
    bool _pendingUseCache = true;
};

}  // namespace core
