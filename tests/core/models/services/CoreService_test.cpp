/*
 * Checks how CoreService builds its requests, unwraps the reply envelope and reports failures on
 * the core bus. ProbeService sends a form whose "method" field the handlers read back, often as a
 * plain carrier of test data, and notes what its completion function gets: the envelope, or
 * nothing on failure. When the transport fails, NETWORK_ERROR comes first and the event named by
 * the caller second; a reply that arrives but cannot be used raises only the caller's event.
 * Timeouts are reached by stepping the loop clock. The last tests cover the story URL and the
 * signed header, which need no request.
 */
#include "core/anx/couchbase/CouchbaseTracker.h"
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/ServiceFixture.h"
#include "core/view/loaders/LoadErrorEvent.h"
#include "core/view/loaders/URLLoaderExt.h"
#include "runtime/net/IOErrorEvent.h"

using namespace servicetest;
using core::AppEvents;
using core::CoreService;
using core::ErrorStruct;
using core::URLLoaderExt;

namespace {

// A name of the tests' own, so a recorded event of this type can only come from what send passed
// to doLoad.
constexpr const char* kErrorEvent = "PROBE_ERROR";

// A client of the service that notes what its completion function got.
class ProbeService : public CoreService {
public:
    // One entry per call of the completion function; nullopt stands for the null pointer that
    // marks a failure.
    std::vector<std::optional<Json>> completions;
    // Optional and not owned. A test points it at a list it shares with the user object, to see
    // which of the two acted first.
    std::vector<std::string>* order = nullptr;

    using CoreService::_maxReplyBytes;
    using CoreService::hmacCanonicalText;
    using CoreService::setHmacReqHeaders;
    using CoreService::urlRequest;

    // The method text is free: the handlers use it as a case index or a country code. An empty
    // errorEvent means the caller wants no event of its own. The completion captures this, so the
    // service has to stay alive until the load ends or destroy is called.
    void send(const std::string& method, const std::string& errorEvent = kErrorEvent) {
        auto request = getURLRequest();
        // std::get throws if the request data holds something other than form variables, so this
        // also checks what getURLRequest prepares.
        std::get<runtime::URLVariables>(request.data).set("method", method);
        doLoad(request, [this](const Json* envelope) {
            // The envelope is copied, since the tests look at it long after the callback has
            // returned.
            completions.push_back(envelope ? std::optional<Json>(*envelope) : std::nullopt);
            if (order) order->push_back("complete");
        }, errorEvent);
    }
};

// Turns a bus record into one comparable string, such as "PROBE_ERROR:551, Bad slug". Both kinds
// of event keep their detail under the name "error" but with different types, so the event type is
// checked before the reference is read. A "?" marks a reference that is missing.
std::string describe(const BusRecord& r) {
    if (r.type == AppEvents::NETWORK_ERROR) {
        auto failure = r.refs.get<runtime::Event>("error");
        return r.type + ":" + (failure ? failure->type() : "?");
    }
    auto error = r.refs.get<ErrorStruct>("error");
    return r.type + ":" + (error ? error->toString() : "?");
}

class CoreServiceTest : public ServiceTest {
protected:
    std::vector<std::string> described() const {
        std::vector<std::string> out;
        for (const auto& r : bus) out.push_back(describe(r));
        return out;
    }
};

// One server reply and what the service must make of it. The body is sent as it stands, so it may
// be broken JSON.
struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    std::optional<std::string> envelopeStatus;  // what the completion sees; nullopt for nullptr
    std::vector<std::string> events;            // core-bus events in order, described
};

}  // namespace

