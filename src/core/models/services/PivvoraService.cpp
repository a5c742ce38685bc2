/*
 * Builds the story and category records from the cached service replies, tracks which stories are
 * saved on the device, and answers lookups and list requests from both. processPreloadedData()
 * clears the old state, collects the records and calls updateStoryLists(), which leads through the
 * saved slugs to updateSavedStories() and ends in updateSignature(), where a display update is
 * sent if something visible changed. Bus events mark the lists as stale or change saved marks, and
 * the list getters refresh when an update is pending. Lookups by slug give null until the assembly
 * flag is set.
 */
#include "core/models/services/PivvoraService.h"

#include <algorithm>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/AppRoot.h"
#include "core/roles/AppState.h"
#include "core/roles/UserSession.h"
#include "core/settings/UserSettings.h"
#include "core/utils/ArrayUtils.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/loaders/CacheLoader.h"
#include "core/models/services/enum/Methods.h"
#include "core/utils/StoryFileUtils.h"
#include "core/view/loaders/URLLoaderExt.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Log.h"
#include "story/utils/FileUtils.h"
#include "story/utils/ObjectUtils.h"
#include "runtime/core/Attachments.h"

namespace core {

namespace {
// Until the user singleton exists (the application controller makes it) the
// user is an anonymous one of unknown country, and the app counts as ready.
bool schoolUser() { return roles().user && roles().user->isSchoolUser(); }
std::string userCountry() { return roles().user ? roles().user->getCountry() : ""; }
bool appIsReady() { return !roles().app || roles().app->appIsReady(); }
}  // namespace

namespace {

void log(const std::string& line) { runtime::logLine("[ PivvoraService ] " + line); }

// Empty unless setShuffler() filled it; shuffleQueue() then falls back to the array shuffle.
PivvoraService::Shuffler& shufflerSlot() {
    static PivvoraService::Shuffler shuffler;
    return shuffler;
}

// Gives a pointer into the entry, so the caller must hold the DataPtr for as long as it uses the
// list. Null stands for a missing entry, a missing key or a value of another type.
const PivvoraService::Json* listOf(const CacheDataService::DataPtr& entry, const char* key) {
    if (!entry || !entry->is_object()) return nullptr;
    auto it = entry->find(key);
    return it != entry->end() && it->is_array() ? &*it : nullptr;
}

const PivvoraService::Json* categoriesOf(const CacheDataService::DataPtr& entry) {
    if (!entry || !entry->is_object()) return nullptr;
    auto it = entry->find("categories");
    return it != entry->end() && it->is_object() ? &*it : nullptr;
}

// Makes a record from each object in the named list and hands it on. Entries that aren't objects,
// or whose record has no slug, are skipped, because the slug is the key of the maps the records go
// into.
template <class T>
void eachEntry(const PivvoraService::Json& categories, const char* key, const std::function<void(std::shared_ptr<T>)>& add) {
    auto it = categories.find(key);
    if (it == categories.end() || !it->is_array()) return;
    for (const auto& entry : *it) {
        if (!entry.is_object()) continue;
        auto record = std::make_shared<T>(entry);
        if (!record->slug.empty()) add(record);
    }
}

bool byId(const PivvoraService::StoryPtr& a, const PivvoraService::StoryPtr& b) { return a->id < b->id; }

}  // namespace

std::unique_ptr<PivvoraService>& PivvoraService::instanceSlot() {
    static std::unique_ptr<PivvoraService> instance;
    return instance;
}

PivvoraService::PivvoraService(SingletonKey<PivvoraService>) {
    // The base part is set up before the first listener is added, so no handler can run on a
    // half-made service.
    init();
    auto listen = [this](const char* type, void (PivvoraService::*handler)(GenericDataEvent&)) {
        CoreEventDispatcher::addEventListener(type, runtime::Listener::member(this, handler));
    };
    listen(PivvoraServiceEvents::PROCESS_USER_DATA_UPDATE, &PivvoraService::onProcessUserDataUpdate);
    listen(AppEvents::STORY_ASSETS_LOADED, &PivvoraService::onStoryAssetsLoaded);
    listen(AppEvents::STORY_DELETED, &PivvoraService::onDeleteStory);
    listen(AppEvents::STORIES_DELETED, &PivvoraService::onDeleteAllStories);
    listen(AppEvents::USER_DATA_UPDATED, &PivvoraService::onUserDataUpdated);
}

PivvoraService::~PivvoraService() { CoreEventDispatcher::removeEventListenersOf(this); }

PivvoraService& PivvoraService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<PivvoraService>(SingletonKey<PivvoraService>());
        runtime::Attachments::attach<Catalogue>(slot.get(), "Catalogue", destroySingleton);
    }
    return *slot;
}

bool PivvoraService::instantiated() { return instanceSlot() != nullptr; }

