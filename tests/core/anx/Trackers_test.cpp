/*
 * Follows events from the hub through the trackers to the libraries behind them and checks what
 * arrives there. The fixture puts recorders in place of the product-analytics client and the
 * social log, and a fake in place of the attribution extension. Tests dispatch application events
 * or call a tracker directly, then compare the recorded names and properties, emptying the product
 * log with take() between steps. A restart destroys trackers and closes the stores, so a count
 * that goes on afterwards must have come from disk.
 */
#include "AnxTestSupport.h"
#include "ane/AppsFlyerEvent.h"
#include "ane/AppsFlyerInterface.h"
#include "core/anx/appsflyer/AppsFlyerService.h"
#include "core/anx/trackers/AnxAdditionsController.h"
#include "core/anx/trackers/FacebookTracker.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/anx/trackers/TrackerClient.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/KidInfo.h"
#include "core/settings/AppConfig.h"
#include "core/settings/UserSettings.h"
#include "support/FakeExtension.h"
#include "runtime/store/SharedObject.h"

using namespace core;
using Json = nlohmann::ordered_json;

namespace {

// The product-analytics library: what reached it, in order.
struct RecordingClient : MixpanelClient {
    // Points into the fixture, because the tracker owns this client and a restart replaces it
    // while the log has to carry on.
    std::vector<std::string>* log;
    Json* supers;
    explicit RecordingClient(std::vector<std::string>* l, Json* s) : log(l), supers(s) {}
    std::string distinctId() override { return "device-1"; }
    void track(const std::string& event, const Json& properties) override {
        log->push_back("track " + event);
        lastProperties() = properties;
    }
    void registerSuperProperties(const Json& properties) override {
        // Merges key by key, so a property registered earlier stays until a test replaces supers.
        for (auto& [k, v] : properties.items()) (*supers)[k] = v;
    }
    void identify(const std::string& id) override { log->push_back("identify " + id); }
    // Only the first key is logged, which is enough to tell the calls apart. The object must not
    // be empty, as it would then have no first key.
    void peopleSet(const Json& properties) override { log->push_back("set " + properties.begin().key()); }
    void peopleIncrement(const Json& properties) override { log->push_back("add " + properties.begin().key()); }
    // Static, so the properties of the last event can still be read after the client that received
    // them is gone. They also carry over between tests, so read them only after an event has been
    // tracked.
    static Json& lastProperties() {
        static Json p;
        return p;
    }
};

struct RecordingLog : AppEventLog {
    std::vector<std::pair<std::string, std::map<std::string, std::string>>>* events;
    explicit RecordingLog(decltype(events) e) : events(e) {}
    void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override {
        events->emplace_back(name, parameters);
    }
};

class TrackerTest : public anxtest::AnxTest {
protected:
    TrackerTest() {
        // The answer is set as the context is created, because the service asks for the id during
        // its own set-up, before a test could reach the context.
        attribution.onCreate([](testsupport::FakeExtensionContext& c) { c.setResult("getAppsFlyerUID", "af-77"); });
        startTrackers();
    }
    ~TrackerTest() override {
        // Done here and not left to the base class, whose members are destroyed after product,
        // supers and social: the recorders point at those three, so the teardown has to run while
        // they still exist.
        made.tearDown();
        runtime::SharedObject::closeAll();
    }
    void startTrackers() {
        MixpanelTracker::getInstance().setClient(std::make_unique<RecordingClient>(&product, &supers));
        FacebookTracker::getInstance().setLog(std::make_unique<RecordingLog>(&social));
    }
    // A new run of the app: every tracker and store made again from disk.
    void restart() {
        // The hub goes before the services it reports to, and the stores are closed last so that
        // the next use opens them from disk. The product client went with its tracker, so
        // startTrackers() has to set a new one.
        AnxAdditionsController::destroySingleton();
        AppsFlyerService::destroySingleton();
        MixpanelTracker::destroySingleton();
        runtime::SharedObject::closeAll();
        startTrackers();
    }
    // Goes through the contexts of the whole test, so the counts cover restarts too. An event is
    // listed by its name, the first argument of trackEvent, and a trackAppLaunch call by a fixed
    // text.
    std::vector<std::string> attributionEvents() {
        std::vector<std::string> out;
        for (auto& c : attribution.contexts())
            for (auto& call : c->calls())
                if (call.name == "trackEvent" || call.name == "trackAppLaunch")
                    out.push_back(call.name == "trackEvent" ? call.args.at(0).get<std::string>() : "(launch report)");
        return out;
    }
    // Hands the log over and leaves it empty, so the next comparison sees only what came after.
    std::vector<std::string> take(std::vector<std::string>& v) { return std::exchange(v, {}); }

