/*
 * Runs the start-up download as a single queue of steps: data requests, media files and event
 * notices. The queue begins with just the update check; evaluateUpdateCheck turns its reply into
 * the remaining requests, and onResult searches replies for media addresses to append. A finished
 * step calls scheduleNext, whose short delayed call lets advance take the next one, until an empty
 * queue leads to finish, which writes the data cache and announces completion. getInstance leaves
 * the service paused, so no step runs before startPreload.
 */
#include "core/models/services/PreloadService.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ProgressBarEvents.h"
#include "core/models/data/Story.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/data/UpdatedSinceDO.h"
#include "core/settings/UserSettings.h"
#include "core/models/services/DataCacheFile.h"
#include "core/AppRoot.h"
#include "core/models/services/enum/Methods.h"
#include "core/roles/Analytics.h"
#include "runtime/core/Attachments.h"
#include "story/events/AnalyticsEventVO.h"
#include "core/models/services/enum/Methods.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

// Zero means not set yet: setUp then fills in the creation time, finish moves it forward after a
// run that had stale data, and destroy puts it back to zero for the next instance.
std::int64_t PreloadService::lastUpdateTime = 0;

namespace {

const char* const kGenericPages[] = {CacheDataService::PIVVORA_STORY_SLUG, CacheDataService::HELP_FAQS_SLUG,
                                     CacheDataService::PRIVACY_POLICY_SLUG, CacheDataService::TERMS_OF_USE_SLUG};

// Members never walked for media: videos, and the title-page art that the
// story screen fetches itself.
bool skippedMember(const std::string& name) {
    return name == "flv_assets" || name == "titleScreenBGImage" || name == "storyTitleAudio";
}

// Folders whose pictures filterMediaUrl requests as jpg, whatever extension the reply gives.
bool spreadBackgroundFolder(const std::string& folder) {
    return folder == "category_screen_bg_image" || folder == "home_screen_lff_bg_image" ||
           folder == "home_screen_sff_bg_image";
}

bool notBlank(const std::string& text) {
    // The parameter is unsigned because std::isspace is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
}

// The stored reply holds a non-zero timestamp.
bool storedWithTimestamp(const std::string& operation) {
    // A reply that is missing, is not an object or has no timestamp counts as not stored, which
    // makes evaluateUpdateCheck request it again even when the server reports no change.
    auto stored = CacheDataService::getPreloadedData(operation);
    if (!stored || !stored->is_object()) return false;
    auto it = stored->find("timestamp");
    if (it == stored->end()) return false;
    double value = it->is_string() ? ObjectUtils::textToNumber(it->get_ref<const std::string&>()) : ObjectUtils::toNumber(*it);
    // Only the whole part counts, so 0, "0" and 0.5 all fail, as does text that converts to NaN.
    return !std::isnan(value) && std::trunc(value) != 0;
}

}  // namespace

std::unique_ptr<PreloadService>& PreloadService::instanceSlot() {
    static std::unique_ptr<PreloadService> instance;
    return instance;
}

std::int64_t PreloadService::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Left empty on purpose: the work sits in setUp, which getInstance calls once the slot holds the
// object.
PreloadService::PreloadService(SingletonKey<PreloadService>) {}

PreloadService::~PreloadService() {
    if (!_destroyed) destroy();
}

PreloadService& PreloadService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        CacheLoader::classInit();
        slot = std::make_unique<PreloadService>(SingletonKey<PreloadService>());
        runtime::Attachments::attach(slot.get(), "PreloadService", destroySingleton, runtime::Attachments::Ends::withItsOwner);
        // Runs after the slot is filled, so code reached from setUp that asks for getInstance gets
        // this object instead of building a second one.
        slot->setUp();
    }
    return *slot;
}

bool PreloadService::instantiated() { return instanceSlot() != nullptr; }

void PreloadService::destroySingleton() {
    // The slot is not reset here, because destroy empties it itself.
    if (auto& slot = instanceSlot()) slot->destroy();
}