void PivvoraService::destroySingleton() {
    auto& slot = instanceSlot();
    if (!slot) return;
    runtime::Attachments::detach<Catalogue>(slot.get());
    // Unhooks the listeners and empties the records at once; only the freeing of the object waits.
    slot->destroy();
    // A handler of this service may be the caller; it is freed once the dispatch unwinds.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<PivvoraService>(slot.release()));
}

void PivvoraService::setShuffler(Shuffler shuffler) { shufflerSlot() = std::move(shuffler); }

void PivvoraService::shuffleQueue() {
    if (shufflerSlot()) {
        shufflerSlot()(_relatedStoriesQueue);
        return;
    }
    ArrayUtils::shuffle(_relatedStoriesQueue);
}

// --- assembly -----------------------------------------------------------------

void PivvoraService::processPreloadedData() {
    CoreEventDispatcher::dispatch("UPDATE_PROGRESS", {{"index", 11}, {"type", 1}, {"val", 1}, {"increment", true}});
    // Everything collected earlier goes first, so a repeated run doesn't append to the old
    // category lists or the related queue.
    resetValues();
    collectData();
    // Must be set before updateStoryLists(): until then the slug lookups give null, and
    // markStorySaved() would drop every category from a story it marks.
    _assembled = true;
    updateStoryLists();
    CoreEventDispatcher::dispatch("UPDATE_PROGRESS", {{"index", 11}, {"type", 2}, {"val", 1}, {"increment", true}});
}

void PivvoraService::resetValues() {
    _storiesBySlug.clear();
    _categoriesBySlug.clear();
    _savedStories.clear();
    _savedStoryData.clear();
    _prevStoriesBySlug.clear();
    _prevCategoriesBySlug.clear();
    _relatedStoriesQueue.clear();
    _categories.clear();
    _characters.clear();
    _promoData.reset();
    // Dropped so that the next appBundleData() call reads the configuration again.
    _appBundleData.reset();
}

void PivvoraService::collectData() {
    DataPtr storiesEntry = getPreloadedData(Methods::GET_STORIES);
    DataPtr prevStories = getPrevCachedData(Methods::GET_STORIES);
    // Example: the previous cache names a and b, the new reply has a and c active. The result is a
    // with its fresh record and b set inactive; c stays out on this launch.
    if (UserSettings::appLaunches() == 1 && prevStories && listOf(storiesEntry, "stories") &&
        listOf(prevStories, "stories")) {
        // The first launch keeps to the stories the previous cache held (the
        // packaged categories name them); each still active one takes its
        // fresh record, whose addresses are those of the service answering now.
        std::map<std::string, const Json*> activeNow;
        for (const auto& entry : *listOf(storiesEntry, "stories"))
            if (entry.is_object() && entry.value("status", Json()) == Story::STATUS_ACTIVE)
                activeNow[story::ObjectUtils::toText(entry.value("slug", Json()))] = &entry;
        // Rewrites the previous entry in place, so the previous records built further down also
        // come from the merged list. activeNow points into the fresh entry, which must therefore
        // stay held until this loop is done.
        for (auto& entry : (*prevStories)["stories"]) {
            if (!entry.is_object()) continue;
            auto fresh = activeNow.find(story::ObjectUtils::toText(entry.value("slug", Json())));
            if (fresh == activeNow.end()) entry["status"] = Story::STATUS_INACTIVE;
            else entry = *fresh->second;
        }
        storiesEntry = prevStories;
    }
    // Without stories the categories and promotions aren't read either, and the maps stay empty.
    if (!storiesEntry) return;

    if (const Json* list = listOf(storiesEntry, "stories"))
        for (const auto& entry : *list) {
            if (!entry.is_object()) continue;
            auto s = std::make_shared<Story>(entry);
            if (s->slug.empty()) continue;
            _storiesBySlug[s->slug] = s;
            if (s->active()) {
                // Active stories get their icon address through the cache; inactive ones keep the
                // address of the reply and stay out of the related queue.
                s->storyIcon = CacheLoader::getCachedURL(s->storyIcon);
                _relatedStoriesQueue.push_back(s->slug);
            }
        }
    // A later entry with the same slug replaced an earlier one; the queue names each slug once.
    std::vector<std::string> unique;
    // Keeps the first position of each slug. A slug whose later record is inactive can remain
    // here; getRandomRelatedStorySlugs() filters it out through getStoryBySlug().
    for (const auto& slug : _relatedStoriesQueue)
        if (std::find(unique.begin(), unique.end(), slug) == unique.end()) unique.push_back(slug);
    _relatedStoriesQueue = std::move(unique);

    // The previous records serve loadStoryData() when a saved story has no readable record of its
    // own on the device.
    if (const Json* list = listOf(prevStories, "stories")) {
        for (const auto& entry : *list) {
            if (!entry.is_object()) continue;
            auto s = std::make_shared<Story>(entry);
            if (s->slug.empty()) continue;
            if (s->active()) s->storyIcon = CacheLoader::getCachedURL(s->storyIcon);
            _prevStoriesBySlug[s->slug] = s;
        }
        // Held in a local because categoriesOf() returns a pointer into it.
        const DataPtr prevCategoriesEntry = getPrevCachedData(Methods::GET_CATEGORIES);
        if (const Json* prevCategories = categoriesOf(prevCategoriesEntry)) {
            eachEntry<Category>(*prevCategories, "on_book", [this](CategoryPtr c) { _prevCategoriesBySlug[c->slug] = c; });
            eachEntry<Character>(*prevCategories, "in_navbar",
                                 [this](CharacterPtr c) { _prevCategoriesBySlug[c->slug] = c; });
        }
    }
    shuffleQueue();

    const DataPtr categoriesEntry = getPreloadedData(Methods::GET_CATEGORIES);
    if (const Json* categories = categoriesOf(categoriesEntry)) {
        // Categories and characters share one map and keep separate slug lists, which preserve the
        // order of the reply. With the same slug in both, the character, added second, is the one
        // found in the map.
        eachEntry<Category>(*categories, "on_book", [this](CategoryPtr c) {
            _categoriesBySlug[c->slug] = c;
            _categories.push_back(c->slug);
        });
        eachEntry<Character>(*categories, "in_navbar", [this](CharacterPtr c) {
            _categoriesBySlug[c->slug] = c;
            _characters.push_back(c->slug);
        });
        _promoData = std::make_unique<Promos>(*categories);
    }
}