    testsupport::FakeExtension attribution{ane::AppsFlyerInterface::EXTENSION_ID};
    std::vector<std::string> product;
    Json supers = Json::object();
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> social;
};

TEST_F(TrackerTest, TheInstallIsReportedOnceEverAndTheLaunchOncePerHubAcrossRestarts) {
    // Raises the stored launch count that app_launches reports: 1 here, 2 after the restart below.
    UserSettings::addAppLaunch();
    auto& hub = AnxAdditionsController::getInstance();
    hub.trackAppLaunch();
    // The second call on the same hub must add nothing to the lists that follow.
    hub.trackAppLaunch();
    EXPECT_EQ(take(product), (std::vector<std::string>{"track App Install", "track App Launch"}));
    EXPECT_EQ(RecordingClient::lastProperties()["app_launches"], 1);
    EXPECT_EQ(attributionEvents(), (std::vector<std::string>{"App Install", "App Launch", "(launch report)"}));
    EXPECT_EQ(AnxAdditionsController::referrer(), "App Launch");
    // Two dispatches give one Book Open, and the dispatch after the restart gives none, so the
    // mark for it has to be stored.
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED);
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED);
    EXPECT_EQ(take(product), (std::vector<std::string>{"track Book Open"}));

    // A full reset within the run: a new hub reports the launch again.
    AnxAdditionsController::destroySingleton();
    AnxAdditionsController::getInstance().trackAppLaunch();
    EXPECT_EQ(take(product), (std::vector<std::string>{"track App Launch"}));

    // The next run of the app: only the launch, counted from the stored count.
    restart();
    UserSettings::addAppLaunch();
    AnxAdditionsController::getInstance().trackAppLaunch();
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED);
    EXPECT_EQ(take(product), (std::vector<std::string>{"track App Launch"}));
    EXPECT_EQ(RecordingClient::lastProperties()["app_launches"], 2);
    auto events = attributionEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "App Install"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Book Open"), 1);
    // One report from the first hub, one from the hub made after the reset and one from the hub
    // after the restart.
    EXPECT_EQ(std::count(events.begin(), events.end(), "(launch report)"), 3);
}

TEST_F(TrackerTest, TheAttributionSetUpRunsInOrderAndKeepsTheDeviceId) {
    auto& service = AppsFlyerService::getInstance();
    EXPECT_EQ(service.appsflyerID(), "af-77");
    EXPECT_EQ(service.attributionId(), "af-77");
    // The list is compared whole, so a call added, dropped or moved in the set-up fails here.
    EXPECT_EQ(attribution.context()->callNames(),
              (std::vector<std::string>{"registerConversionListener", "setDeveloperKey", "setGCMProjectNumber", "getAppsFlyerUID",
                                        "setAppUserId", "setCurrency", "setCollectAndroidID", "setCollectIMEI"}));
    // device-1 is the distinct id of the product client, so that client has to be set before the
    // service is made.
    EXPECT_EQ(attribution.context()->callsOf("setAppUserId").at(0), (runtime::ExtensionArgs{Json("device-1")}));
    EXPECT_EQ(attribution.context()->callsOf("setCurrency").at(0), (runtime::ExtensionArgs{Json("USD")}));
}