void PreloadService::setUp() {
    init();
    story::AnalyticsEventVO view;
    view.screen = std::vector<std::string>{SCREEN};
    if (auto* analytics = roles().analytics) analytics->sendData(view);
    _createdMs = nowMs();
    sendAnalytics("monitor", "download_start");
    // Set only when still zero, so a time that is already there is kept.
    if (lastUpdateTime == 0) lastUpdateTime = _createdMs;
    CacheDataService::classInit();
    _mediaLoader = CacheLoader::create();
    DataCacheFile::read();
    CoreEventDispatcher::addEventListener(CacheLoader::MEDIA_PRELOADED, runtime::Listener::member(this, &PreloadService::onMediaDone));
    CoreEventDispatcher::addEventListener(CacheLoader::MEDIA_LOAD_ERROR, runtime::Listener::member(this, &PreloadService::onMediaDone));
    progress(UPDATE_CHECK, ProgressBarEvents::TOTAL_TYPE, 1);
    // The only step queued up front; the other requests depend on its reply.
    _queue.push_back({Step::Kind::Data, Methods::UPDATED_SINCE, "", "", ""});
    _initialLoad = true;
    // Makes advance return at once until startPreload clears it.
    _paused = true;
}

void PreloadService::startPreload() {
    if (_destroyed) return;
    _active = true;
    _paused = false;
    // Takes the first step directly; later steps are reached through scheduleNext.
    advance();
}

// Going through a delayed call instead of calling advance directly lets the stack unwind between
// steps, so a long run of steps that finish at once does not nest ever deeper. The guard ties the
// pending call to _alive, which destroy ends.
void PreloadService::scheduleNext() {
    if (_destroyed) return;
    runtime::TweenEngine::current()
        .delayedCall(0.01, [this] { advance(); }, this)
        ->guardedBy(_alive.watch());
}

void PreloadService::advance() {
    if (_paused || _destroyed || preloadComplete()) return;
    if (_queue.empty()) {
        finish();
        return;
    }
    // Moved out and popped before it runs, because the step may itself insert into the queue.
    Step step = std::move(_queue.front());
    _queue.pop_front();
    // Restarts front insertion at the head for the new step; a leftover count would place its
    // media behind unrelated steps.
    _frontInsert = 0;
    run(step);
}

void PreloadService::run(const Step& step) {
    switch (step.kind) {
    case Step::Kind::Data: {
        // Copied for the callback, since the step is a local of advance and may be gone when the
        // reply arrives.
        const std::string operation = step.operation;
        getData([this, operation](const DataPtr& result) { onResult(operation, result); }, operation, true,
                step.slugOrAlias, step.subType);
        return;
    }
    case Step::Kind::OnboardingMedia:
        // Counted like every other media step, so the media stage can end.
        // The configuration the dialogs will show, so its pictures are cached before the first screen.
        if (auto info = ModalAndCopyDTO::getOnboardingInfo())
            progress(MEDIA, ProgressBarEvents::TOTAL_TYPE, addMediaProps(*info, true, true));
        scheduleNext();
        return;
    case Step::Kind::Notify:
        CoreEventDispatcher::dispatch(step.text);
        scheduleNext();
        return;
    case Step::Kind::Media:
        _mediaLoader->preloadMedia(step.text);
        return;
    }
}

// Handles success and failure alike: a file that could not be loaded still counts as done and the
// queue moves on. Events from other loaders must be ignored, or they would advance the queue while
// this loader is still busy.
void PreloadService::onMediaDone(GenericDataEvent& event) {
    // Every cache loader of the app reports on the same bus.
    if (!_mediaLoader || event.refs.get<CacheLoader>("loader") != _mediaLoader) return;
    progress(MEDIA, ProgressBarEvents::COMPLETED_TYPE, 1);
    scheduleNext();
}