void PivvoraService::updateStoryLists() {
    // Emptied first, because the loop below appends and a repeated run would otherwise list each
    // category twice.
    for (auto& [slug, s] : _storiesBySlug) s->categories.clear();
    for (auto& [slug, c] : _categoriesBySlug)
        for (const auto& storySlug : c->story_slugs(*this)) _storiesBySlug[storySlug]->categories.push_back(c->slug);

    // Reads the saved stories from the device when asked to; other runs work from the marks
    // already held in _savedStories. The flag is cleared before the request goes out, so a call
    // made in the meantime doesn't start a second one.
    if (_savedStoriesUpdateNeeded) {
        _savedStoriesUpdateNeeded = false;
        // Once the app is ready the listing keeps all files; unsaved ones are cleaned up just
        // during start-up.
        const auto cleanUp = appIsReady() ? StoryFileUtils::CleanUp::Keep
                                                                : StoryFileUtils::CleanUp::DeleteUnsaved;
        StoryFileUtils::getStoryList([this](const std::vector<std::string>* slugs) { processSavedStoryList(slugs); },
                                     cleanUp);
        // The rest of the update happens in the callback, which reaches the same
        // processSavedStoryList() as the path below.
        return;
    }
    std::vector<std::string> slugs;
    // Marks of stories that can't be played for this user now are left out, so
    // updateSavedStories() doesn't renew them.
    for (const auto& [slug, saved] : _savedStories)
        if (saved && getStoryBySlug(slug)) slugs.push_back(slug);
    processSavedStoryList(&slugs);
}

void PivvoraService::processSavedStoryList(const std::vector<std::string>* slugs) {
    updateSavedStories(slugs);
    // Cleared after updateSavedStories(), because markStorySaved() sets it again with every story
    // it marks; the other way round the lists would look stale at once.
    _storiesListsUpdateNeeded = false;
    updateSignature();
}

// --- saved stories -------------------------------------------------------------

bool PivvoraService::catalogueWithdraws(const std::string& slug) const {
    // Only the catalogue's own record says so: inactive, blocked for this
    // school user, or restricted in a country that is known. A story that is
    // simply missing (an empty, partial or failed reply) or restricted while
    // the country is unknown keeps its files.
    auto it = _storiesBySlug.find(slug);
    if (it == _storiesBySlug.end()) return false;
    const Story& s = *it->second;
    if (!Story::activeStatus(s.status())) return true;
    if (s.blockFromSchools && schoolUser()) return true;
    const std::string country = userCountry();
    // Both "" (no user yet) and the unknown-country value count as not known, so neither can lead
    // to files being deleted.
    return !country.empty() && country != CountryRestrictions::UNKNOWN_COUNTRY && s.countryRestricted(country);
}

