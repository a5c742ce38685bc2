/*
 * Checks the reports the tracker builds and hands to a fake sender, which keeps them as JSON text.
 * The tests cover the signature, the conditions under which nothing is handed over, and the state
 * kept between calls: sign-in, country, story view identifier and story placement. Nothing goes
 * over the network, so each result can be read as soon as the tracking call returns.
 */
#include "runtime/core/Capabilities.h"
#include <nlohmann/json.hpp>

#include "AnxTestSupport.h"
#include "core/anx/couchbase/CouchbaseRequestObject.h"

using namespace core;
using Json = nlohmann::ordered_json;

namespace {

class CouchbaseTest : public anxtest::AnxTest {
protected:
    CouchbaseTracker& tracker() { return CouchbaseTracker::getInstance(); }
    // Parsed as ordered JSON, so dump() gives the fields back in the order they were written. A
    // plain json object would sort them and hide a change of order.
    std::vector<Json> reports() {
        std::vector<Json> out;
        for (auto& text : sender.handed) out.push_back(Json::parse(text));
        return out;
    }
    // Names each report by its event label, or by its URL when it has none, as with the session
    // reports.
    static std::vector<std::string> labels(const std::vector<Json>& reports) {
        std::vector<std::string> out;
        for (auto& r : reports)
            out.push_back(r["data"].contains("eventLabel") ? r["data"]["eventLabel"].get<std::string>()
                                                           : r["url"].get<std::string>());
        return out;
    }
};

TEST_F(CouchbaseTest, AReportIsSignedOverTheSortedEscapedPairs) {
    tracker().trackAppSessionEvent("click", "Story selected", "a+b c");
    ASSERT_EQ(sender.handed.size(), 1u);
    auto report = reports().front();
    EXPECT_EQ(report["url"], "https://reports.example.com/couchbase/session/event/");
    EXPECT_EQ(report["method"], "POST");
    // The form carries the raw values, in the order they were set.
    EXPECT_EQ(report["data"].dump(),
              R"({"sessionId":"sess-1","platform":"google_play","eventAction":"click","eventLabel":"Story selected","storySlug":"a+b c"})");
    ASSERT_EQ(report["requestHeaders"].size(), 1u);
    EXPECT_EQ(report["requestHeaders"][0]["name"], "Authorization");
    EXPECT_EQ(report["requestHeaders"][0]["value"],
              "hmac KEY123:ZjBjNTFhMzA3MDI0NjVlZGIwZmEzOGY0NzhhZTRlODk5MDY4YTQxZmJhMmQ1OGQ1NjNkMWU5MDUyODcwN2FmZg==");

    // The same rules seen on the request itself, with a key set twice and one that begins with a
    // capital.
    CouchbaseRequestObject request(tracker());
    request.setRequestEndpoint("couchbase/session/event/");
    request.setParam("storySlug", "x");
    request.setParam("platform", "google_play");
    request.setParam("Zed", "1");
    request.setParam("storySlug", "a+b c");
    // Setting storySlug again replaces its value but keeps its first place.
    EXPECT_EQ(request.keys(), (std::vector<std::string>{"storySlug", "platform", "Zed"}));
    EXPECT_EQ(request.getParam("storySlug"), "a+b c");
    // Signing uses its own order and escaping, apart from the form. Keys are sorted by byte, so
    // Zed comes before platform, and "a+b c" becomes a%2Bb%20c. The path is signed without the
    // host.
    EXPECT_EQ(request.signedText(),
              "cbs-1\nPOST\n/couchbase/session/event/?Zed=1&platform=google_play&storySlug=a%2Bb%20c");
    EXPECT_EQ(request.signature().size(), 88u);
}

TEST_F(CouchbaseTest, NothingIsHandedOverWithoutWhatAReportNeeds) {
    // One thing a report cannot do without, and the function that takes it away. The lambdas
    // capture nothing, so they fit a plain function pointer.
    struct Case {
        const char* name;
        void (*spoil)(anxtest::PretendApp&);
    };
    const Case cases[] = {
        {"offline", [](anxtest::PretendApp& a) { a.network.isOnline = false; }},
        {"no reporting URL", [](anxtest::PretendApp& a) { a.catalogue.reporting = ""; }},
        {"no API key", [](anxtest::PretendApp& a) { a.user.apiKey = ""; }},
        {"no user name", [](anxtest::PretendApp& a) { a.user.name = ""; }},
        {"not signed in", [](anxtest::PretendApp& a) { a.user.signedIn = false; }},
        {"account not complete", [](anxtest::PretendApp& a) { a.user.complete = false; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's references and the installed fakes point into pretend, so it is restored
        // by assigning to it in place. Each case then spoils one thing only.
        anxtest::PretendApp saved = pretend;
        c.spoil(pretend);
        // One call for each kind of report, so a check missing from any of the three shows up.
        tracker().trackAppSessionEvent("action", "Book Open");
        tracker().trackLinearStoryEvent("read-to-me", "video_play", "s", 1);
        tracker().trackEndScreenEvent("click", "End Screen Interacted", "close", std::vector<std::string>{}, "");
        EXPECT_TRUE(sender.handed.empty());
        pretend = saved;
    }
    // With everything restored a report goes out, which shows that the silence above came from the
    // spoiled values. A count of one also shows that the refused reports were not kept for later.
    tracker().trackAppSessionEvent("action", "Book Open");
    ASSERT_EQ(sender.handed.size(), 1u);
    EXPECT_EQ(reports()[0]["requestHeaders"][0]["value"],
              "hmac KEY123:YTk3MmRiYTg2ZGZkNjI0ZGNkODMwZDQxNTY2NTA4MjM5YzZjZDU2OGIxY2VjMTIyYTBjYWFiMGE0NjYzZDNjMw==");
}

TEST_F(CouchbaseTest, SignInIsReportedOncePerSignInAndCountryReachesTheSession) {
    tracker().setCountry("usa");
    tracker().setCountry("");
    EXPECT_EQ(tracker().country(), "");
    tracker().setCountry("GB");
    // Four calls give five reports. The first sign-in sends a session report and then its event,
    // the repeat sends nothing, the sign-out sends its event, and the next sign-in sends both
    // again.
    tracker().trackAppSessionEvent("click", "User logged in");
    tracker().trackAppSessionEvent("click", "User logged in");
    tracker().trackAppSessionEvent("click", "User logged out of Pivvora");
    tracker().trackAppSessionEvent("click", "User logged in");
    auto all = reports();
    EXPECT_EQ(labels(all), (std::vector<std::string>{"https://reports.example.com/couchbase/session/create-update/",
                                                     "User logged in", "User logged out of Pivvora",
                                                     "https://reports.example.com/couchbase/session/create-update/",
                                                     "User logged in"}));
    // The country set last, GB, is the one in the session report.
    EXPECT_EQ(all[0]["data"].dump(),
              R"({"sessionId":"sess-1","platform":"google_play","device":")" + runtime::Capabilities::os() +
                  R"(","country":"GB","appVersion":"4.4","pveVersion":"4.04.00"})");
    EXPECT_TRUE(tracker().loggedIn());
}

TEST_F(CouchbaseTest, StoryViewReportsAndTheirIdentifier) {
    user.complete = false;
    // The account is not complete, so nothing is handed over, yet the start event still makes the
    // identifier that the later reports use.
    tracker().trackLinearStoryEvent("read-to-me", "video_start", "s", 1);
    const std::string id = tracker().storyViewIdentifier();
    // The identifier begins with 42 and the fixture's clock; the rest is not fixed, so only the
    // beginning is compared.
    EXPECT_EQ(id.rfind("42_1700000000000_", 0), 0u) << id;
    EXPECT_TRUE(sender.handed.empty());

    user.complete = true;
    // Not a start event, so it keeps the identifier. A version of -1 leaves the field out, while
    // the 0 in the next call is sent as "0".
    tracker().trackLinearStoryEvent("", "video_play", "s", -1);
    tracker().trackInteractiveStoryEvent("read-it-myself", "interactive_next-page", "t", 0,
                                         std::map<std::string, int>{{"fox", 2}, {"den", 1}});
    tracker().trackInteractiveStoryEvent("read-it-myself", "interactive_pause", "t", 2, std::nullopt);
    auto all = reports();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["url"], "https://reports.example.com/reporting/linear-story/event/");
    EXPECT_EQ(all[0]["data"].dump(),
              R"({"sessionId":"sess-1","platform":"google_play","eventType":"","stage":"video_play","storyViewIdentifier":")" +
                  id + R"(","storySlug":"s","mode":""})");
    EXPECT_EQ(all[1]["url"], "https://reports.example.com/reporting/interactive-story/event/");
    EXPECT_EQ(all[1]["data"]["version"], "0");
    // The word list travels as JSON text inside one field, with its keys in the map's sorted
    // order: den before fox.
    EXPECT_EQ(all[1]["data"]["wordList"], R"({"den":1,"fox":2})");
    EXPECT_FALSE(all[2]["data"].contains("wordList"));

    tracker().trackInteractiveStoryEvent("m", "interactive_start", "t", 1, std::nullopt);
    // The clock has not moved since the first identifier, so the time alone could not tell the two
    // apart.
    EXPECT_NE(tracker().storyViewIdentifier(), id);
}