void PreloadService::onResult(const std::string& operation, const DataPtr& result) {
    if (_destroyed) return;
    // Without a result the queue still goes on. If this was the update check, no further requests
    // were queued, so the next advance goes straight to finish.
    if (!result) {
        scheduleNext();
        return;
    }
    // A reference, not a copy, because addMediaProps may rewrite addresses inside the reply
    // itself.
    Json& data = *result;
    if (operation == Methods::UPDATED_SINCE) {
        evaluateUpdateCheck(data);
    } else if (operation == Methods::GET_CATEGORIES) {
        progress(CATEGORIES, ProgressBarEvents::COMPLETED_TYPE, 1);
        if (!upToDate(Methods::GET_CATEGORIES) && data.is_object()) {
            int count = 0;
            if (auto it = data.find("categories"); it != data.end() && it->is_object())
                for (auto& [name, list] : it->items())
                    if (list.is_array())
                        for (auto& element : list) count += addMediaProps(element, false, false);
            progress(MEDIA, ProgressBarEvents::TOTAL_TYPE, count);
        }
    } else if (operation == Methods::GET_APP_CONFIG) {
        if (!upToDate(Methods::GET_APP_CONFIG)) progress(MEDIA, ProgressBarEvents::TOTAL_TYPE, addMediaProps(data, false, false));
        progress(APP_CONFIG, ProgressBarEvents::COMPLETED_TYPE, 1);
    } else if (operation == Methods::GET_ONBOARDING_CONFIG) {
        progress(DATA, ProgressBarEvents::COMPLETED_TYPE, 1);
    } else if (operation == Methods::GET_STORIES) {
        progress(STORIES, ProgressBarEvents::COMPLETED_TYPE, 1);
        // Only stories with an active status are searched, so media of the others is neither
        // queued nor added to the total.
        int count = 0;
        if (data.is_object())
            if (auto it = data.find("stories"); it != data.end() && it->is_array())
                for (auto& story : *it)
                    if (story.is_object() && Story::activeStatus(ObjectUtils::toText(story.value("status", Json("")))))
                        count += addMediaProps(story, false, false);
        progress(MEDIA, ProgressBarEvents::TOTAL_TYPE, count);
    } else if (operation == Methods::GET_GENERIC_CONTENT) {
        progress(DATA, ProgressBarEvents::COMPLETED_TYPE, 1);
    }
    scheduleNext();
}