void PivvoraService::updateSavedStories(const std::vector<std::string>* slugs) {
    // A null list means there is no answer about the device: the marks stay as they are and just
    // the count is refreshed.
    if (slugs) {
        std::vector<std::string> marked;
        // The slugs are copied first, since markStorySaved() erases from the very map this loop
        // would be walking.
        for (const auto& [slug, saved] : _savedStories) marked.push_back(slug);
        for (const auto& slug : marked) markStorySaved(slug, false);

        std::map<std::string, StoryPtr> previous;
        // The old records move aside, so a slug missing from the new list loses its record, while
        // one still offered can take its own back without reading the file again.
        previous.swap(_savedStoryData);
        for (const auto& slug : *slugs) {
            // Null also when the catalogue has the story but this user can't play it, which leads
            // to the keep-or-withdraw choice below.
            StoryPtr offered = getStoryBySlug(slug);
            StoryPtr record;
            if (offered) {
                markStorySaved(slug);
                if (auto it = previous.find(slug); it != previous.end()) record = it->second;
            }
            // The order of sources is the record in memory, then the one on the device or in the
            // previous cache, then the catalogue's own.
            if (!record) record = loadStoryData(slug);
            if (!record) {
                auto it = _storiesBySlug.find(slug);
                if (it != _storiesBySlug.end()) record = it->second;
            }
            // Skips a slug with no record at all, and one that occurs twice in the list.
            if (!record || _savedStoryData.count(slug)) continue;
            _savedStoryData[slug] = record;
            if (offered) {
                markStorySaved(slug);
            } else if (record->keepIfSaved) {
                // The catalogue no longer offers this story but lets saved copies stay, so the
                // device's record takes its place in the map and joins those of its categories
                // that still exist.
                record->setActive(true);
                record->saved = true;
                _storiesBySlug[slug] = record;
                for (const auto& categorySlug : record->categories)
                    if (auto c = getCategoryBySlug(categorySlug)) c->addStory(record.get());
                // Comes after the record is in the map: markStorySaved() looks the slug up there
                // and would do nothing for a story the catalogue lacks.
                markStorySaved(slug);
            } else {
                _savedStoryData.erase(slug);
                markStorySaved(slug, false);
                // The story disappears from the saved ones in either case, but its files go only
                // if the catalogue itself withdraws it. A slug merely absent from the reply keeps
                // its folder and can come back later.
                if (catalogueWithdraws(slug)) {
                    story::FileUtils::deleteSlugDir(slug);
                    log("Deleted withdrawn story " + slug);
                }
            }
        }
        // Needs the saved flags and the categories' saved counts to be final, so it follows the
        // loop.
        updateDisplayModes();
    }
    savedStories();
}

// Keeps three places in step: the _savedStories map, the record's own flag and the savedStories
// map of each of its categories. A slug without a catalogue record changes nothing and doesn't
// mark the lists as stale.
void PivvoraService::markStorySaved(const std::string& slug, bool saved) {
    auto it = _storiesBySlug.find(slug);
    if (it == _storiesBySlug.end()) return;
    _storiesListsUpdateNeeded = true;
    if (saved)
        _savedStories[slug] = true;
    else
        _savedStories.erase(slug);
    Story& s = *it->second;
    s.saved = saved;
    std::vector<std::string> known;
    for (const auto& categorySlug : s.categories) {
        auto c = getCategoryBySlug(categorySlug);
        if (!c) continue;
        // Categories that can't be found are dropped from the story's list here, which matters for
        // a record read from the device that names categories the catalogue has since lost.
        known.push_back(categorySlug);
        if (saved)
            c->savedStories[slug] = true;
        else
            c->savedStories.erase(slug);
    }
    s.categories = std::move(known);
}

// Tries the record file in the story's folder, then the previous cache. Without a folder it gives
// up before looking at the cache.
PivvoraService::StoryPtr PivvoraService::loadStoryData(const std::string& slug) {
    StoryPtr record;
    auto folder = StoryFileUtils::storyFolder(slug);
    if (!folder) return nullptr;
    runtime::File file = folder->resolveName(std::string(STORY_DATA_FILE) + STORY_DATA_EXTENSION);
    try {
        if (auto bytes = story::FileUtils::readByteArray(file)) {
            Json value = runtime::amf::decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
            // Decoded data that isn't an object leaves the record empty, which leads to the same
            // rebuild as an unreadable file.
            if (value.is_object()) record = std::make_shared<Story>(value);
        }
    } catch (const std::exception& e) {
        // An unreadable record counts as missing, so it is rebuilt below.
        log("Unreadable record of " + slug + ": " + e.what());
    }
    if (!record) {
        auto prev = _prevStoriesBySlug.find(slug);
        if (prev != _prevStoriesBySlug.end()) {
            record = prev->second;
            record->categories.clear();
            // The previous categories decide the membership, so the rebuilt record describes the
            // story as it stood in the previous catalogue.
            for (const auto& [categorySlug, c] : _prevCategoriesBySlug) {
                auto list = c->story_slugs(*this);
                if (std::find(list.begin(), list.end(), slug) != list.end()) record->categories.push_back(categorySlug);
            }
            // Written to the device, so the next load finds it in the folder and no longer depends
            // on the previous cache.
            saveStoryData(record);
        }
    }
    if (record) {
        // The current catalogue has the last word on whether a saved copy may stay, whatever the
        // stored record says.
        if (auto it = _storiesBySlug.find(slug); it != _storiesBySlug.end()) record->keepIfSaved = it->second->keepIfSaved;
        record->saved = true;
    }
    return record;
}

