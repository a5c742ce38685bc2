/*
 * Answers the app's role interfaces from public fields, so a test needs no server, screen or
 * account. Questions read the fields back, while commands leave a mark in a list or a counter.
 * Most commands change no later answer: the test sets the new state itself. The exceptions are
 * setCountry, setStoryBySlug and setCategoryBySlug, which also update what the getters return.
 * TestRoot ties the fakes to the clean-up of whatever the test attaches while they are in place.
 */
#pragma once
// One fake per role: plain fields a test sets to put the app into a state,
// and lists of what was asked of it. A test installs the ones it needs with
// core::FakeRolesScope; the others stay the app's own.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppRoot.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/models/data/Category.h"
#include "core/models/data/Character.h"
#include "core/models/data/PromoDO.h"
#include "core/models/data/Story.h"
#include "core/roles/AppState.h"
#include "core/roles/Analytics.h"
#include "core/roles/Catalogue.h"
#include "core/roles/NetworkStatus.h"
#include "core/roles/OnboardingSequence.h"
#include "core/roles/PageSwitcher.h"
#include "core/roles/ProductAnalytics.h"
#include "core/roles/ReportSender.h"
#include "core/roles/ScreenState.h"
#include "core/roles/StartupState.h"
#include "core/roles/TrackerHub.h"
#include "core/roles/UserSession.h"
#include "story/events/AnalyticsEventVO.h"
#include "story/utils/InterfaceSounds.h"
#include "support/AttachedSince.h"

namespace testsupport {

// Starts online and ready, so a test sets only what differs. startOpenBook counts the request and
// opens nothing.
struct FakeAppState : core::AppState {
    bool offlineMode = false;
    bool ready = true;
    int bookOpenings = 0;
    bool offline() const override { return offlineMode; }
    bool appIsReady() const override { return ready; }
    void startOpenBook() override { ++bookOpenings; }
};

// The intro counts as done from the start; a test of what happens during it sets introFinished to
// false first.
struct FakeStartup : core::StartupState {
    bool introFinished = true;
    bool introDone() const override { return introFinished; }
};

// Independent of FakeAppState::offlineMode: a test that wants the whole app offline sets both.
struct FakeNetwork : core::NetworkStatus {
    bool isOnline = true;
    bool online() const override { return isOnline; }
};

// A signed-in parent with a complete account by default. The fields are not derived from one
// another, so a test that changes one must also change those that should agree with it.
struct FakeUser : core::UserSession {
    std::string country = "US";
    // Separate from email although both start with the same text; changing one leaves the other.
    std::string name = "Reader@Example.com";
    std::string id = "42";
    std::string apiKey = "KEY123";
    std::string handle = "Reader";
    std::string email = "Reader@Example.com";
    // Empty until a test sets it; getEmail is not used in its place.
    std::string freeStoryEmail;
    std::string roleText = "parent";
    std::string session = "sess-1";
    // Drives two answers, isSignedIn and its opposite userUnknown, so those cannot disagree.
    // Setting it to false does not clear id, apiKey or session.
    bool signedIn = true;
    bool complete = true;
    // The three user kinds are plain flags: more than one can be true, and roleText does not
    // follow them.
    bool school = false;
    bool student = false;
    bool teacher = false;
    // Commands in the order they came, arguments in the text: setCountry("CA") adds "setCountry
    // CA". Getters are not listed.
    std::vector<std::string> calls;