void PreloadService::evaluateUpdateCheck(const Json& result) {
    UpdatedSinceDO flags(result);
    // On the first launch these two flags are cleared, so a stored reply with a timestamp is used
    // as it is; without one the request is still made. _firstLaunch also switches off media
    // collection in addMediaProps.
    if (UserSettings::appLaunches() == 1) {
        flags.setUpdated(UpdatedSinceDO::CATEGORIES, false);
        flags.setUpdated(UpdatedSinceDO::GENERIC_CONTENT, false);
        _firstLaunch = true;
    }
    progress(UPDATE_CHECK, ProgressBarEvents::COMPLETED_TYPE, 1);

    struct Row {
        const char* flag;
        const char* operation;
        std::vector<std::string> slugs;  // generic pages
        const char* alias;
        int stage;
    };
    auto dataRow = [&](const Row& row) {
        // Both conditions are needed: an unchanged flag is no use if there is no stored reply to
        // fall back on.
        const bool current = !flags.updated(row.flag) && storedWithTimestamp(row.operation);
        setUpToDate(row.operation, current);
        // One unit per request the row stands for (a generic row, one per
        // page), so every stage of the bar can reach its end.
        const int units = row.slugs.empty() ? 1 : static_cast<int>(row.slugs.size());
        // For example, the row with the four generic pages adds 4 to the total. If it is current,
        // 4 are completed right here; otherwise four requests are queued and onResult completes 1
        // for each reply.
        progress(row.stage, ProgressBarEvents::TOTAL_TYPE, units);
        if (current) {
            progress(row.stage, ProgressBarEvents::COMPLETED_TYPE, units);
            return;
        }
        if (!row.slugs.empty()) {
            for (const auto& slug : row.slugs) _queue.push_back({Step::Kind::Data, row.operation, slug, SLUG_SUBTYPE, ""});
        } else if (row.alias) {
            _queue.push_back({Step::Kind::Data, row.operation, row.alias, ALIAS_SUBTYPE, ""});
        } else {
            _queue.push_back({Step::Kind::Data, row.operation, "", "", ""});
        }
    };
    dataRow({UpdatedSinceDO::GENERIC_CONTENT_TEXT_INFO, Methods::GET_GENERIC_CONTENT, {TEXT_INFO_SLUG}, nullptr, DATA});
    dataRow({UpdatedSinceDO::ONBOARDING_CONFIG, Methods::GET_ONBOARDING_CONFIG, {}, nullptr, DATA});
    dataRow({UpdatedSinceDO::ONBOARDING_CONFIG, Methods::GET_ONBOARDING_CONFIG, {}, ONBOARDING_ALIAS_QVT, DATA});
    dataRow({UpdatedSinceDO::APP_CONFIG, Methods::GET_APP_CONFIG, {}, nullptr, APP_CONFIG});
    // Must follow the onboarding and configuration requests and precede the notice. Its pictures
    // are inserted at the front of the queue, so they load before LOAD_ONBOARDING_COMPLETE is
    // sent, while media found in other replies waits at the back.
    _queue.push_back({Step::Kind::OnboardingMedia, "", "", "", ""});
    _queue.push_back({Step::Kind::Notify, "", "", "", AppEvents::LOAD_ONBOARDING_COMPLETE});
    dataRow({UpdatedSinceDO::CATEGORIES, Methods::GET_CATEGORIES, {}, nullptr, CATEGORIES});
    dataRow({UpdatedSinceDO::STORIES, Methods::GET_STORIES, {}, nullptr, STORIES});
    dataRow({UpdatedSinceDO::GENERIC_CONTENT, Methods::GET_GENERIC_CONTENT,
             {std::begin(kGenericPages), std::end(kGenericPages)}, nullptr, DATA});
    // One extra media unit, completed only in finish, keeps the media stage short of its end until
    // the cache has been written.
    progress(MEDIA, ProgressBarEvents::TOTAL_TYPE, 1);
}