// Null stands for the current story. The story is marked saved before the folder is looked up, so
// the mark holds even when there is no folder to write to.
void PivvoraService::saveStoryData(const StoryPtr& given) {
    StoryPtr s = given ? given : story();
    if (!s) return;
    markStorySaved(s->slug);
    if (auto folder = StoryFileUtils::storyFolder(s->slug)) {
        auto bytes = runtime::amf::encode(s->initObject());
        // A failed write is logged by the writer; the story stays marked saved.
        story::FileUtils::writeByteArray(folder->resolveName(std::string(STORY_DATA_FILE) + STORY_DATA_EXTENSION),
                                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    savedStories();
}

PivvoraService::StoryPtr PivvoraService::getStorySyncSaved() const {
    StoryPtr current = story();
    // Offline, the record that belongs to the saved files is used in place of the catalogue's, as
    // the two can differ.
    if (current && appOffline()) {
        if (auto it = _savedStoryData.find(current->slug); it != _savedStoryData.end()) {
            it->second->saved = true;
            return it->second;
        }
    }
    return current;
}

PivvoraService::StoryPtr PivvoraService::savedStoryData(const std::string& slug) const {
    auto it = _savedStoryData.find(slug);
    return it == _savedStoryData.end() ? nullptr : it->second;
}

// Offline, a saved story and a category with at least one saved story keep full access and the
// rest turn to the offline mode. Online, everything has full access.
void PivvoraService::updateDisplayModes() {
    const char* mode = appOffline() ? ListingData::OFFLINE : ListingData::FULL_ACCESS;
    for (auto& [slug, s] : _storiesBySlug) s->displayMode = s->saved ? ListingData::FULL_ACCESS : mode;
    for (auto& [slug, c] : _categoriesBySlug) c->displayMode = c->savedStoryCount() > 0 ? ListingData::FULL_ACCESS : mode;
}

// Condenses what the display depends on into one text. Offline, with playable stories a (saved)
// and b (not saved), it reads 0a0b1; saving b makes it 0a0b0 and sends one update. Stories that
// can't be played don't count.
void PivvoraService::updateSignature() {
    std::string signature = appOffline() ? "0" : "1";
    for (const auto& [slug, s] : _storiesBySlug)
        if (storyPlayable(s.get())) signature += slug + (s->saved ? "0" : "1");
    if (signature == _curStoryDataSignature) return;
    // Stored before the event goes out, so a handler that leads back here with nothing changed
    // doesn't send it again.
    _curStoryDataSignature = signature;
    CoreEventDispatcher::dispatch(AppEvents::UPDATE_DISPLAY);
}

// --- lookups and lists -----------------------------------------------------------

bool PivvoraService::storyPlayable(const Story* s) const {
    // The common test behind the story lookup and the signature. A null story isn't playable, so
    // callers needn't check first.
    if (!s || !s->active()) return false;
    if (s->blockFromSchools && schoolUser()) return false;
    return !s->countryRestricted(userCountry());
}

// Hides stories this user can't play, so null doesn't prove that the catalogue lacks the slug.
// Code that needs the record regardless reads _storiesBySlug directly.
PivvoraService::StoryPtr PivvoraService::getStoryBySlug(const std::string& slug) const {
    if (!_assembled) return nullptr;
    auto it = _storiesBySlug.find(slug);
    return it != _storiesBySlug.end() && storyPlayable(it->second.get()) ? it->second : nullptr;
}

// Unlike the story lookup, this also returns inactive categories; categories() and characters()
// filter them themselves.
PivvoraService::CategoryPtr PivvoraService::getCategoryBySlug(const std::string& slug) const {
    if (!_assembled) return nullptr;
    auto it = _categoriesBySlug.find(slug);
    return it == _categoriesBySlug.end() ? nullptr : it->second;
}

// Null for a slug that belongs to a plain category.
PivvoraService::CharacterPtr PivvoraService::getCharacterBySlug(const std::string& slug) const {
    return std::dynamic_pointer_cast<Character>(getCategoryBySlug(slug));
}

PivvoraService::StoryPtr PivvoraService::setStoryBySlug(const std::string& slug) {
    // Remembered even when the lookup below fails and null is returned.
    _storySlug = slug;
    StoryPtr s = getStoryBySlug(slug);
    if (!s) return nullptr;
    HtmlTextUtil::setSubstitution("story_name", s->shortTitle.empty() ? s->title : s->shortTitle);
    const auto listed = _category ? _category->story_slugs(*this) : std::vector<std::string>{};
    // The current category stays if it lists the story, so a reader who came from there remains in
    // it. Otherwise the story's main category becomes the current one.
    if (!_category || std::find(listed.begin(), listed.end(), slug) == listed.end())
        _category = getCategoryBySlug(s->mainCategory(*this));
    return s;
}

// An unknown slug clears the current category.
PivvoraService::CategoryPtr PivvoraService::setCategoryBySlug(const std::string& slug) {
    _category = getCategoryBySlug(slug);
    return _category;
}

std::string PivvoraService::storySlug() const {
    StoryPtr s = story();
    return s ? s->slug : "";
}

std::vector<PivvoraService::CategoryPtr> PivvoraService::categories() {
    // A refresh that has to ask for the device's files finishes in its callback; the list returned
    // here shows the state reached by then.
    if (updatePending() && _assembled) updateStoryLists();
    std::vector<CategoryPtr> out;
    for (const auto& slug : _categories)
        if (auto c = getCategoryBySlug(slug); c && c->active(*this)) out.push_back(c);
    return out;
}

std::vector<PivvoraService::CharacterPtr> PivvoraService::characters() {
    if (updatePending() && _assembled) updateStoryLists();
    std::vector<CharacterPtr> out;
    for (const auto& slug : _characters)
        if (auto c = getCharacterBySlug(slug); c && c->active(*this)) out.push_back(c);
    return out;
}

// Offline, the saved stories of the current category come first, sorted by id, and the others
// follow in category order. With ids listed as 5, 2, 9, 1 and 5 and 2 saved, the result is 2, 5,
// 9, 1. Online nothing is moved to the front and the category order stands.
std::vector<PivvoraService::StoryPtr> PivvoraService::stories() {
    if (updatePending() && _assembled) updateStoryLists();
    std::vector<StoryPtr> out;
    if (!_category) return out;
    std::vector<StoryPtr> saved;
    const bool offline = appOffline();
    for (const auto& slug : _category->story_slugs(*this)) {
        StoryPtr s = getStoryBySlug(slug);
        auto mark = _category->savedStories.find(slug);
        if (offline && mark != _category->savedStories.end() && mark->second)
            saved.push_back(s);
        else
            out.push_back(s);
    }
    std::stable_sort(saved.begin(), saved.end(), byId);
    saved.insert(saved.end(), out.begin(), out.end());
    return saved;
}

// Also refreshes _curSavedStoryCount, which is why several methods call it and ignore the list.
// Marked stories this user can't play now are neither listed nor counted.
std::vector<PivvoraService::StoryPtr> PivvoraService::savedStories() {
    std::vector<StoryPtr> out;
    for (const auto& [slug, saved] : _savedStories)
        if (auto s = getStoryBySlug(slug)) out.push_back(s);
    std::stable_sort(out.begin(), out.end(), byId);
    _curSavedStoryCount = static_cast<int>(out.size());
    return out;
}

bool PivvoraService::categoryHasSavedStories(const Category* c) const {
    // Null asks about the current category.
    if (!c) c = _category.get();
    return c && c->savedStoryCount() > 0;
}

// For a story just the country rule counts, not its status or the school block. For a category any
// reason to be inactive counts, and an unknown slug is not restricted.
bool PivvoraService::slugCountryRestricted(const std::string& slug) const {
    if (auto it = _storiesBySlug.find(slug); it != _storiesBySlug.end())
        return it->second->countryRestricted(userCountry());
    if (auto it = _categoriesBySlug.find(slug); it != _categoriesBySlug.end()) return !it->second->active(*this);
    return false;
}

const AppBundleDTO& PivvoraService::appBundleData() {
    // Built again on each call until the configuration holds data, so one that arrives late is
    // still picked up. A rebuild replaces the object, so callers shouldn't keep the reference.
    if (!_appBundleData || !_appBundleData->dataSet()) {
        DataPtr config = getPreloadedData(Methods::GET_APP_CONFIG);
        _appBundleData = std::make_unique<AppBundleDTO>(config.get());
    }
    return *_appBundleData;
}

std::vector<PromoDO> PivvoraService::getPromos() {
    _promoSlugString.clear();
    if (!_promoData) return {};
    auto build = [this](const Json& list) {
        std::vector<PromoDO> out;
        std::vector<std::string> slugs;
        // Cleared per build, so the slugs of the first list don't mix with those of the default
        // list.
        _promoSlugString.clear();
        for (const auto& entry : list) {
            if (!entry.is_object()) continue;
            const std::string slug = story::ObjectUtils::toText(entry.value("slug", Json()));
            // A film promotion names no listing: it carries its own picture and film.
            if (story::ObjectUtils::givenText(entry, "type") == PromoDO::TYPE_VIDEO) {
                PromoDO promo;
                promo.copyFrom(entry);
                // Without a slug or a film address there is nothing to name or play, so the entry
                // is left out.
                if (slug.empty() || promo.url.empty()) continue;
                promo.displayMode = appOffline() ? ListingData::OFFLINE : ListingData::FULL_ACCESS;
                out.push_back(promo);
                slugs.push_back(slug);
                continue;
            }
            const ListingData* listing = getStoryBySlug(slug).get();
            CategoryPtr c;
            // Stories are looked up before categories, so a slug used by both promotes the story.
            // An entry that matches neither is dropped, which also removes promotions of stories
            // this user can't play.
            if (!listing && (c = getCategoryBySlug(slug))) listing = c.get();
            if (!listing) continue;
            PromoDO promo(*listing);
            // Applied after the listing's data, so what the promotion entry itself gives comes
            // last.
            promo.copyFrom(entry);
            out.push_back(promo);
            slugs.push_back(slug);
        }
        // Sorted, so the text depends on which promotions are shown and not on their order: b and
        // a give "a,b".
        std::sort(slugs.begin(), slugs.end());
        for (std::size_t i = 0; i < slugs.size(); ++i) _promoSlugString += (i ? "," : "") + slugs[i];
        return out;
    };
    auto promos = build(_promoData->getPromos());
    // No usable entry in the regular list leaves the text empty, and the default promotions take
    // over.
    if (_promoSlugString.empty()) promos = build(_promoData->getDefaultPromos());
    return promos;
}

// --- related stories and content pages ----------------------------------------------

std::vector<std::string> PivvoraService::getRandomRelatedStorySlugs(const std::string& slug, int count) {
    std::vector<std::string> taken;
    const int n = static_cast<int>(_relatedStoriesQueue.size());
    if (n == 0) return taken;
    const int start = _relatedStoriesIndex;
    // Looks at each queue place at most once, so the loop ends even when too few stories qualify;
    // the result may then be shorter than count.
    for (int looked = 0; static_cast<int>(taken.size()) < count && looked < n; ++looked) {
        // Moves on before reading and keeps its place between calls, so successive calls offer
        // different stories.
        _relatedStoriesIndex = (_relatedStoriesIndex + 1) % n;
        const std::string& candidate = _relatedStoriesQueue[static_cast<std::size_t>(_relatedStoriesIndex)];
        if (candidate == slug) continue;
        StoryPtr s = getStoryBySlug(candidate);
        if (s && !s->saved) taken.push_back(candidate);
    }
    // True when the index wrapped round. With 10 entries, start 8 and count 3 it visits 9, 0, 1,
    // and 1 < 11 shuffles for the next round. From start 2 it visits 3, 4, 5, and 5 < 5 leaves the
    // order alone.
    if (_relatedStoriesIndex < start + count) shuffleQueue();
    return taken;
}

// Returns the name of the event that will carry the page, made from the slug, for the caller to
// listen to. The name is stored before the request because the reply handler reads it from the
// member.
std::string PivvoraService::getGenericData(const std::string& slug, bool useCache) {
    _curGenericDataLoadEvent = std::string(GENERIC_DATA_EVENT) + slug;
    getData(
        [this](const DataPtr& page) {
            // A failed load leaves a null page here, while the event carries an empty object, so
            // listeners hear about the failure too.
            _currentGenericData = page ? *page : Json();
            CoreEventDispatcher::dispatch(_curGenericDataLoadEvent, page ? *page : Json::object());
        },
        Methods::GET_GENERIC_CONTENT, useCache, slug, SLUG_SUBTYPE);
    return _curGenericDataLoadEvent;
}

runtime::URLRequest PivvoraService::recommendationsRequest(const std::string& slug) {
    runtime::URLRequest request(appBundleData().reportingURL() + "story/recommendations");
    request.method = runtime::URLRequestMethod::GET;
    runtime::URLVariables query;
    query.set("slug", slug);
    request.data = query;
    // The slug is signed as well as sent, so both must be given the same value. Without a user the
    // key is empty.
    signRequest(request, appBundleData().cbs(), (roles().user ? roles().user->getApiKey() : ""), {"slug"}, Json{{"slug", slug}});
    return request;
}

void PivvoraService::getRecommendedStorySlugs(const std::string& slug) {
    // An earlier request still out is ended, so one recommendation request at most is held.
    if (_recommendationsLoader) _recommendationsLoader->destroy();
    _recommendationsLoader.reset();
    // Reporting switched off: no server to ask.
    if (appBundleData().reportingURL().empty()) {
        // Sent even though no request was made, because the story screen waits for one of the two
        // outcomes.
        CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL);
        return;
    }
    auto request = recommendationsRequest(slug);
    request.maxBodyBytes = MAX_RECOMMENDATIONS_BYTES;
    auto loader = std::make_shared<URLLoaderExt>();
    _recommendationsLoader = loader;
    // The handler holds the loader weakly; a strong pointer would let the loader own a handler
    // that owns the loader. The member above keeps it alive while the request runs.
    std::weak_ptr<URLLoaderExt> weak = loader;
    // A request of its own, beside the web-service request: no time-out, no indicator.
    loader->loadExt(
        request,
        [weak](runtime::Event&) {
            auto l = weak.lock();
            if (!l) return;
            auto parsed = story::ObjectUtils::parseJson(l->data(), story::ObjectUtils::ParseLimits{MAX_RECOMMENDATIONS_BYTES, 8});
            // Anything but a list of slugs is a failed request: the story screen
            // (waiting for one of the two events) then picks related stories itself.
            const bool slugList = parsed && parsed->is_array() &&
                                  std::all_of(parsed->begin(), parsed->end(), [](const Json& v) { return v.is_string(); });
            if (!slugList) {
                CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL);
                return;
            }
            // The bare list is wrapped under "response", which is where listeners find the slugs.
            Json data = Json::object();
            data["response"] = std::move(*parsed);
            GenericDataEvent event(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS);
            event.data = std::move(data);
            CoreEventDispatcher::dispatchEvent(event);
        },
        [](runtime::Event&) { CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL); }, 0,
        false);
}