TEST_F(CouchbaseTest, EndPageReportsAndSessionFields) {
    tracker().storyPlacement = "2 of 5";
    tracker().trackEndScreenEvent("click", "End Screen Interacted", "related story", std::vector<std::string>{"a", "b", "c"},
                                  "b");
    // An empty list and no list differ: the first sends recommendedStories as an empty field, the
    // second leaves it out. An empty slug is left out as well.
    tracker().trackEndScreenEvent("click", "End Screen Interacted", "close", std::vector<std::string>{}, "");
    tracker().trackEndScreenEvent("click", "End Screen Interacted", "close", std::nullopt, "");
    tracker().trackAppSessionEvent("click", "Story selected", "s", "3", "animals", "2 of 5");
    auto all = reports();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]["data"]["recommendedStories"], "a,b,c");
    EXPECT_EQ(all[0]["data"]["storySlug"], "b");
    EXPECT_EQ(all[1]["data"]["recommendedStories"], "");
    EXPECT_FALSE(all[1]["data"].contains("storySlug"));
    EXPECT_FALSE(all[2]["data"].contains("recommendedStories"));
    EXPECT_EQ(all[3]["data"]["categoryPageNumber"], "3");
    EXPECT_EQ(all[3]["data"]["storyPlacement"], "2 of 5");
    // Read last, because it is the session event just above that clears the value set at the top.
    EXPECT_EQ(tracker().storyPlacement, "") << "a session event clears the stored placement";
}

}  // namespace