// The reply envelope and the failure table: what the completion function gets
// and which core-bus events follow, for good, error and broken replies.
TEST_F(CoreServiceTest, EnvelopeAndFailureTable) {
    // 100 properly closed arrays: the JSON is valid, and only its depth goes beyond the limit of
    // 64.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // The status is matched in any case and handed on in lower case, so "OK" arrives as "ok". An
    // error code may be a number or numeric text: 410 and "551" both count, while "abc" and [5]
    // become 0. An error text that is not a string becomes empty. The body sent with HTTP 500 is a
    // good envelope, yet it is ignored because the status already makes the load fail.
    const std::vector<ReplyCase> cases = {
        {"ok in any case", 200, R"({"response":{"status":"OK","x":1}})", "ok", {}},
        {"error with numeric text code", 200, R"({"response":{"status":"error","error":"Bad slug","code":"551"}})",
         std::nullopt, {"PROBE_ERROR:551, Bad slug"}},
        {"error with number code", 200, R"({"response":{"status":"Error","error":"Gone","code":410}})", std::nullopt,
         {"PROBE_ERROR:410, Gone"}},
        {"code not numeric", 200, R"({"response":{"status":"error","error":"x","code":"abc"}})", std::nullopt,
         {"PROBE_ERROR:0, x"}},
        {"error without text or code", 200, R"({"response":{"status":"error","error":null}})", std::nullopt,
         {"PROBE_ERROR:0, "}},
        {"error and code of wrong types", 200, R"({"response":{"status":"error","error":{"a":1},"code":[5]}})",
         std::nullopt, {"PROBE_ERROR:0, "}},
        {"not JSON", 200, "<html>busy</html>", std::nullopt, {"PROBE_ERROR:0, Reply is not JSON"}},
        {"truncated", 200, R"({"response":{"status":"ok","stories":[1,2)", std::nullopt,
         {"PROBE_ERROR:0, Reply is not JSON"}},
        {"no response", 200, R"({"result":{"status":"ok"}})", std::nullopt,
         {"PROBE_ERROR:0, Reply has no response envelope"}},
        {"response not an object", 200, R"({"response":"ok"})", std::nullopt,
         {"PROBE_ERROR:0, Reply has no response envelope"}},
        {"JSON but no object", 200, R"([1,2,3])", std::nullopt, {"PROBE_ERROR:0, Reply has no response envelope"}},
        {"other status", 200, R"({"response":{"status":"maybe"}})", std::nullopt,
         {"PROBE_ERROR:0, Reply status is neither ok nor error"}},
        {"status missing", 200, R"({"response":{"code":1}})", std::nullopt,
         {"PROBE_ERROR:0, Reply status is neither ok nor error"}},
        {"status of wrong type", 200, R"({"response":{"status":1}})", std::nullopt,
         {"PROBE_ERROR:0, Reply status is neither ok nor error"}},
        {"nested too deep", 200, R"({"response":{"status":"ok","x":)" + deep + "}}", std::nullopt,
         {"PROBE_ERROR:0, Reply nests deeper than 64 levels"}},
        {"too large", 200, R"({"response":{"status":"ok","x":")" + std::string(4096, 'a') + R"("}})", std::nullopt,
         {"PROBE_ERROR:0, Reply is larger than 1024 bytes"}},
        {"HTTP error status", 500, R"({"response":{"status":"ok"}})", std::nullopt,
         {"NETWORK_ERROR:ioError", "PROBE_ERROR:0, "}},
    };
    serve([&](const runtime::URLVariables& fields, int, httplib::Response& res) {
        // The method field carries the index of the case, so the handler picks its row without
        // counting requests.
        const ReplyCase& c = cases.at(std::stoul(fields.get("method").value_or("0")));
        res.status = c.status;
        res.set_content(c.body, "application/json");
    });
    record({AppEvents::NETWORK_ERROR, kErrorEvent});

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ReplyCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // The recording goes on across cases, so events of the case before must be dropped to
        // compare exact lists.
        bus.clear();
        ProbeService service;
        // Lowered so that a body of about 4 KB is already too large. The other bodies, the deeply
        // nested one included, stay below 1024 bytes and reach their own checks.
        service._maxReplyBytes = 1024;
        service.send(std::to_string(i));
        ASSERT_TRUE(waitFor([&] { return !service.completions.empty(); }));
        // Success or failure, the completion function runs exactly once.
        ASSERT_EQ(service.completions.size(), 1u);
        if (c.envelopeStatus) {
            ASSERT_TRUE(service.completions[0].has_value());
            EXPECT_EQ((*service.completions[0])["status"], *c.envelopeStatus);
        } else {
            EXPECT_FALSE(service.completions[0].has_value());
        }
        EXPECT_EQ(described(), c.events);
    }
}