// --- events ---------------------------------------------------------------------------

void PivvoraService::onProcessUserDataUpdate(GenericDataEvent&) {
    // Before the first assembly there are no records to update.
    if (_assembled) updateStoryLists();
}

void PivvoraService::onStoryAssetsLoaded(GenericDataEvent& event) {
    auto s = event.refs.get<Story>("story");
    saveStoryData(s ? s : story());
}

void PivvoraService::onDeleteStory(GenericDataEvent& event) {
    auto deleted = event.refs.get<Story>("story");
    if (!deleted) return;
    const std::string slug = deleted->slug;
    StoryPtr current = story();
    // Announced before the mark is removed, so handlers still find the story among the saved ones.
    if (slug == _storySlug && current && current->saved)
        CoreEventDispatcher::dispatch(PivvoraServiceEvents::CURRENT_STORY_DELETED);
    markStorySaved(slug, false);
    savedStories();
    // Set here as well, because markStorySaved() returns early for a slug the catalogue doesn't
    // hold.
    _storiesListsUpdateNeeded = true;
}

void PivvoraService::onDeleteAllStories(GenericDataEvent&) {
    StoryPtr current = story();
    if (_savedStories.count(_storySlug) && current && current->saved)
        CoreEventDispatcher::dispatch(PivvoraServiceEvents::CURRENT_STORY_DELETED);
    // Copied for the same reason as in updateSavedStories(): unmarking changes the map.
    std::vector<std::string> marked;
    for (const auto& [slug, saved] : _savedStories) marked.push_back(slug);
    for (const auto& slug : marked) markStorySaved(slug, false);
    savedStories();
    _storiesListsUpdateNeeded = true;
}