TEST_F(TrackerTest, ConversionDataBecomesSuperPropertiesOfLaterEvents) {
    struct Case {
        const char* data;
        Json expected;
    };
    // Only an object with the status Organic or Non-organic registers anything. Organic ignores
    // the media source and sets both properties to Organic. Non-organic copies the media source
    // and the campaign, with an empty text for one that is absent or not a string, as the number 5
    // shows.
    const Case cases[] = {
        {R"({"af_status":"Non-organic","media_source":"spring_ads","campaign":"owls"})",
         {{"sourceID", "spring_ads"}, {"campaign", "owls"}}},
        {R"({"af_status":"Organic","media_source":"ignored"})", {{"sourceID", "Organic"}, {"campaign", "Organic"}}},
        {R"({"af_status":"Unknown","media_source":"x","campaign":"y"})", Json::object()},
        {R"(not json at all)", Json::object()},
        {R"(["af_status","Organic"])", Json::object()},
        {R"({"af_status":"Non-organic","media_source":5})", {{"sourceID", ""}, {"campaign", ""}}},
    };
    // Creates the extension context; without it there would be nothing for the loop to emit on.
    AppsFlyerService::getInstance();
    for (const auto& c : cases) {
        // Starts each case empty, or values from the case before would show up in the ones that
        // register nothing.
        supers = Json::object();
        attribution.context()->emitStatus(ane::AppsFlyerEvent::INSTALL_CONVERSATION_DATA_LOADED, c.data);
        EXPECT_EQ(supers, c.expected) << c.data;
    }
    // Failures and open attributions change nothing.
    supers = Json::object();
    // The same data with the loaded event would register Organic, so an empty result shows that
    // the kind of event decides, not its data.
    attribution.context()->emitStatus(ane::AppsFlyerEvent::INSTALL_CONVERSATION_FAILED, R"({"af_status":"Organic"})");
    attribution.context()->emitStatus(ane::AppsFlyerEvent::APP_OPEN_ATTRIBUTION, R"({"af_status":"Organic"})");
    EXPECT_EQ(supers, Json::object());
}

TEST_F(TrackerTest, OnlyOnboardingScreensBecomeProductScreenViews) {
    AnxAdditionsController::getInstance();
    struct Case {
        const char* screen;
        const char* tracked;  // the product screen name; nullptr: nothing
        const char* referrer;
    };
    // The tracked name is the path itself, except that /modal/ is cut off together with its
    // slashes, leaving ob-welcome. The landing and tag-line paths are passed over although they
    // begin with ob-. Of these paths only /ob-welcome changes the referrer; the modal of the same
    // name leaves it alone.
    const Case cases[] = {
        {"/ob-welcome", "/ob-welcome", "OB_WELCOME"},
        {"/modal/ob-welcome", "ob-welcome", "App Launch"},
        {"/ob-welcome-landing", nullptr, "App Launch"},
        {"/ob-tag-line-overlay", nullptr, "App Launch"},
        {"/ob-home-or-school", "/ob-home-or-school", "App Launch"},
        {"/home/featured", nullptr, "App Launch"},
        {"/modal/welcome", nullptr, "App Launch"},
    };
    for (const auto& c : cases) {
        // /ob-welcome changes the referrer, so it is put back before each case.
        AnxAdditionsController::getInstance().setReferrer("App Launch");
        CoreEventDispatcher::dispatch(AnxEvents::SCREEN_VIEW, {{"screenName", c.screen}});
        auto tracked = take(product);
        if (!c.tracked) {
            EXPECT_TRUE(tracked.empty()) << c.screen;
        } else {
            EXPECT_EQ(tracked, (std::vector<std::string>{"track Screen View"})) << c.screen;
            EXPECT_EQ(RecordingClient::lastProperties()["screen_name"], c.tracked) << c.screen;
            // For /ob-welcome the event itself already carries OB_WELCOME, so the referrer has to
            // change before the event is tracked.
            EXPECT_EQ(RecordingClient::lastProperties()["referrer"], c.referrer) << c.screen;
        }
        EXPECT_EQ(AnxAdditionsController::referrer(), c.referrer) << c.screen;
    }
    // Repeat views count on across launches; the social network gets the
    // mirror and the short view.
    social.clear();
    CoreEventDispatcher::dispatch(AnxEvents::SCREEN_VIEW, {{"screenName", "/ob-home-or-school"}});
    // The first view of this screen was in the table above. The one after the restart counts as
    // the third, which needs the count to be read back from the store.
    EXPECT_EQ(RecordingClient::lastProperties()["repeat_screen_views"], 2);
    restart();
    AnxAdditionsController::getInstance();
    CoreEventDispatcher::dispatch(AnxEvents::SCREEN_VIEW, {{"screenName", "/ob-home-or-school"}});
    EXPECT_EQ(RecordingClient::lastProperties()["repeat_screen_views"], 3);
    // Two views since the list was cleared, with two entries for each. In the first pair, entry 0
    // is the mirror with the repeat count and entry 1 the short view with just the referrer and
    // the screen name.
    ASSERT_EQ(social.size(), 4u);
    EXPECT_EQ(social[1].second, (std::map<std::string, std::string>{{"referrer", "App Launch"}, {"screen_name", "/ob-home-or-school"}}));
    EXPECT_EQ(social[0].second.at("repeat_screen_views"), "2");
}