// Returns the address to load, or an empty string when it is not wanted. The extension must have
// exactly three characters, so "jpeg", or "png" followed by a query, is refused. A text without a
// dot gets an empty extension and is refused too, which is why dot can be used further down.
std::string PreloadService::filterMediaUrl(const std::string& url, bool excludeClips) {
    auto dot = url.rfind('.');
    std::string ext = dot == std::string::npos ? "" : ObjectUtils::toLowerCase(url.substr(dot + 1));
    if (url.rfind("http", 0) != 0 || ext.size() != 3 || ext == "zip" || ext == "mp4" || ext == "flv" ||
        (excludeClips && ext == "swf"))
        return "";
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        auto at = url.find('/', start);
        parts.push_back(url.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // A bare scheme and host splits into three parts (scheme, empty, host) and is refused, even if
    // the host ends in three letters that look like an extension.
    if (parts.size() <= 3 || !notBlank(parts.back())) return "";
    // A file "x.png" directly inside home_screen_lff_bg_image comes back as "x.jpg" with the rest
    // of the path unchanged.
    if (spreadBackgroundFolder(parts[parts.size() - 2])) return url.substr(0, dot + 1) + "jpg";
    return url;
}

// Searches objects and arrays at any depth, queues a step for each wanted file that is not yet
// local, and returns how many it queued. Callers add that number to the media total, matching the
// one unit onMediaDone completes per file.
int PreloadService::addMediaProps(Json& object, bool excludeClips, bool atFront) {
    // Nothing is searched on the first launch, so addresses in the reply also stay as received.
    if (_firstLaunch) return 0;
    int count = 0;
    auto visit = [&](Json& value) {
        if (value.is_string()) {
            const std::string address = filterMediaUrl(value.get_ref<const std::string&>(), excludeClips);
            if (address.empty()) return;
            // The stored reply changes, and so does the data-cache file written at the end.
            if (address != value.get_ref<const std::string&>()) value = address;
            // Checked after the rewrite above, so the stored address is corrected even when the
            // file is already local.
            if (CacheLoader::isMediaLocal(address)) return;
            Step step{Step::Kind::Media, "", "", "", address};
            // The growing index keeps the order found: a, b and c go in at 0, 1 and 2, ahead of
            // what was queued. Inserting at 0 each time would give c, b, a.
            if (atFront) _queue.insert(_queue.begin() + static_cast<std::ptrdiff_t>(_frontInsert++), std::move(step));
            else _queue.push_back(std::move(step));
            ++count;
        } else if (value.is_object() || value.is_array()) {
            count += addMediaProps(value, excludeClips, atFront);
        }
    };
    if (object.is_object()) {
        for (auto& [name, value] : object.items())
            if (!skippedMember(name)) visit(value);
    } else if (object.is_array()) {
        for (auto& value : object) visit(value);
    }
    return count;
}

void PreloadService::finish() {
    sendAnalytics("monitor", "download_complete");
    const double seconds = static_cast<double>(nowMs() - _createdMs) / 1000.0;
    // Rounds to the nearest second, halves up: 12499 ms is sent as 12 and 12500 ms as 13.
    sendAnalytics("timer", "download_duration", std::to_string(static_cast<long long>(std::floor(seconds + 0.5))));
    CacheLoader::cleanUpFileCache();
    DataCacheFile::write();
    setPreloadComplete(true);
    // The time moves only if at least one of these three was not up to date; a run that found them
    // all current keeps the earlier time.
    if (!(upToDate(Methods::GET_CATEGORIES) && upToDate(Methods::GET_STORIES) && upToDate(Methods::GET_GENERIC_CONTENT)))
        lastUpdateTime = nowMs();
    progress(MEDIA, ProgressBarEvents::COMPLETED_TYPE, 1);
    _active = false;
    _initialLoad = false;
    _complete = true;
    // Sent last, so listeners find the cache written and the state flags already settled.
    CoreEventDispatcher::dispatch(AppEvents::PRELOAD_COMPLETE);
}

void PreloadService::progress(int stage, int type, int amount) {
    // Amounts are increments, so zero would change nothing and no event is sent. Callers can
    // therefore pass a media count without checking it.
    if (amount == 0) return;
    CoreEventDispatcher::dispatch(ProgressBarEvents::UPDATE_PROGRESS,
                                  {{"index", stage}, {"type", type}, {"val", amount}, {"increment", true}});
}

void PreloadService::sendAnalytics(const std::string& action, const std::string& label, const std::string& value) {
    story::AnalyticsEventVO event;
    event.screen = std::vector<std::string>{SCREEN};
    event.category = "app-startup";
    event.action = action;
    event.label = label;
    event.value = value;
    if (auto* analytics = roles().analytics) analytics->sendData(event);
}

void PreloadService::destroy() {
    // Makes repeated calls harmless, including the one from the destructor after an explicit
    // destroy.
    if (_destroyed) return;
    _destroyed = true;
    CoreEventDispatcher::removeEventListener(CacheLoader::MEDIA_PRELOADED, runtime::Listener::member(this, &PreloadService::onMediaDone));
    CoreEventDispatcher::removeEventListener(CacheLoader::MEDIA_LOAD_ERROR, runtime::Listener::member(this, &PreloadService::onMediaDone));
    if (_mediaLoader) _mediaLoader->destroy();
    _mediaLoader.reset();
    // Ends the guard that scheduleNext hands to its delayed calls.
    _alive.end();
    lastUpdateTime = 0;
    _active = false;
    CacheDataService::destroy();
    auto& slot = instanceSlot();
    // Last: dropping the slot may free this service.
    if (slot.get() != this) return;
    runtime::Attachments::detach(this);
    // Releasing empties the slot at once, so instantiated() turns false and getInstance can build
    // a new service, while the shared pointer keeps this object alive for a dispatch that may
    // still be running one of its methods.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<PreloadService>(slot.release()));
}

}  // namespace core