TEST_F(CoreServiceTest, RequestIsAFormPostToTheServicePath) {
    serve([](const runtime::URLVariables&, int, httplib::Response& res) {
        res.set_content(R"({"response":{"status":"ok"}})", "application/json");
    });
    ProbeService service;
    service.send("getappconfig");
    ASSERT_TRUE(waitFor([&] { return !service.completions.empty(); }));
    ASSERT_EQ(receivedCount(), 1);
    auto r = receivedAt(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/ws/v5");
    EXPECT_EQ(r.fields.get("method"), "getappconfig");
    EXPECT_EQ(r.fields.get("format"), "json");
    EXPECT_EQ(r.fields.get("flush"), "1");
    // baseURL has no scheme. getBaseURL puts http in front, or https when called with true, and
    // leaves the rest unchanged.
    EXPECT_EQ(CoreService::baseURL(), "127.0.0.1:" + std::to_string(http.port()) + "/ws/v5");
    EXPECT_EQ(CoreService::getBaseURL(), "http://" + CoreService::baseURL());
    EXPECT_EQ(CoreService::getBaseURL(true), "https://" + CoreService::baseURL());
}

TEST_F(CoreServiceTest, HostIsASettingWithTheCompiledInDefault) {
    // While the setting is there it decides the host; only without it does DEFAULT_HOST show. No
    // request is sent here.
    core::Settings::clear(CoreService::HOST_SETTING);
    EXPECT_EQ(CoreService::getBaseURL(true), std::string("https://") + CoreService::DEFAULT_HOST + "/ws/v5");
}

TEST_F(CoreServiceTest, CountryIsSetAfterTheCompletionAndOnlyWhenGiven) {
    // Echoes the method field as the country, so send("US") brings back an envelope with country
    // US and send("") one with an empty country.
    serve([](const runtime::URLVariables& fields, int, httplib::Response& res) {
        res.set_content(R"({"response":{"status":"ok","country":")" + fields.get("method").value_or("") + R"("}})",
                        "application/json");
    });
    std::vector<std::string> order;
    // The user object and the service write into the same list, which makes their relative order
    // visible.
    user.order = &order;
    ProbeService service;
    service.order = &order;
    service.send("");
    ASSERT_TRUE(waitFor([&] { return service.completions.size() == 1; }));
    service.send("US");
    ASSERT_TRUE(waitFor([&] { return service.completions.size() == 2; }));
    // The first reply adds just "complete", as an empty country is not passed on. The second adds
    // "complete" and then the country, so a completion function runs before the user's country
    // changes.
    EXPECT_EQ(order, (std::vector<std::string>{"complete", "complete", "userCountry:US"}));
    // The same country also reaches the tracker, which is a separate shared object.
    EXPECT_EQ(core::CouchbaseTracker::getInstance().country(), "US");
}

TEST_F(CoreServiceTest, ConnectionFailureSendsNetworkErrorThenTheCallersEvent) {
    http.stop();  // nothing listens on the port any more
    record({AppEvents::NETWORK_ERROR, kErrorEvent});
    ProbeService service;
    service.send("getstories");
    ASSERT_TRUE(waitFor([&] { return !service.completions.empty(); }));
    EXPECT_FALSE(service.completions[0].has_value());
    ASSERT_EQ(busTypes(), (std::vector<std::string>{AppEvents::NETWORK_ERROR, kErrorEvent}));
    auto failure = bus[0].refs.get<runtime::Event>("error");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->as<runtime::IOErrorEvent>(), nullptr);
    // The caller's event carries a default ErrorStruct. The cause of a transport failure is found
    // only in the NETWORK_ERROR event before it.
    EXPECT_EQ(*bus[1].refs.get<ErrorStruct>("error"), ErrorStruct());
}