TEST_F(TrackerTest, ALoginIdentifiesOnceUntilTheLogout) {
    AnxAdditionsController::getInstance();
    CoreEventDispatcher::dispatch(AnxEvents::LOGIN_SUCCESS);
    CoreEventDispatcher::dispatch(AnxEvents::LOGIN_SUCCESS);
    // The second login in a row adds nothing. After logout() the same pair is expected again, so
    // the logout is what clears the mark.
    EXPECT_EQ(take(product), (std::vector<std::string>{"identify device-1", "set $last_login"}));
    MixpanelTracker::getInstance().logout();
    CoreEventDispatcher::dispatch(AnxEvents::LOGIN_SUCCESS);
    EXPECT_EQ(take(product), (std::vector<std::string>{"identify device-1", "set $last_login"}));
}

TEST_F(TrackerTest, EveryEventCarriesTheSupplementalPropertiesAndOnlyTheCountersThatAreSet) {
    // Calls the tracker without going through the hub, so the supplemental properties must be
    // added by the tracker itself.
    MixpanelTracker::getInstance().trackEvent("Anything");
    auto p = RecordingClient::lastProperties();
    EXPECT_TRUE(p.contains("time_stamp") && p.contains("app_version") && p.contains("role")) << p.dump();
    EXPECT_EQ(p["time_stamp"].get<std::string>().size(), 8u);
    // A counter without a value is left out of the event, not sent as zero.
    for (auto* absent : {"story_requests", "story_saves", "all_story_plays", "login_mode"}) EXPECT_FALSE(p.contains(absent)) << absent;

    UserSettings::addStoryRequest();
    UserSettings::setLoginMode("LOGIN_PIVVORA");
    MixpanelTracker::getInstance().trackEvent("Story End Screen Action",
                                              Json{{"endscreen_action", "replay button"}, {"related_story_array", {"a", "b", "c"}}});
    p = RecordingClient::lastProperties();
    EXPECT_EQ(p["story_requests"], 1);
    EXPECT_EQ(p["login_mode"], "LOGIN_PIVVORA");
    ASSERT_FALSE(social.empty());
    // The social log takes texts only, so the array of three arrives joined by commas.
    EXPECT_EQ(social.back().second.at("related_story_array"), "a,b,c");
    EXPECT_EQ(social.back().second.at("login_mode"), "LOGIN_PIVVORA");
    EXPECT_EQ(social.back().second.at("app_version"), AppConfig::ANX_APP_VERSION) << "the mirror carries every property";

    // The child's details never reach the social network.
    social.clear();
    MixpanelTracker::getInstance().trackKidInfoSent(KidInfo("5", "girl"));
    EXPECT_TRUE(social.empty());
    // The product event did go out, so the empty social list means the event was held back there
    // and not that none was tracked.
    EXPECT_EQ(RecordingClient::lastProperties()["child_gender"], "girl");
}