    std::string getCountry() override { return country; }
    // Changes the state as well as recording it, so getCountry gives the new value straight away.
    void setCountry(const std::string& c) override {
        country = c;
        calls.push_back("setCountry " + c);
    }
    std::string getUserName() override { return name; }
    std::string getUserID() override { return id; }
    std::string getApiKey() override { return apiKey; }
    std::string getHandle() override { return handle; }
    std::string getEmail() override { return email; }
    std::string getFreeStoryEmail() override { return freeStoryEmail; }
    std::string role() override { return roleText; }
    std::string sessionId() override { return session; }
    bool isSignedIn() const override { return signedIn; }
    bool userUnknown() const override { return !signedIn; }
    bool accountComplete() override { return complete; }
    bool isSchoolUser() override { return school; }
    bool isStudentUser() override { return student; }
    bool isTeacherUser() override { return teacher; }
    // Only recorded; signedIn and session stay as the test set them.
    void checkSession() override { calls.push_back("checkSession"); }
    void startUserFlow() override { calls.push_back("startUserFlow"); }
};

// Holds a current story and category, tables for finding records by slug, and lists for the
// shelves. These are separate stores: a story put in storyList is not found by slug unless it is
// in storiesBySlug too, and the counts are not worked out from the lists.
struct FakeCatalogue : core::Catalogue {
    // Answers storySlug only while storyRecord is null.
    std::string slug = "the-fox";
    std::string categoryText = "animals";
    // A slug missing here has no version at all: "the-fox" gives 3, any other slug nullopt, not 0.
    std::map<std::string, int> versions{{"the-fox", 3}};
    std::string reporting = "https://reports.example.com/";
    std::string cbsText = "cbs-1";
    // The records a test makes current; their slugs win over the texts above.
    std::shared_ptr<core::Story> storyRecord;
    // Set directly by a test or by a successful setCategoryBySlug; while null, categorySlug falls
    // back to categoryText.
    std::shared_ptr<core::Category> categoryRecord;
    // The records setStoryBySlug / setCategoryBySlug / getStoryBySlug find.
    std::map<std::string, std::shared_ptr<core::Story>> storiesBySlug;
    // Returned by savedStories only. savedStoryCount reads `saved`, so a test that needs both to
    // agree sets both.
    std::vector<std::shared_ptr<core::Story>> savedRecords;
    // Characters belong here as well when they are to be found by slug, since getCharacterBySlug
    // searches this map and not characterList.
    std::map<std::string, std::shared_ptr<core::Category>> categoriesBySlug;
    // What the shelves list, in order.
    std::vector<std::shared_ptr<core::Story>> storyList;
    std::vector<std::shared_ptr<core::Category>> categoryList;
    std::vector<std::shared_ptr<core::Character>> characterList;
    // The categories, by slug, that hold a saved story.
    std::vector<std::string> categoriesWithSaved;
    std::vector<core::PromoDO> promos;
    std::string promoSlugs;
    // What the random related-story question answers, and the slugs of
    // the recommendations and content pages asked for.
    std::vector<std::string> relatedSlugs;
    std::vector<std::string> recommendationsAsked;
    std::vector<std::string> genericDataAsked;
    // Slugs reported as country restricted. The lookups do not consult it, so a restricted story
    // can still be found and made current.
    std::vector<std::string> restricted;
    int categoryStories = 0;
    // The answer for the current category, and also for categoryHasSavedStories when it is given a
    // null category.
    bool categorySaved = false;
    int saved = 0;
    bool pending = false;
    core::AppBundleDTO bundle;
    // Holds the commands and the two set-by-slug calls, as "story the-fox" or "category animals".
    // The const lookups are not listed; recommendations and content pages have lists of their own.
    std::vector<std::string> calls;

