#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/models/services/CacheDataService.h"
#include "core/utils/Singleton.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/LifeToken.h"

namespace core {

// Brings the data cache up to date once per start-up. Creating it fills the
// cache from the data-cache file; startPreload() then asks the service what
// changed ("updatedsince"), fetches only that, in a fixed order (dialog copy,
// onboarding configurations, app configuration, the onboarding media,
// LOAD_ONBOARDING_COMPLETE, categories, stories, the generic pages, then the
// media the new data names), writes the data-cache file and sends
// PRELOAD_COMPLETE. Progress goes to the start-up bar as UPDATE_PROGRESS.
// One step runs at a time; the next starts 0.01 seconds after it finished.
class PreloadService : public CacheDataService {
public:
    static constexpr const char* SCREEN = "app-updater";
    // The start-up bar's stages.
    enum Stage { UPDATE_CHECK = 1, CATEGORIES = 2, STORIES = 3, MEDIA = 4, APP_CONFIG = 5, DATA = 6 };

    explicit PreloadService(SingletonKey<PreloadService>);
    ~PreloadService() override;

    static PreloadService& getInstance();
    static bool instantiated();
    static void destroySingleton();

    // Milliseconds since the Unix epoch of the last content update; 0 is unset.
    static std::int64_t lastUpdateTime;
    static bool initialLoad() { return _initialLoad; }
    static bool active() { return _active; }

    // Starts (or resumes) the run.
    void startPreload();
    // The run has ended (PRELOAD_COMPLETE was sent).
    bool complete() const { return _complete; }

    // The address a media string stands for, or "" when it is no media to
    // preload: an http address with a three-letter extension (not zip, mp4,
    // flv, nor swf when clips are excluded) and a file name; backgrounds of
    // the book's spreads are fetched as jpg.
    static std::string filterMediaUrl(const std::string& url, bool excludeClips);

    // Stops listening, drops the loader and the singleton; the cache stays.
    void destroy() override;

private:
    struct Step {
        enum class Kind { Data, OnboardingMedia, Notify, Media } kind;
        std::string operation;  // Data
        std::string slugOrAlias;
        std::string subType;
        std::string text;  // the event of Notify, the address of Media
    };

    static std::unique_ptr<PreloadService>& instanceSlot();
    static std::int64_t nowMs();

    void setUp();
    void scheduleNext();
    void advance();
    void run(const Step& step);
    void onResult(const std::string& operation, const DataPtr& result);
    void evaluateUpdateCheck(const Json& result);
    // Queues a media step for each address in the object; the count queued.
    int addMediaProps(Json& object, bool excludeClips, bool atFront);
    void finish();
    void onMediaDone(GenericDataEvent& event);
    void progress(int stage, int type, int amount);
    void sendAnalytics(const std::string& action, const std::string& label, const std::string& value = "");

    static inline bool _initialLoad = false;
    static inline bool _active = false;

    std::deque<Step> _queue;
    // Where the next front-queued media step goes, so they keep their order.
    std::size_t _frontInsert = 0;
    std::shared_ptr<CacheLoader> _mediaLoader;
    std::int64_t _createdMs = 0;
    bool _paused = true;
    bool _firstLaunch = false;
    bool _complete = false;
    bool _destroyed = false;
    runtime::LifeToken _alive;
};

}  // namespace core