TEST_F(TrackerTest, EndPageChoicesReachProductAnalyticsAndTheReportsWithTheirSlug) {
    AnxAdditionsController::getInstance();
    catalogue.reporting = "https://reports.example.com/";
    struct Case {
        Json data;
        const char* reportSlug;  // nullptr: no report
        const char* recommended;
    };
    // A replay reports the slug of the story that was played, a related story the slug of the one
    // chosen. The related stories go out as one text joined by commas.
    const Case cases[] = {
        {{{"endscreen_action", "replay button"}, {"story_slug", "owl"}, {"related_story_array", {"a", "b"}}}, "owl", "a,b"},
        {{{"endscreen_action", "related story"}, {"related_story_slug", "fox"}, {"related_story_array", {"fox"}}}, "fox", "fox"},
        // A close before the related stories are known: the product event only.
        {{{"endscreen_action", "close"}, {"related_story_array", Json::array()}}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Reports from the case before are dropped, so the size check below counts this case
        // alone.
        sender.handed.clear();
        CoreEventDispatcher::dispatch(AnxEvents::STORY_END_SCREEN_ACTION, c.data);
        EXPECT_EQ(take(product), (std::vector<std::string>{"track Story End Screen Action"})) << c.data.dump();
        EXPECT_EQ(RecordingClient::lastProperties()["endscreen_action"], c.data["endscreen_action"]);
        if (!c.reportSlug) {
            EXPECT_TRUE(sender.handed.empty()) << c.data.dump();
            continue;
        }
        ASSERT_EQ(sender.handed.size(), 1u) << c.data.dump();
        // The sender is handed the report as JSON text, with the fields under data.
        auto report = Json::parse(sender.handed[0])["data"];
        EXPECT_EQ(report["eventLabel"], "End Screen Interacted");
        EXPECT_EQ(report["storySlug"], c.reportSlug);
        EXPECT_EQ(report["recommendedStories"], c.recommended);
    }
    // Once the related stories are known, a close reports them, without a slug.
    sender.handed.clear();
    // Set by hand, so the close below has a list to report although its own data carries none.
    CouchbaseTracker::getInstance().relatedStories = std::vector<std::string>{"x", "y"};
    CoreEventDispatcher::dispatch(AnxEvents::STORY_END_SCREEN_ACTION, {{"endscreen_action", "close"}});
    ASSERT_EQ(sender.handed.size(), 1u);
    auto report = Json::parse(sender.handed[0])["data"];
    EXPECT_EQ(report["recommendedStories"], "x,y");
    EXPECT_FALSE(report.contains("storySlug"));
}

TEST(TrackerText, PropertyValuesBecomeParameterTexts) {
    // True and false become words, a number its digits, and an empty array an empty text without
    // brackets.
    const std::pair<Json, const char*> cases[] = {
        {Json("owl"), "owl"}, {Json(3), "3"},          {Json(true), "true"},
        {Json(false), "false"}, {Json({"a", "b"}), "a,b"}, {Json::array(), ""},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FacebookTracker::parameterText(value), text) << value.dump();
}

TEST(TrackerText, TheLastLoginDateReadsLikeTheRuntimesDefault) {
    // "Www Mmm dd hh:mm:ss GMT+hhmm yyyy"
    auto text = MixpanelTracker::dateText(1'700'000'000'000);
    // Twenty characters run up to and including the space after the time, then eight for GMT and
    // its offset, one space and four for the year: 33 in all. That puts GMT at 20, the sign at 23
    // and the year at 29.
    ASSERT_EQ(text.size(), 33u) << text;
    EXPECT_EQ(text.substr(20, 3), "GMT") << text;
    EXPECT_TRUE(text[23] == '+' || text[23] == '-') << text;
    // The moment lies in the middle of November, so the year is the same in every time zone.
    EXPECT_EQ(text.substr(29), "2023") << text;
}

TEST(TrackerEndpoint, OnlyAnHttpsEndpointTurnsAClientOn) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"https://trackers.example.com/events", true},
        {"HTTPS://trackers.example.com/events", true},
        {"http://trackers.example.com/events", false},
        {"file:///tmp/events", false},
        {"https://", false},
        {"trackers.example.com", false},
    };
    for (const auto& [url, on] : cases) {
        Settings::set("trackers.test_url", url);
        TrackerClient client("trackers.test_url");
        EXPECT_EQ(client.enabled(), on) << url;
        if (!on) {
            client.post({{"event", "dropped"}});
            EXPECT_EQ(client.waiting(), 0u) << url << ": an event for a client that is off is dropped";
        }
    }
    // These tests have no fixture to undo the setting, and the last address would otherwise stay
    // for later tests in the same process.
    Settings::clearAll();
}

}  // namespace