    std::string storySlug() const override { return storyRecord ? storyRecord->slug : slug; }
    std::string categorySlug() const override { return categoryRecord ? categoryRecord->slug : categoryText; }
    std::shared_ptr<core::Story> story() const override { return storyRecord; }
    std::shared_ptr<core::Category> category() const override { return categoryRecord; }
    // Recorded even when nothing is found. A miss returns nullptr and keeps the earlier current
    // story; a hit makes storySlug, story and getStorySyncSaved all follow the new record.
    std::shared_ptr<core::Story> setStoryBySlug(const std::string& s) override {
        calls.push_back("story " + s);
        auto it = storiesBySlug.find(s);
        if (it == storiesBySlug.end()) return nullptr;
        storyRecord = it->second;
        return storyRecord;
    }
    // The same rule as for stories: an unknown slug leaves the current category in place.
    std::shared_ptr<core::Category> setCategoryBySlug(const std::string& s) override {
        calls.push_back("category " + s);
        auto it = categoriesBySlug.find(s);
        if (it == categoriesBySlug.end()) return nullptr;
        categoryRecord = it->second;
        return categoryRecord;
    }
    bool slugCountryRestricted(const std::string& s) const override {
        return std::find(restricted.begin(), restricted.end(), s) != restricted.end();
    }
    // A look-up without effects: the current story stays and nothing is recorded.
    std::shared_ptr<core::Story> getStoryBySlug(const std::string& s) const override {
        auto it = storiesBySlug.find(s);
        return it == storiesBySlug.end() ? nullptr : it->second;
    }
    std::shared_ptr<core::Category> getCategoryBySlug(const std::string& s) const override {
        auto it = categoriesBySlug.find(s);
        return it == categoriesBySlug.end() ? nullptr : it->second;
    }
    // The cast gives nullptr both for an unknown slug and for an entry that is a plain category.
    std::shared_ptr<core::Character> getCharacterBySlug(const std::string& s) const override {
        return std::dynamic_pointer_cast<core::Character>(getCategoryBySlug(s));
    }
    std::vector<std::shared_ptr<core::Story>> stories() override { return storyList; }
    std::vector<std::shared_ptr<core::Category>> categories() override { return categoryList; }
    std::vector<std::shared_ptr<core::Character>> characters() override { return characterList; }
    std::vector<std::shared_ptr<core::Story>> savedStories() override { return savedRecords; }
    int categoryStoryCount() const override { return categoryStories; }
    bool currentCategoryHasSavedStories() const override { return categorySaved; }
    // With a category, only its slug counts, not the object's identity; categorySaved is then
    // ignored.
    bool categoryHasSavedStories(const core::Category* c) const override {
        if (!c) return categorySaved;
        return std::find(categoriesWithSaved.begin(), categoriesWithSaved.end(), c->slug) != categoriesWithSaved.end();
    }
    // The current record whatever savedRecords holds; null when no story is current.
    std::shared_ptr<core::Story> getStorySyncSaved() const override { return storyRecord; }
    std::vector<core::PromoDO> getPromos() override { return promos; }
    const std::string& promoSlugString() const override { return promoSlugs; }
    // Not random, so tests can expect exact results: the list's own order, without the story asked
    // about, up to count. With relatedSlugs "a", "the-fox", "b", "c", "d", asking for "the-fox"
    // with count 3 gives "a", "b", "c".
    std::vector<std::string> getRandomRelatedStorySlugs(const std::string& s, int count = 3) override {
        std::vector<std::string> out;
        for (const auto& r : relatedSlugs)
            if (r != s && static_cast<int>(out.size()) < count) out.push_back(r);
        return out;
    }
    void getRecommendedStorySlugs(const std::string& s) override { recommendationsAsked.push_back(s); }
    // The text names the page asked for, as "generic help" for "help", so a test can see which one
    // reached the screen. The flag has no effect.
    std::string getGenericData(const std::string& s, bool = true) override {
        genericDataAsked.push_back(s);
        return "generic " + s;
    }
    int savedStoryCount() const override { return saved; }
    bool updatePending() const override { return pending; }
    std::optional<int> storyVersion(const std::string& s) override {
        auto it = versions.find(s);
        if (it == versions.end()) return std::nullopt;
        return it->second;
    }
    const core::AppBundleDTO& appBundleData() override { return bundle; }
    std::string reportingURL() override { return reporting; }
    std::string cbs() override { return cbsText; }
    void processPreloadedData() override { calls.push_back("processPreloadedData"); }
    // The callback of the last update check, until a test answers it.
    std::function<void(const nlohmann::ordered_json*)> pendingUpdateReply;
    // When set, the update check answers with it at once, as a cached reply does.
    std::optional<nlohmann::ordered_json> replyAtOnce;
    // With replyAtOnce set, the callback runs before this returns and pendingUpdateReply is left
    // alone; the pointer it gets is to the fake's own copy. Otherwise the callback is kept for the
    // test to call, and a second check replaces one still unanswered.
    void checkForUpdates(std::function<void(const nlohmann::ordered_json*)> callback) override {
        calls.push_back("checkForUpdates");
        if (replyAtOnce) return callback(&*replyAtOnce);
        pendingUpdateReply = std::move(callback);
    }
};

// Starts on the home mode with the book showing and no loader, story or dialog. The flags are
// independent of each other and of the commands.
struct FakeScreen : core::ScreenState {
    bool loader = false;
    bool book = true;
    bool story = false;
    bool canInterrupt = true;
    // Does not follow topDialog: a test with an open dialog sets this flag and the id.
    bool dialog = false;
    bool mainShown = true;
    std::string topDialog;
    std::string viewMode = "MODE_HOME";
    // The screen commands by name, in order, so a test can check the sequence. showStory does not
    // make showingStory true.
    std::vector<std::string> calls;
    bool loaderShowing() const override { return loader; }
    bool showingBook() const override { return book; }
    bool showingStory() const override { return story; }
    bool interruptible() const override { return canInterrupt; }
    bool dialogOpen() const override { return dialog; }
    bool mainVisible() const override { return mainShown; }
    std::string dialogId() const override { return topDialog; }
    std::string mode() const override { return viewMode; }
    void showStory() override { calls.push_back("showStory"); }
    void releaseStory() override { calls.push_back("releaseStory"); }
    void openBook() override { calls.push_back("openBook"); }
    void initModals() override { calls.push_back("initModals"); }
    void loadBgImage() override { calls.push_back("loadBgImage"); }
    void prepBook() override { calls.push_back("prepBook"); }
};

// Keeps a copy of each event in sending order, so a test can look at it after the sender's own
// event is gone.
struct FakeAnalytics : core::Analytics {
    std::vector<story::AnalyticsEventVO> sent;
    int loggedInReports = 0;
    void sendData(const story::AnalyticsEventVO& event) override { sent.push_back(event); }
    void reportLoggedIn() override { ++loggedInReports; }
};

// Plays nothing. One list for all four commands keeps their order: a sound followed by a full stop
// reads "play click", "stop all".
struct FakeSounds : story::InterfaceSounds {
    std::vector<std::string> calls;
    void playInterfaceSound(const std::string& name) override { calls.push_back("play " + name); }
    void stopInterfaceSounds() override { calls.push_back("stop all"); }
    void mute() override { calls.push_back("mute"); }
    void unmute() override { calls.push_back("unmute"); }
};

// Keeps the request texts exactly as handed over, in order, duplicates included.
struct FakeReports : core::ReportSender {
    std::vector<std::string> handed;
    void sendAnalytic(const std::string& request) override { handed.push_back(request); }
};

// Each registration stays a separate entry; they are not merged by key. A logout is counted but
// leaves id and the registered entries as they are.
struct FakeProductAnalytics : core::ProductAnalytics {
    std::string id;
    std::vector<nlohmann::ordered_json> registered;
    int logouts = 0;
    std::string distinctId() override { return id; }
    void registerSuperProperties(const nlohmann::ordered_json& p) override { registered.push_back(p); }
    void logout() override { ++logouts; }
};

// Counts launches and keeps every referrer, not just the last.
struct FakeTrackerHub : core::TrackerHub {
    int launches = 0;
    std::vector<std::string> referrers;
    void trackAppLaunch() override { ++launches; }
    void setReferrer(const std::string& r) override { referrers.push_back(r); }
};

// A single page at index 0 by default. Turning is only noted, so index stays put until the test
// moves it.
struct FakePageSwitcher : core::PageSwitcher {
    int index = 0;
    int pages = 1;
    bool inBar = false;
    bool inBillboard = false;
    // The directions as passed, with no check against the first or last page.
    std::vector<int> turns;
    int navBarsDrawn = 0;
    int destroyed = 0;
    int pageIndex() const override { return index; }
    int totalPages() const override { return pages; }
    void turnPage(int direction) override { turns.push_back(direction); }
    // The position is ignored: the flag decides for every swipe, so a test needs no real layout.
    bool swipeWithinCharacterBar(double, double) const override { return inBar; }
    bool swipeWithinBillboard(double, double) const override { return inBillboard; }
    void drawNavBar(runtime::BitmapData&) override { ++navBarsDrawn; }
    // Only counted, and the fake stays usable, so a test can check for one destroy or for several.
    void destroy() override { ++destroyed; }
};

// Makes one modal item for each id, in the order of ids; an empty list gives an empty sequence.
struct FakeOnboarding : core::OnboardingSequence {
    std::vector<std::string> ids;
    core::ModalItemList onboardingSequence() override {
        core::ModalItemList items;
        // The id is passed as a JSON string, not as an object. New items are made on each call, so
        // changes to earlier ones do not carry over.
        for (const auto& id : ids) items.push_back(std::make_shared<core::ModalGroupItem>(nlohmann::ordered_json(id)));
        return items;
    }
};

// A root for one test: the fakes given answer their roles, and what the test
// makes that attaches itself is torn down, newest first, when the root goes
// (while the fakes still answer).
class TestRoot {
public:
    explicit TestRoot(const core::Roles& fakes = {}) : _fakes(fakes) {}
    // For a fixture whose other resets must come after: tears down now what
    // the test made so far, while the fakes answer.
    void tearDown() { _made.tearDown(); }

private:
    // Must stay declared before _made. Members are built in this order and destroyed in reverse,
    // so _made notes the existing attachments once the fakes are in, and tears down the later ones
    // before the fakes go.
    core::FakeRolesScope _fakes;
    AttachedSince _made;
};

}  // namespace testsupport