TEST_F(CoreServiceTest, NoErrorEventWhenTheCallerNamesNone) {
    serve([](const runtime::URLVariables&, int, httplib::Response& res) {
        res.set_content(R"({"response":{"status":"error","error":"no"}})", "application/json");
    });
    record({AppEvents::NETWORK_ERROR, kErrorEvent});
    ProbeService service;
    // With an empty event name the completion call is the only sign of the failure. NETWORK_ERROR
    // stays out as well, because the HTTP exchange itself succeeded.
    service.send("getstories", "");
    ASSERT_TRUE(waitFor([&] { return !service.completions.empty(); }));
    EXPECT_TRUE(bus.empty());
}

TEST_F(CoreServiceTest, OfflineFailsBeforeDoLoadReturnsWithoutTheIndicator) {
    appState.offlineMode = true;
    // SHOW_LOADER is recorded as well, so the exact comparison below also proves that the loading
    // indicator was not asked for.
    record({AppEvents::NETWORK_ERROR, kErrorEvent, core::ModalEvents::SHOW_LOADER});
    ProbeService service;
    service.send("getstories");
    // Callers of doLoad must be ready for this: offline, the completion function has already run
    // when the call returns.
    ASSERT_EQ(service.completions.size(), 1u);  // inside send()
    EXPECT_FALSE(service.completions[0].has_value());
    ASSERT_EQ(busTypes(), (std::vector<std::string>{AppEvents::NETWORK_ERROR, kErrorEvent}));
    auto failure = bus[0].refs.get<runtime::Event>("error");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->type(), URLLoaderExt::OFFLINE);
    EXPECT_EQ(http.requestCount(), 0);
}

TEST_F(CoreServiceTest, TimeOutAfterNineSecondsOnTheLoopClockIgnoresTheLateReply) {
    std::atomic<bool> release{false};
    serve([&](const runtime::URLVariables&, int, httplib::Response& res) {
        while (!release && http.pause(5)) {
        }
        res.set_content(R"({"response":{"status":"ok"}})", "application/json");
    });
    record({AppEvents::NETWORK_ERROR, kErrorEvent});
    ProbeService service;
    service.send("getstories");
    // Waits until the request has reached the server, so that the clock is stepped while the load
    // is under way.
    ASSERT_TRUE(waitFor([&] { return http.requestCount() == 1; }));
    // One millisecond short of the limit: 8999 leaves the load running, and the single step that
    // follows makes 9000 and ends it.
    app.step(8999);
    EXPECT_TRUE(service.completions.empty());
    app.step(1);
    ASSERT_EQ(service.completions.size(), 1u);
    EXPECT_FALSE(service.completions[0].has_value());
    ASSERT_EQ(busTypes(), (std::vector<std::string>{AppEvents::NETWORK_ERROR, kErrorEvent}));
    auto failure = bus[0].refs.get<runtime::Event>("error");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->type(), URLLoaderExt::LOAD_TIMEOUT);
    EXPECT_EQ(URLLoaderExt::errorText(*failure), "Load took longer than allowed time of 9 seconds.");
    // Releases the reply after the timeout has been reported. The unchanged counts show that a
    // finished load takes no further notice of it.
    release = true;
    settle();
    EXPECT_EQ(service.completions.size(), 1u);
    EXPECT_EQ(bus.size(), 2u);
}