namespace {

TEST_F(CouchbaseTest, TheReportingAddressIsJoinedWithOneSlashAndMustBeHttps) {
    // Reporting addresses with the full URL expected from each, or nullptr where nothing may be
    // handed over. A path such as /v2 is kept, and the scheme is compared without regard to case
    // but passed on as written. A scheme with no host behind it is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"https://reports.example.com", "https://reports.example.com/couchbase/session/event/"},
        {"https://reports.example.com/", "https://reports.example.com/couchbase/session/event/"},
        {"https://reports.example.com/v2", "https://reports.example.com/v2/couchbase/session/event/"},
        {"HTTPS://reports.example.com/", "HTTPS://reports.example.com/couchbase/session/event/"},
        {"http://reports.example.com/", nullptr},
        {"file:///tmp/reports/", nullptr},
        {"https://", nullptr},
    };
    for (const auto& [base, url] : cases) {
        // Emptied for each address, so the count of one below belongs to this address alone.
        sender.handed.clear();
        catalogue.reporting = base;
        tracker().trackAppSessionEvent("click", "Story selected", "owl");
        if (!url) {
            EXPECT_TRUE(sender.handed.empty()) << base;
            continue;
        }
        ASSERT_EQ(sender.handed.size(), 1u) << base;
        EXPECT_EQ(reports().front()["url"], url) << base;
    }
}

}  // namespace
