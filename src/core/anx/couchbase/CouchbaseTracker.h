#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/Singleton.h"

namespace core {

class CouchbaseRequestObject;

// Decides whether a report to the reporting server goes out, fills it and
// keeps the values that screens set for later reports. Reports are made
// only for a signed-in user with a complete account.
class CouchbaseTracker {
public:
    static constexpr const char* PLATFORM = "google_play";
    static constexpr const char* PATH_SESSION_CREATE_UPDATE = "couchbase/session/create-update/";
    static constexpr const char* PATH_SESSION_EVENT = "couchbase/session/event/";
    static constexpr const char* PATH_LINEAR_STORY = "reporting/linear-story/event/";
    static constexpr const char* PATH_INTERACTIVE_STORY = "reporting/interactive-story/event/";

    explicit CouchbaseTracker(SingletonKey<CouchbaseTracker>);

    static CouchbaseTracker& getInstance();
    static bool instantiated();
    static void destroySingleton();

    void trackAppSessionEvent(const std::string& eventAction, const std::string& eventLabel,
                              const std::string& storySlug = "", const std::string& categoryPageNumber = "",
                              const std::string& category = "", const std::string& storyPlacement = "");
    void trackEndScreenEvent(const std::string& eventAction, const std::string& eventLabel,
                             const std::string& endScreenAction,
                             const std::optional<std::vector<std::string>>& recommendedStories,
                             const std::string& storySlug);
    void trackLinearStoryEvent(const std::string& mode, const std::string& stage, const std::string& storySlug,
                               int version);
    void trackInteractiveStoryEvent(const std::string& mode, const std::string& stage, const std::string& storySlug,
                                    int version, const std::optional<std::map<std::string, int>>& wordList);
    void trackUpdateSession();
    // Stores a code of exactly two characters that differs from the stored one.
    void setCountry(const std::string& code);

    const std::string& country() const { return _country; }
    const std::string& storyViewIdentifier() const { return _storyViewIdentifier; }
    bool loggedIn() const { return _loggedIn; }

    std::string storyPlacement;
    std::string pageIndex;
    std::string slug;
    std::optional<std::vector<std::string>> relatedStories;

private:
    bool signedIn() const;
    // The endpoint and the two fields every report starts with.
    void startReport(CouchbaseRequestObject& request, const char* path) const;
    void renewStoryViewIdentifier();
    void sessionEvent(const std::string& eventAction, const std::string& eventLabel, const std::string& storySlug,
                      const std::string& categoryPageNumber, const std::string& category,
                      const std::string& storyPlacement);

    static std::unique_ptr<CouchbaseTracker>& slot();

    std::string _platform = PLATFORM;
    std::string _storyViewIdentifier;
    bool _loggedIn = false;
    std::string _country;
};

}  // namespace core