TEST_F(CoreServiceTest, DestroyEndsLoadsUnderWay) {
    std::atomic<bool> release{false};
    serve([&](const runtime::URLVariables&, int, httplib::Response& res) {
        while (!release && http.pause(5)) {
        }
        res.set_content(R"({"response":{"status":"ok"}})", "application/json");
    });
    record({AppEvents::NETWORK_ERROR, kErrorEvent});
    // Held by pointer and destroyed by an explicit call, so the object can still be inspected
    // after destroy.
    auto service = std::make_unique<ProbeService>();
    service->send("getstories");
    ASSERT_TRUE(waitFor([&] { return http.requestCount() == 1; }));
    service->destroy();
    EXPECT_FALSE(service->urlRequest.has_value());
    release = true;
    // 10000 ms is past the 9 second limit, so a timeout left running would show up here, just as
    // the released reply would.
    app.step(10000);
    settle();
    EXPECT_TRUE(service->completions.empty());
    EXPECT_TRUE(bus.empty());
}

// Story descriptions are a GET of "getStory" with the fields in the query.
TEST_F(CoreServiceTest, StoryManifestURLEncodesTheSlug) {
    // Space, "&" and "?" become %20, %26 and %3F. Left as it is, the "&" would end the slug and
    // start a new field. The scheme is https although the host is the test server.
    EXPECT_EQ(CoreService::getStoryManifestURL("the owl & the cat?"),
              "https://" + CoreService::baseURL() +
                  "?method=getStory&format=json&slug=the%20owl%20%26%20the%20cat%3F&app_id=3&pveVersion=4.04.00");
}

// The signed-request header on a known vector.
TEST_F(CoreServiceTest, HmacHeaderOfAKnownVector) {
    user.name = "Parent@Example.com";
    catalogue.cbsText = "cbs-7f3a";
    ProbeService service;
    service.urlRequest = runtime::URLRequest("https://reports.example.com/story/recommendations");
    // An earlier header that must not survive: after the call only Authorization is left, because
    // the header list is replaced, not extended.
    service.urlRequest->requestHeaders.push_back({"X-Old", "1"});

    // The key name appears in clear before the colon, and the signature follows it. The second
    // argument names the fields that take part, and the third supplies their values.
    service.setHmacReqHeaders("key-1", {"slug"}, Json{{"slug", "my story"}});
    ASSERT_EQ(service.urlRequest->requestHeaders.size(), 1u);
    EXPECT_EQ(service.urlRequest->requestHeaders[0].name, "Authorization");
    EXPECT_EQ(service.urlRequest->requestHeaders[0].value,
              "hmac key-1:NzZiOWFjYjA0ZWVlNzFmMjZiMjhjZTcwYWE2NmQwMzc2YjRiNzI5MmY3NjFiMzFjMTE2MzExMGZiMGM5ODQ2Zg==");

    // Signing again without fields replaces the header from the first call and gives a different
    // signature.
    service.setHmacReqHeaders("key-1", {}, Json::object());
    EXPECT_EQ(service.urlRequest->requestHeaders.at(0).value,
              "hmac key-1:ZjU5ZjMzYjk2NTQwODQyNjMwZjU3OTczYzRkZGU1ODExZDAzMDcxYmY1Mjk5ODc4MzMxMDZmYjdhYWE4YjkzOA==");

    // Without a user name no header is made, and the one from the previous call is removed too, so
    // no outdated signature stays on the request.
    user.name = "";
    service.setHmacReqHeaders("key-1", {"slug"}, Json{{"slug", "x"}});
    EXPECT_TRUE(service.urlRequest->requestHeaders.empty());
}

TEST_F(CoreServiceTest, HmacCanonicalTextSortsEscapedPairs) {
    // The text to sign has three lines: the key, the verb, and the path with its query. Scheme and
    // host are left out. Names and values are escaped and the pairs sorted, so z, a+, m come out
    // as a%2B, m, z. The number 7 is written as text, and m, which has no value, still appears as
    // "m=".
    runtime::URLRequest request("https://host.example/a/b");
    EXPECT_EQ(ProbeService::hmacCanonicalText("c", request, {"z", "a+", "m"}, Json{{"z", "1 2"}, {"a+", 7}}),
              "c\nGET\n/a/b?a%2B=7&m=&z=1%202");
}
