/*
 * Checks the requests for recommended stories and for content pages: what is sent, and which event
 * each reply turns into. A seeded app configuration points the service at a local TLS server,
 * whose handler notes the slug and the Authorization header and then chooses its reply by the
 * slug. The service answers through the core dispatcher, and the fixture's listeners copy those
 * events into bus, where the tests look for them. The configuration has to be in the data cache
 * before a recommendation is asked for.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/events/PivvoraServiceEvents.h"
#include "core/models/services/CacheDataService.h"
#include "support/DeviceFoldersUnder.h"
#include "support/FakeRoles.h"
#include "core/models/services/PivvoraService.h"
#include "core/models/services/ServiceFixture.h"
#include "core/utils/EncryptionUtils.h"
#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/utils/FileUtils.h"
#include "support/TempFolder.h"

using namespace servicetest;
using core::PivvoraService;
using core::PivvoraServiceEvents;

namespace {

// Drops each log message; SetUp installs it and TearDown puts the sink back to null.
void quiet(std::string_view) {}


// The catalogue's own requests: recommendations from the reporting server
// (over https: the request is signed), and content pages through the data cache.
class CatalogueRequestsTest : public ::testing::Test {
protected:
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::TempFolder root;
    // Optional so that SetUp can begin it once the temporary root exists and TearDown can end it
    // at a chosen point, after the service and the cache are gone.
    std::optional<testsupport::DeviceFoldersUnder> folders;
    testsupport::LocalHttpServer reporting{testsupport::LocalHttpServer::Tls::SelfSigned};
    testsupport::FakeAppState appState;
    testsupport::FakeUser user = [] {
        testsupport::FakeUser u;
        u.name = "Parent@Example.com";
        u.apiKey = "KEY";
        return u;
    }();
    // Holds the addresses of appState and user, so it is declared after them; tests change
    // appState later and the service sees the change.
    testsupport::TestRoot testRoot{{.app = &appState, .user = &user}};
    // Guards seen, which the handler fills on the server's thread and the tests read on their own.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> seen;  // query slug, Authorization
    std::vector<BusRecord> bus;

    void SetUp() override {
        runtime::setLogSink(&quiet);
        folders.emplace(root.path());
        core::CoreEventDispatcher::init();
        reporting.server().Get("/report/story/recommendations", [this](const httplib::Request& req, httplib::Response& res) {
            // The parameter arrives decoded: a request for slug=a%20b is noted as "a b".
            const std::string slug = req.get_param_value("slug");
            {
                std::lock_guard lock(mutex);
                seen.emplace_back(slug, req.get_header_value("Authorization"));
            }
            // The slug selects the shape of the reply: an object, HTML, a bare status 500, an
            // array with a number in it, a lone number or an empty array. Other slugs, such as
            // "ok" and "a b", get a plain list of strings.
            if (slug == "obj") res.set_content(R"({"a":1})", "application/json");
            else if (slug == "text") res.set_content("<html>", "text/html");
            else if (slug == "err") res.status = 500;
            else if (slug == "mixed") res.set_content(R"(["x",2])", "application/json");
            else if (slug == "number") res.set_content("7", "application/json");
            else if (slug == "empty") res.set_content("[]", "application/json");
            else res.set_content(R"(["x","y"])", "application/json");
        });
        reporting.start();
        // The certificate is self-signed, so it is handed to the client as its own authority. The
        // setting is static and would reach later tests if TearDown did not clear it.
        core::Settings::set(core::CoreService::CA_FILE_SETTING, reporting.certificateFile());
        // The last two names are the events of the content pages asked for below. A test for
        // another slug would hear nothing until its event name is added here.
        for (const char* name : {PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS, PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL,
                                 "getgenericcontenthelp-faqs", "getgenericcontentterms-of-use"})
            core::CoreEventDispatcher::addEventListener(name, runtime::Listener::function(this, name, [this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                bus.push_back({g.type(), g.data, g.refs});
            }));
        core::CacheDataService::classInit();
    }
    void TearDown() override {
        // The test root goes first, while the server, the data cache and the dispatcher it may
        // still use exist.
        testRoot.tearDown();
        reporting.stop();
        core::Settings::clear(core::CoreService::CA_FILE_SETTING);
        core::CacheDataService::destroyStatic();
        core::CoreEventDispatcher::destroy();
        folders.reset();
        runtime::setLogSink(nullptr);
    }

    // The app configuration in the cache names the reporting server.
    class Seeder : public core::CacheDataService {
    public:
        using CacheDataService::addToDataCache;
    };
    // With reportingOn false, Couchbase is 0 and a request for recommendations fails without
    // reaching the server. The cbs value given here is the first line of the signed text.
    void configure(bool reportingOn) {
        Seeder::addToDataCache({{"getappconfig.json",
                                 {{"status", "ok"}, {"Couchbase", reportingOn ? 1 : 0},
                                  {"reportingURL", reporting.url("/report/")}, {"cbs", "CBS"}}}});
    }
    // Satisfied by n or more events, so a test that allows exactly n checks the size again
    // afterwards.
    bool waitForBus(std::size_t n) {
        return testsupport::runUntil(app, [&] { return bus.size() >= n; });
    }
};

}  // namespace

TEST_F(CatalogueRequestsTest, RecommendationRepliesTable) {
    configure(true);
    struct Case {
        const char* slug;
        const char* event;
        Json response;  // of a success
    };
    // Only an array made up entirely of strings succeeds, and an empty one counts as such. One
    // number among the strings is enough to fail the whole reply, as are other JSON types, text
    // that is not JSON and an error status.
    const std::vector<Case> cases = {
        {"ok", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS, Json{"x", "y"}},
        {"empty", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS, Json::array()},
        {"obj", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL, nullptr},
        {"number", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL, nullptr},
        {"mixed", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL, nullptr},
        {"text", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL, nullptr},
        {"err", PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL, nullptr},
    };
    auto& service = PivvoraService::getInstance();
    for (const auto& c : cases) {
        bus.clear();
        service.getRecommendedStorySlugs(c.slug);
        ASSERT_TRUE(waitForBus(1)) << c.slug;
        ASSERT_EQ(bus.size(), 1u) << c.slug;
        EXPECT_EQ(bus[0].type, c.event) << c.slug;
        // The failing cases hold nullptr as a placeholder, so the response is compared for
        // successes alone.
        if (bus[0].type == PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS)
            EXPECT_EQ(bus[0].data["response"], c.response) << c.slug;
    }
}

// The signature covers the cbs, the method and the path with the escaped
// parameter, keyed with the lower-cased user name.
TEST_F(CatalogueRequestsTest, RecommendationsRequestIsSignedGet) {
    configure(true);
    auto& service = PivvoraService::getInstance();
    auto request = service.recommendationsRequest("a b");
    EXPECT_EQ(request.method, runtime::URLRequestMethod::GET);
    EXPECT_EQ(request.effectiveURL(), reporting.url("/report/story/recommendations?slug=a%20b"));
    // The signed text begins at the path and leaves out scheme and host. Its slug has to be
    // escaped just as in the URL, a%20b, or the two signatures would differ.
    const std::string expected =
        "hmac KEY:" + core::EncryptionUtils::base64_encode(core::EncryptionUtils::hash_hmac_sha256(
                          "CBS\nGET\n/report/story/recommendations?slug=a%20b", "parent@example.com"));
    ASSERT_EQ(request.requestHeaders.size(), 1u);
    EXPECT_EQ(request.requestHeaders[0].name, "Authorization");
    EXPECT_EQ(request.requestHeaders[0].value, expected);

    // Sends the same slug for real, to show that the header built above is the one the server
    // receives.
    service.getRecommendedStorySlugs("a b");
    ASSERT_TRUE(waitForBus(1));
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<std::string, std::string>{"a b", expected}));
}

TEST_F(CatalogueRequestsTest, RecommendationsFailWithoutReportingOrNetwork) {
    configure(false);
    auto& service = PivvoraService::getInstance();
    service.getRecommendedStorySlugs("ok");
    // Checked without running the loop: the failure event is sent before the call returns.
    EXPECT_EQ(bus.size(), 1u);
    // at() throws on an empty list, which matters because a failed EXPECT does not stop the test.
    EXPECT_EQ(bus.at(0).type, PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL);

    // The new service and the renewed cache start from a configuration with reporting on, so
    // offline mode is the one remaining cause of the second failure.
    PivvoraService::destroySingleton();
    core::CacheDataService::classInit();
    configure(true);
    appState.offlineMode = true;
    bus.clear();
    PivvoraService::getInstance().getRecommendedStorySlugs("ok");
    EXPECT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus.at(0).type, PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL);
    std::lock_guard lock(mutex);
    // Neither failure was an answer from the server; no request arrived there.
    EXPECT_TRUE(seen.empty());
}

// Offline, a cached page is handed over before the call returns and a
// missing one comes as an empty object; either way the event is named
// after the slug.
TEST_F(CatalogueRequestsTest, ContentPagesFromTheCache) {
    appState.offlineMode = true;
    // The cache key has a hyphen between getgenericcontent and the slug, while the event name
    // joins the two directly.
    Seeder::addToDataCache({{"getgenericcontent-help-faqs.json", {{"status", "ok"}, {"content", "Help!"}, {"url", "http://x"}}}});
    auto& service = PivvoraService::getInstance();
    EXPECT_EQ(service.getGenericData("help-faqs"), "getgenericcontenthelp-faqs");
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].type, "getgenericcontenthelp-faqs");
    EXPECT_EQ(bus[0].data["content"], "Help!");
    EXPECT_EQ(service.currentGenericData()["url"], "http://x");

    EXPECT_EQ(service.getGenericData("terms-of-use"), "getgenericcontentterms-of-use");
    ASSERT_EQ(bus.size(), 2u);
    EXPECT_EQ(bus[1].type, "getgenericcontentterms-of-use");
    EXPECT_EQ(bus[1].data, Json::object());
    // For a missing page the event carries an empty object, but the service's current data is
    // null; callers have to tell the two apart.
    EXPECT_TRUE(service.currentGenericData().is_null());

    // Without the cache flag the request is made (and fails offline); the
    // stored page still answers.
    EXPECT_EQ(service.getGenericData("help-faqs", false), "getgenericcontenthelp-faqs");
    ASSERT_EQ(bus.size(), 3u);
    EXPECT_EQ(bus[2].data["content"], "Help!");
}
