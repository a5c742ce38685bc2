/*
 * Runs CacheDataService against a test server and checks which requests go out, which replies
 * enter the cache and which calls are answered without a request. ProbeCache makes the calls and
 * collects the answers in order, the server answers request n with replies[n], and the tests read
 * the outcome back through the static getPreloadedData. The cache and its flags belong to the
 * class, not to an instance, so the fixture clears them before and after each test. An answer that
 * is there as soon as get returns came without a round trip; one that needs waitFor came through
 * the loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/ProgressBarEvents.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/ServiceFixture.h"
#include "core/models/services/enum/Methods.h"

using namespace servicetest;
using core::AppEvents;
using core::CacheDataService;
using core::Methods;

namespace {

// A data-cache client whose calls a test makes directly.
class ProbeCache : public CacheDataService {
public:
    // init and destroy are paired with the object's scope, so a test only has to declare a
    // ProbeCache to have a working client.
    ProbeCache() { init(); }
    // The body runs before the members are destroyed, so results still exists while destroy ends
    // whatever is under way. The callback made in get appends to it through this.
    ~ProbeCache() override { destroy(); }

    // One entry per answer, in order of arrival. A null entry means the service had nothing to
    // give, as when offline with an empty cache.
    std::vector<DataPtr> results;

    // The callback may run before getData returns. Tests rely on that: a size check straight after
    // get proves an immediate answer.
    void get(const std::string& operation, bool useCache = true, const std::string& slug = "",
             const std::string& subType = "") {
        getData([this](const DataPtr& r) { results.push_back(r); }, operation, useCache, slug, subType);
    }
    using CacheDataService::addToDataCache;
    using CacheDataService::setPreloadComplete;
    using CacheDataService::setUpToDate;
};

// Gives every listed story the same version, so stories({"P", "Q"}) is P and Q, both at version 1.
// A feed with mixed versions has to be written out by hand.
Json stories(std::initializer_list<const char*> slugs, int version = 1) {
    // Starts as an explicit array because a default Json is null, and an empty slug list would
    // then yield null instead of [].
    Json list = Json::array();
    for (const char* s : slugs) list.push_back({{"slug", s}, {"version", version}});
    return list;
}

// Joins slug and version, so {"slug": "P", "version": 2} becomes "P2" and one comparison checks
// order, membership and which copy of a story won. The entry must have a "stories" key, since
// operator[] on a const Json does not add a missing one.
std::vector<std::string> slugsOf(const Json& entry) {
    std::vector<std::string> out;
    for (const auto& s : entry["stories"]) out.push_back(s["slug"].get<std::string>() + std::to_string(s["version"].get<int>()));
    return out;
}

class CacheDataServiceTest : public ServiceTest {
protected:
    // The service answers each request with the next of these envelopes.
    std::vector<Json> replies;

    // The base fixture is set up first; the class state is then cleared so that nothing left by an
    // earlier test in the process counts as cached or up to date.
    void SetUp() override {
        ServiceTest::SetUp();
        CacheDataService::destroyStatic();
    }
    // Undoes SetUp in reverse: the class state goes while the base fixture is still in place.
    void TearDown() override {
        CacheDataService::destroyStatic();
        ServiceTest::TearDown();
    }
    // The handler reads the replies member when a request arrives, not a copy taken here, so a
    // test fills the list before it sends anything.
    void serveReplies() {
        serve([this](const runtime::URLVariables&, int n, httplib::Response& res) {
            // n counts from 0. Past the end of the list the answer is a bare ok envelope with no
            // timestamp, which is enough for tests that only look at what was sent.
            Json envelope = static_cast<std::size_t>(n) < replies.size() ? replies[static_cast<std::size_t>(n)]
                                                                          : Json{{"status", "ok"}};
            res.set_content(Json{{"response", envelope}}.dump(), "application/json");
        });
    }
};

}  // namespace

// The key is the method, then "-" and the slug or alias if there is one, then ".json". Other tests
// seed the cache with such keys written by hand, so a change of format would make their entries
// unreachable.
TEST_F(CacheDataServiceTest, CacheKeys) {
    EXPECT_EQ(CacheDataService::cacheKey("getstories"), "getstories.json");
    EXPECT_EQ(CacheDataService::cacheKey("getgenericcontent", "text-info-v8"), "getgenericcontent-text-info-v8.json");
    EXPECT_EQ(CacheDataService::cacheKey("getonboardingconfig", CacheDataService::ONBOARDING_ALIAS_QVT),
              "getonboardingconfig-pivvora-gp-qvt-onboarding-config.json");
}

// A newer stories feed is merged into the stored one by slug: known stories
// are replaced in place, new ones appended (in reverse order, as the feed is
// walked from its end); the stored timestamp stays.
TEST_F(CacheDataServiceTest, NewerStoriesFeedMergesIntoTheStoredOne) {
    replies = {{{"status", "ok"}, {"timestamp", 160}, {"stories", Json::array({{{"slug", "P"}, {"version", 2}}, {{"slug", "R"}, {"version", 1}}, {{"slug", "S"}, {"version", 1}}})}}};
    serveReplies();
    record({core::ProgressBarEvents::SET_MESSAGE});
    ProbeCache cache;
    // Timestamp 150 is below the reply's 160, so the reply counts as newer and gets merged.
    cache.addToDataCache({{"getstories.json", {{"status", "ok"}, {"timestamp", 150}, {"stories", stories({"P", "Q"})}}}});

    cache.get(Methods::GET_STORIES);
    ASSERT_TRUE(waitFor([&] { return !cache.results.empty(); }));
    auto sent = receivedAt(0).fields;
    EXPECT_EQ(sent.get("method"), "getstories");
    EXPECT_EQ(sent.get("format"), "json");
    // The stored entry's own timestamp travels with the request, which tells the server how old
    // the client's copy is.
    EXPECT_EQ(sent.get("timestamp"), "150");
    EXPECT_EQ(sent.get("pveVersion"), "4.04.00");
    EXPECT_EQ(sent.get("numberOfItems"), "9999");
    EXPECT_EQ(sent.get("ignoreCountryRestriction"), "1");
    EXPECT_EQ(sent.get("partnerId"), "5");
    EXPECT_EQ(sent.get("app_id"), "3");
    // Only its presence is checked, as the value is not fixed by the test.
    EXPECT_TRUE(sent.get("cb").has_value());

    auto stored = CacheDataService::getPreloadedData(Methods::GET_STORIES);
    ASSERT_TRUE(stored);
    EXPECT_EQ(cache.results.at(0), stored);  // the stored object itself
    // Walking the feed P2, R1, S1 from its end appends S1, then R1, and then puts P2 in the place
    // of P1. Q is not in the feed and keeps its place.
    EXPECT_EQ(slugsOf(*stored), (std::vector<std::string>{"P2", "Q1", "S1", "R1"}));
    EXPECT_EQ((*stored)["timestamp"], 150);

    // The progress bar hears of new stories 3 seconds after the request.
    EXPECT_TRUE(bus.empty());
    // Moves the loop clock by 3000 ms without a real wait. The bus was empty just before, so the
    // message is tied to the delay and not to the reply.
    app.step(3000);
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].data, core::ProgressBarEvents::MSG_ADDING_STORIES);
}

// Each case stores story P at timestamp 150 and then gets its reply. A stamp of 140 or 150 is not
// newer, even as the text "150", so X is dropped. A stamp that is missing, 0 or not a number does
// not block the reply, and X is merged behind P. At 200 the reply is newer, but its empty list
// leaves P where it was.
TEST_F(CacheDataServiceTest, TimestampDecidesWhetherAReplyIsStored) {
    struct Case {
        const char* name;
        Json reply;
        std::vector<std::string> storedAfter;
    };
    const std::vector<Case> cases = {
        {"older", {{"status", "ok"}, {"timestamp", 140}, {"stories", stories({"X"})}}, {"P1"}},
        {"same", {{"status", "ok"}, {"timestamp", "150"}, {"stories", stories({"X"})}}, {"P1"}},
        {"no timestamp", {{"status", "ok"}, {"stories", stories({"X"})}}, {"P1", "X1"}},
        {"timestamp 0", {{"status", "ok"}, {"timestamp", 0}, {"stories", stories({"X"})}}, {"P1", "X1"}},
        {"timestamp no number", {{"status", "ok"}, {"timestamp", "soon"}, {"stories", stories({"X"})}}, {"P1", "X1"}},
        {"newer but empty list", {{"status", "ok"}, {"timestamp", 200}, {"stories", Json::array()}}, {"P1"}},
    };
    // Request n is answered with case n, so the loop below must send exactly one request per case,
    // in table order.
    serve([&](const runtime::URLVariables&, int n, httplib::Response& res) {
        res.set_content(Json{{"response", cases.at(static_cast<std::size_t>(n)).reply}}.dump(), "application/json");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the cache between cases; otherwise an X merged by one case would still be stored
        // in the next.
        CacheDataService::classInit();
        ProbeCache cache;
        cache.addToDataCache({{"getstories.json", {{"status", "ok"}, {"timestamp", 150}, {"stories", stories({"P"})}}}});
        cache.get(Methods::GET_STORIES);
        ASSERT_TRUE(waitFor([&] { return !cache.results.empty(); }));
        auto stored = CacheDataService::getPreloadedData(Methods::GET_STORIES);
        // Holds for refused replies too: the caller is handed the stored entry, not the reply that
        // was dropped.
        EXPECT_EQ(cache.results[0], stored);
        EXPECT_EQ(slugsOf(*stored), c.storedAfter);
    }
}

TEST_F(CacheDataServiceTest, OtherKeysAreReplacedAndABrokenStoredFeedTakesANewOne) {
    ProbeCache cache;
    cache.addToDataCache({{"getcategories.json", {{"a", 1}}}, {"getstories.json", "garbled"}});
    // The categories entry is replaced whole, so "a" disappears. The stories entry held a plain
    // string, which has no list to merge into, so the new feed is taken as it is.
    cache.addToDataCache({{"getcategories.json", {{"b", 2}}}, {"getstories.json", {{"stories", stories({"N"})}}}});
    EXPECT_EQ(*CacheDataService::getPreloadedData(Methods::GET_CATEGORIES), (Json{{"b", 2}}));
    EXPECT_EQ(slugsOf(*CacheDataService::getPreloadedData(Methods::GET_STORIES)), std::vector<std::string>{"N1"});
}

// Two things would stop an ordinary call here: the preload is complete, and the reply's timestamp
// 10 is older than the stored 99. The update check is sent regardless, and its reply is stored
// regardless.
TEST_F(CacheDataServiceTest, UpdateCheckIsAlwaysSentAndStored) {
    replies = {{{"status", "ok"}, {"timestamp", 10}, {"storiesUpdated", "1"}}};
    serveReplies();
    ProbeCache cache;
    cache.addToDataCache({{"updatedsince.json", {{"status", "ok"}, {"timestamp", 99}}}});
    cache.setPreloadComplete(true);
    cache.checkUpdatedSince([&](const CacheDataService::DataPtr& r) { cache.results.push_back(r); });
    ASSERT_TRUE(waitFor([&] { return !cache.results.empty(); }));
    EXPECT_EQ(receivedAt(0).fields.get("timestamp"), "99");
    EXPECT_EQ((*CacheDataService::getPreloadedData(Methods::UPDATED_SINCE))["storiesUpdated"], "1");
}

TEST_F(CacheDataServiceTest, AfterThePreloadCachedDataIsServedAndOnboardingIsFetchedOncePerRun) {
    replies = {{{"status", "ok"}, {"timestamp", 5}, {"screens", 3}}};
    serveReplies();
    ProbeCache cache;
    cache.addToDataCache({{"getcategories.json", {{"status", "ok"}, {"timestamp", 7}}},
                          {"getonboardingconfig-alias-x.json", {{"status", "ok"}, {"timestamp", 4}}}});
    // From here on a cached entry is enough to answer a call, except for the onboarding config,
    // which is first fetched once more.
    cache.setPreloadComplete(true);

    cache.get(Methods::GET_CATEGORIES);
    ASSERT_EQ(cache.results.size(), 1u);  // at once, from the cache
    EXPECT_EQ(cache.results[0], CacheDataService::getPreloadedData(Methods::GET_CATEGORIES));

    cache.get(Methods::GET_ONBOARDING_CONFIG, true, "alias-x", CacheDataService::ALIAS_SUBTYPE);
    ASSERT_TRUE(waitFor([&] { return cache.results.size() == 2; }));
    auto sent = receivedAt(0).fields;
    // The stored entry has timestamp 4, but 0 is sent, so the request does not claim to hold a
    // copy already.
    EXPECT_EQ(sent.get("timestamp"), "0");
    EXPECT_EQ(sent.get("version"), "8");
    EXPECT_EQ(sent.get("alias"), "alias-x");
    // The flag is kept under the full cache key, alias included, so another alias would have its
    // own. It is what lets the next identical call be answered at once.
    EXPECT_TRUE(CacheDataService::upToDate("getonboardingconfig-alias-x.json"));
    EXPECT_EQ((*cache.results[1])["screens"], 3);

    cache.get(Methods::GET_ONBOARDING_CONFIG, true, "alias-x", CacheDataService::ALIAS_SUBTYPE);
    ASSERT_EQ(cache.results.size(), 3u);
    // One request in the whole test: neither the categories call nor the repeated onboarding call
    // reached the server.
    EXPECT_EQ(receivedCount(), 1);
}

TEST_F(CacheDataServiceTest, UpToDateFlagOfTheOperationServesFromTheCache) {
    serveReplies();
    ProbeCache cache;
    cache.addToDataCache({{"getappconfig.json", {{"status", "ok"}, {"timestamp", 7}}}});
    // The flag is set under the plain method name, without ".json", and works although the preload
    // was never marked complete.
    cache.setUpToDate(Methods::GET_APP_CONFIG, true);
    cache.get(Methods::GET_APP_CONFIG);
    ASSERT_EQ(cache.results.size(), 1u);
    // With the flag cleared the same call goes to the server again, carrying the stored timestamp
    // 7.
    cache.setUpToDate(Methods::GET_APP_CONFIG, false);
    cache.get(Methods::GET_APP_CONFIG);
    ASSERT_TRUE(waitFor([&] { return cache.results.size() == 2; }));
    auto sent = receivedAt(0).fields;
    EXPECT_EQ(sent.get("flush"), "1");
    EXPECT_EQ(sent.get("cbURL"), "1");
    EXPECT_EQ(sent.get("timestamp"), "7");
}

TEST_F(CacheDataServiceTest, OfflineServesWhatIsStoredAndFailsAtOnceOtherwise) {
    serveReplies();
    record({AppEvents::NETWORK_ERROR});
    // Set before the call, because an offline request fails inside get and never waits for the
    // loop.
    appState.offlineMode = true;
    ProbeCache cache;
    cache.get(Methods::GET_GENERIC_CONTENT, true, CacheDataService::HELP_FAQS_SLUG, CacheDataService::SLUG_SUBTYPE);
    ASSERT_EQ(cache.results.size(), 1u);
    // With nothing stored the caller still gets an answer, a null one, so it is not left waiting.
    EXPECT_EQ(cache.results[0], nullptr);
    EXPECT_EQ(busTypes(), std::vector<std::string>{AppEvents::NETWORK_ERROR});

    bus.clear();
    // The key has to match the one built from the method and HELP_FAQS_SLUG, or the lookup would
    // miss and fail as above.
    cache.addToDataCache({{"getgenericcontent-help-faqs.json", {{"status", "ok"}, {"title", "Help"}}}});
    cache.get(Methods::GET_GENERIC_CONTENT, true, CacheDataService::HELP_FAQS_SLUG, CacheDataService::SLUG_SUBTYPE);
    ASSERT_EQ(cache.results.size(), 2u);
    EXPECT_EQ((*cache.results[1])["title"], "Help");
    // A stored entry hides the failure completely: no NETWORK_ERROR goes out when there is
    // something to show.
    EXPECT_TRUE(bus.empty());
    EXPECT_EQ(http.requestCount(), 0);
}

TEST_F(CacheDataServiceTest, FailureAnswersWithTheLastGoodResult) {
    // A 503 has no envelope to read, so the answer can only come from the entry seeded below.
    serve([](const runtime::URLVariables&, int, httplib::Response& res) { res.status = 503; });
    ProbeCache cache;
    cache.addToDataCache({{"getcategories.json", {{"status", "ok"}, {"timestamp", 7}}}});
    cache.get(Methods::GET_CATEGORIES);
    ASSERT_TRUE(waitFor([&] { return !cache.results.empty(); }));
    EXPECT_EQ(cache.results[0], CacheDataService::getPreloadedData(Methods::GET_CATEGORIES));
}

// Turning the flag off skips storing as well as lookup. Timestamp 900 is newer than the stored 7
// and would otherwise have replaced the entry, yet the cache still shows 7 at the end.
TEST_F(CacheDataServiceTest, WithoutTheCacheFlagTheReplyComesAsItCame) {
    replies = {{{"status", "ok"}, {"timestamp", 900}, {"x", 1}}};
    serveReplies();
    ProbeCache cache;
    cache.addToDataCache({{"getcategories.json", {{"status", "ok"}, {"timestamp", 7}}}});
    cache.get(Methods::GET_CATEGORIES, false);
    ASSERT_TRUE(waitFor([&] { return !cache.results.empty(); }));
    EXPECT_EQ((*cache.results[0])["x"], 1);
    EXPECT_EQ((*CacheDataService::getPreloadedData(Methods::GET_CATEGORIES))["timestamp"], 7);
}

// Only the first instance after the class state was cleared retries.
TEST_F(CacheDataServiceTest, RequestIsSentAgainWhenTheNetworkComesBack) {
    std::atomic<bool> releaseFirst{false};
    serve([&](const runtime::URLVariables&, int n, httplib::Response& res) {
        // Holds back only request 0, so it is still pending when the network status changes. Later
        // requests are answered at once. The loop also ends when http.pause returns false.
        while (n == 0 && !releaseFirst && http.pause(5)) {
        }
        res.set_content(Json{{"response", {{"status", "ok"}, {"n", n}}}}.dump(), "application/json");
    });
    record({core::ModalEvents::CLOSE_MESSAGE_MODALS});
    // The order of these two declarations matters: the instance made first is the one that listens
    // for the network status.
    ProbeCache first;
    ProbeCache second;
    first.get(Methods::GET_CATEGORIES);
    ASSERT_TRUE(waitFor([&] { return receivedCount() == 1; }));

    // Going offline alone does nothing visible; the resend is triggered by the status turning
    // online.
    core::CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
    EXPECT_TRUE(bus.empty());
    core::CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_EQ(busTypes(), std::vector<std::string>{core::ModalEvents::CLOSE_MESSAGE_MODALS});
    ASSERT_TRUE(waitFor([&] { return !first.results.empty(); }));
    // The number 1 shows that the answer came from the resent request, not from the one still held
    // back.
    EXPECT_EQ((*first.results[0])["n"], 1);
    // Lets the first reply through late. The counts below show that it brings no second answer and
    // no third request.
    releaseFirst = true;
    settle();
    EXPECT_EQ(first.results.size(), 1u);
    EXPECT_EQ(receivedCount(), 2);

    // The second instance never registered: its pending request is not retried.
    bus.clear();
    // Sent without the cache flag. Its request is pending when the status event arrives, so a
    // registered instance would have closed the modals.
    second.get(Methods::GET_STORIES, false);
    core::CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_TRUE(bus.empty());
    // The request that was not retried still completes in the normal way.
    ASSERT_TRUE(waitFor([&] { return !second.results.empty(); }));
}

TEST_F(CacheDataServiceTest, ClassInitAndDestroyStatic) {
    ProbeCache cache;
    cache.addToDataCache({{"getstories.json", Json::object()}});
    cache.setPreloadComplete(true);
    cache.setUpToDate("x", true);
    // Leaves the class initialised but blank: entries, the preload flag and the up-to-date flags
    // are gone. destroyStatic goes one step further and marks the class as not initialised.
    CacheDataService::classInit();
    EXPECT_TRUE(CacheDataService::classInitialized());
    EXPECT_FALSE(CacheDataService::preloadComplete());
    EXPECT_FALSE(CacheDataService::upToDate("x"));
    EXPECT_EQ(CacheDataService::getPreloadedData(Methods::GET_STORIES), nullptr);
    CacheDataService::destroyStatic();
    EXPECT_FALSE(CacheDataService::classInitialized());
}

// A second call while the first waits replaces it: the first reply can
// neither answer the second callback nor land under the second key.
TEST_F(CacheDataServiceTest, ASecondRequestReplacesTheOneUnderWay) {
    std::atomic<bool> releaseSecond{false};
    serve([&](const runtime::URLVariables& fields, int, httplib::Response& res) {
        const std::string method = fields.get("method").value_or("");
        // Only the stories request is held. The categories request is free to answer first, which
        // is the order that could mix up the two calls.
        while (method == Methods::GET_STORIES && !releaseSecond && http.pause(5)) {
        }
        res.set_content(Json{{"response", {{"status", "ok"}, {"from", method}}}}.dump(), "application/json");
    });
    ProbeCache cache;
    cache.get(Methods::GET_CATEGORIES);
    cache.get(Methods::GET_STORIES);  // before the first reply can arrive
    settle();
    // The categories reply has had time to arrive, and nobody was called for it.
    EXPECT_TRUE(cache.results.empty());
    releaseSecond = true;
    ASSERT_TRUE(waitFor([&] { return !cache.results.empty(); }));
    // Gives a stray second answer the chance to show up before the count is checked.
    settle();
    ASSERT_EQ(cache.results.size(), 1u);
    EXPECT_EQ((*cache.results[0])["from"], "getstories");
    EXPECT_EQ((*CacheDataService::getPreloadedData(Methods::GET_STORIES))["from"], "getstories");
    EXPECT_EQ(CacheDataService::getPreloadedData(Methods::GET_CATEGORIES), nullptr);
}