// Leaves the rebuilding to a later refresh instead of doing it inside the dispatch.
void PivvoraService::onUserDataUpdated(GenericDataEvent&) { _storiesListsUpdateNeeded = true; }

void PivvoraService::destroy() {
    CoreEventDispatcher::removeEventListenersOf(this);
    _categories.clear();
    _characters.clear();
    if (_promoData) _promoData->reset();
    _promoData.reset();
    if (_category) _category->reset();
    _category.reset();
    // The records are shared, so clearing the maps alone would leave their contents alive with
    // whoever still holds one.
    for (auto& [slug, s] : _storiesBySlug) s->reset();
    for (auto& [slug, c] : _categoriesBySlug) c->reset();
    _storiesBySlug.clear();
    _categoriesBySlug.clear();
    _prevStoriesBySlug.clear();
    _prevCategoriesBySlug.clear();
    _savedStories.clear();
    _savedStoryData.clear();
    _curGenericDataLoadEvent.clear();
    if (_recommendationsLoader) _recommendationsLoader->destroy();
    _recommendationsLoader.reset();
    // From here on the slug lookups give null and the list getters no longer try to refresh.
    _assembled = false;
    CacheDataService::destroy();
}

// No value for an empty slug, and none for a story that is unknown or can't be played by this
// user.
std::optional<int> PivvoraService::storyVersion(const std::string& slug) {
    if (slug.empty()) return std::nullopt;
    auto found = getStoryBySlug(slug);
    if (!found) return std::nullopt;
    return found->version;
}

std::string PivvoraService::reportingURL() { return appBundleData().reportingURL(); }

std::string PivvoraService::cbs() { return appBundleData().cbs(); }

void PivvoraService::checkForUpdates(std::function<void(const nlohmann::ordered_json* reply)> callback) {
    // The callback gets a plain pointer that is null when there was no reply. The reply is held
    // for the duration of the call, so a callback that needs it later must copy it.
    checkUpdatedSince([callback = std::move(callback)](const DataPtr& reply) { callback(reply.get()); });
}

// Zero when no category is current.
int PivvoraService::categoryStoryCount() const { return _category ? static_cast<int>(_category->story_slugs(*this).size()) : 0; }

}  // namespace core
