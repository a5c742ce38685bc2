/*
 * Checks the bridges between the app and its native extensions, using a fake extension that
 * records the calls it receives. Each bridge is a singleton that tries to create its extension
 * context once, so a test registers its fake or desktop implementation before the first
 * getInstance(), and loops over several cases open a new scope per case to get a new bridge. The
 * tests cover the calls and answers passed through, a missing or failing extension, status events,
 * and what may be logged or handed to the native side. The last ones run the desktop
 * implementations and the opening of web addresses.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ane/AndroidANE.h"
#include "ane/AppboyANE.h"
#include "ane/VideoANE.h"
#include "ane/WebViewANE.h"
#include "runtime/core/Application.h"
#include "runtime/ext/ExtensionRegistry.h"
#include "support/AttachedSince.h"
#include "support/FakeExtension.h"
#include "runtime/ext/KeepAwake.h"
#include "runtime/net/NavigateToURL.h"
#include "support/LogCapture.h"

using ane::AndroidANE;
using ane::AppboyANE;
using ane::VideoANE;
using ane::WebViewANE;
using runtime::ExtensionArgs;
using testsupport::FakeExtension;
using Json = nlohmann::ordered_json;

namespace {

// Each bridge a test opens goes with it.
class BridgeTest : public ::testing::Test {
protected:
    // Declared before the AttachedSince below and so destroyed after it: the bridges go while the
    // application still exists. The manual clock leaves time in the test's hands, and app.step()
    // runs the loop.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::AttachedSince made;
};

// One bridge seen from a test: how to make it, whether it is supported, one
// operation to run, and the native call that operation makes.
struct BridgeCase {
    const char* name;
    const char* extensionID;
    // A function rather than a value, so that getInstance() runs only when the test calls it,
    // after the test has decided whether the extension is present.
    std::function<bool()> supported;
    // Operations that return nothing are wrapped to answer nullopt, which lets one table hold them
    // all.
    std::function<std::optional<std::string>()> operation;
    const char* nativeName;
    // The arguments as the native side receives them, which can differ from those given to the
    // bridge.
    ExtensionArgs nativeArgs;
    // Logged when the extension is missing; empty: nothing.
    const char* missingLine;
};

const std::vector<BridgeCase>& bridgeCases() {
    // Built once and shared by two tests; no bridge is opened while building it, because the
    // lambdas only run later. A list of texts reaches the native side as a single array argument:
    // gotoPage gets the flag and one array. playVideo is given two arguments, but the native call
    // is expected to carry a third, false.
    static const std::vector<BridgeCase> cases = {
        {"WebViewANE", WebViewANE::EXTENSION_ID, [] { return WebViewANE::getInstance().isSupported(); },
         [] { return WebViewANE::getInstance().gotoWebPage(false, {"token-123", "https://a/p", "https://a/p"}); },
         "gotoPage", {false, Json{"token-123", "https://a/p", "https://a/p"}},
         "[ WebViewANE ] Failed to create extension context - ANE Not Available"},
        {"WebViewANE init", WebViewANE::EXTENSION_ID, [] { return WebViewANE::getInstance().isSupported(); },
         [] { return WebViewANE::getInstance().init(); }, "init", {}, ""},
        {"AppboyANE session", AppboyANE::EXTENSION_ID, [] { return AppboyANE::getInstance().isSupported(); },
         [] { return AppboyANE::getInstance().openAppboySession(); }, "openAppboySession", {nullptr},
         "[ AppboyANE ] not available on this platform: in-app messages stay off"},
        {"AppboyANE user", AppboyANE::EXTENSION_ID, [] { return AppboyANE::getInstance().isSupported(); },
         [] { return AppboyANE::getInstance().setUserID({"user_42"}); }, "setUserID", {Json{"user_42"}}, ""},
        {"AndroidANE keepAwake", AndroidANE::EXTENSION_ID, [] { return AndroidANE::getInstance().isSupported(); },
         [] { AndroidANE::getInstance().keepAwake(); return std::optional<std::string>(); }, "keepAwake", {}, ""},
        {"AndroidANE cancel", AndroidANE::EXTENSION_ID, [] { return AndroidANE::getInstance().isSupported(); },
         [] { AndroidANE::getInstance().cancelKeepAwake(); return std::optional<std::string>(); }, "cancelKeepAwake", {}, ""},
        {"AndroidANE request", AndroidANE::EXTENSION_ID, [] { return AndroidANE::getInstance().isSupported(); },
         [] { AndroidANE::getInstance().callServiceInBG(R"({"url":"https://r/x","headers":{"Authorization":"hmac k:s"}})"); return std::optional<std::string>(); },
         "callServiceInBG", {R"({"url":"https://r/x","headers":{"Authorization":"hmac k:s"}})"}, ""},
        {"AndroidANE trace", AndroidANE::EXTENSION_ID, [] { return AndroidANE::getInstance().isSupported(); },
         [] { AndroidANE::getInstance().ddmsTrace("line"); return std::optional<std::string>(); }, "ddmsTrace", {"line"}, ""},
        {"AndroidANE launch", AndroidANE::EXTENSION_ID, [] { return AndroidANE::getInstance().isSupported(); },
         [] { AndroidANE::getInstance().launchAppByID("com.other"); return std::optional<std::string>(); }, "launchAppByID",
         {"com.other"}, ""},
        {"VideoANE init", VideoANE::EXTENSION_ID, [] { return VideoANE::getInstance().isSupported(); },
         [] { return VideoANE::getInstance().init(); }, "init", {},
         "[ VideoANE ] Failed to create extension context - NO ERROR"},
        {"VideoANE play", VideoANE::EXTENSION_ID, [] { return VideoANE::getInstance().isSupported(); },
         [] { return VideoANE::getInstance().playVideo(true, {"The Fox", "/cache/stories", "https://cdn/v/", "fox.mp4"}); },
         "playVideo", {true, Json{"The Fox", "/cache/stories", "https://cdn/v/", "fox.mp4"}, false}, ""},
    };
    return cases;
}

TEST_F(BridgeTest, WithTheExtensionEachOperationMakesItsNativeCallAndAnswersItsText) {
    for (const auto& c : bridgeCases()) {
        // Ends the bridge of this case before the next begins. Without it the second WebViewANE
        // case would reuse the first one's bridge, which is tied to a fake that is already gone.
        testsupport::AttachedSince eachCase;
        FakeExtension fake(c.extensionID);
        // The answer is prepared in the creation hook, since the context does not exist until the
        // bridge is first asked for.
        fake.onCreate([&](testsupport::FakeExtensionContext& ctx) { ctx.setResult(c.nativeName, "done"); });
        ASSERT_TRUE(c.supported()) << c.name;
        auto result = c.operation();
        // One context for both the support check and the operation shows that the bridge keeps the
        // one it made.
        ASSERT_EQ(fake.contexts().size(), 1u) << c.name;
        auto& calls = fake.context()->calls();
        // Exactly one call means that asking for support makes no native call of its own. It is an
        // ASSERT because the next checks read calls[0].
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].name, c.nativeName) << c.name;
        EXPECT_EQ(calls[0].args, c.nativeArgs) << c.name;
        EXPECT_EQ(fake.context()->contextType(), "") << c.name;
        // The AndroidANE operations in the table answer nullopt by their wrapping, so their result
        // says nothing about the bridge.
        if (std::string(c.extensionID) != AndroidANE::EXTENSION_ID) EXPECT_EQ(result, "done") << c.name;
    }
}

TEST_F(BridgeTest, WithoutTheExtensionABridgeIsUnsupportedLogsOnceAndDoesNothing) {
    for (const auto& c : bridgeCases()) {
        testsupport::AttachedSince eachCase;
        // Has to start before supported(), as the first getInstance() is what logs the missing
        // extension.
        testsupport::LogCapture log;
        EXPECT_FALSE(c.supported()) << c.name;
        EXPECT_EQ(c.operation(), std::nullopt) << c.name;
        if (*c.missingLine) EXPECT_TRUE(log.contains(c.missingLine)) << c.name;
        // Emptied so that the check below sees only what the second request logs.
        log.clear();
        EXPECT_FALSE(c.supported()) << c.name << ": the second getInstance does not try again";
        // The WebViewANE and VideoANE lines for a missing extension both contain this word, so a
        // second attempt would show up here.
        EXPECT_FALSE(log.contains("extension")) << c.name;
    }
}

TEST_F(BridgeTest, TheContextIsTriedOnceEvenWhenTheExtensionAppearsLater) {
    // This first request uses up the single attempt, so the fake registered next comes too late.
    EXPECT_FALSE(VideoANE::getInstance().isSupported());
    FakeExtension fake(VideoANE::EXTENSION_ID);
    EXPECT_FALSE(VideoANE::getInstance().isSupported());
    // The fake was not even asked for a context: the stored outcome is reused, not a new attempt
    // that failed.
    EXPECT_TRUE(fake.contexts().empty());
    EXPECT_EQ(&VideoANE::getInstance(), &VideoANE::getInstance());
}

TEST_F(BridgeTest, ACreationFailureIsLoggedWithItsMessageExceptByTheAndroidHelper) {
    struct Case {
        const char* id;
        std::function<bool()> supported;
        // Whether the bridge reports the failure; AndroidANE is expected to stay silent.
        bool logged;
    };
    const Case cases[] = {
        {WebViewANE::EXTENSION_ID, [] { return WebViewANE::getInstance().isSupported(); }, true},
        {AppboyANE::EXTENSION_ID, [] { return AppboyANE::getInstance().isSupported(); }, true},
        {VideoANE::EXTENSION_ID, [] { return VideoANE::getInstance().isSupported(); }, true},
        {AndroidANE::EXTENSION_ID, [] { return AndroidANE::getInstance().isSupported(); }, false},
    };
    for (const auto& c : cases) {
        testsupport::AttachedSince eachCase;
        FakeExtension fake(c.id);
        fake.failCreation("no native library");
        testsupport::LogCapture log;
        EXPECT_FALSE(c.supported()) << c.id;
        // The text has the extension's own message directly after the colon. It differs from the
        // line for an absent extension, which has a dash and a fixed reason.
        EXPECT_EQ(log.contains("Failed to create extension context:no native library"), c.logged) << c.id;
        // Stronger than the check above: the bridge may not log the failure in any other words
        // either.
        if (!c.logged) EXPECT_TRUE(log.lines().empty()) << c.id;
    }
}

TEST_F(BridgeTest, StatusEventsAreResentByAllButTheAndroidHelper) {
    struct Case {
        const char* id;
        // The return type is written out in each lambda below, because a lambda without one
        // returns by value and would try to copy the singleton instead of referring to it.
        std::function<ane::ExtensionBridge&()> bridge;
        bool resent;
    };
    const Case cases[] = {
        {WebViewANE::EXTENSION_ID, []() -> ane::ExtensionBridge& { return WebViewANE::getInstance(); }, true},
        {AppboyANE::EXTENSION_ID, []() -> ane::ExtensionBridge& { return AppboyANE::getInstance(); }, true},
        {VideoANE::EXTENSION_ID, []() -> ane::ExtensionBridge& { return VideoANE::getInstance(); }, true},
        {AndroidANE::EXTENSION_ID, []() -> ane::ExtensionBridge& { return AndroidANE::getInstance(); }, false},
    };
    for (const auto& c : cases) {
        testsupport::AttachedSince eachCase;
        FakeExtension fake(c.id);
        // Fetching the bridge creates the context, which fake.context() needs further down.
        auto& bridge = c.bridge();
        std::vector<std::string> heard;
        bridge.addEventListener(runtime::StatusEvent::STATUS, runtime::Listener::lambda([&](runtime::Event& e) {
                                    auto* s = e.as<runtime::StatusEvent>();
                                    heard.push_back(s->code() + "/" + s->level());
                                }));
        // Two routes are tried: one status emitted directly and one posted for later, which needs
        // the app.step() below to be delivered before the check.
        fake.context()->emitStatus("STATUS", VideoANE::STATUS_SAVED);
        fake.context()->postStatusLater("LOGGING", "native line");
        app.step();
        const std::vector<std::string> expected =
            c.resent ? std::vector<std::string>{"STATUS/saved", "LOGGING/native line"} : std::vector<std::string>{};
        // Comparing the whole list checks the order, the code and level of each event, and that
        // none arrives twice. For AndroidANE the list has to stay empty.
        EXPECT_EQ(heard, expected) << c.id;
    }
}

TEST_F(BridgeTest, SecretsStayOutOfTheLog) {
    FakeExtension web(WebViewANE::EXTENSION_ID);
    FakeExtension android(AndroidANE::EXTENSION_ID);
    // Started after the fakes and before the calls, so it holds what the two bridges write while
    // they handle the token and the header.
    testsupport::LogCapture log;
    WebViewANE::getInstance().gotoWebPage(false, {"session-token-xyz", "https://a/account", "https://a/account"});
    AndroidANE::getInstance().callServiceInBG(R"({"url":"https://r/x","headers":{"Authorization":"hmac apikey:signature"}})");
    // These two lines show that both calls were logged; without them the two checks that follow
    // would also pass on an empty log.
    EXPECT_TRUE(log.contains("[ WebViewANE ] gotoWebPage  isDev == false"));
    EXPECT_TRUE(log.contains("[ AndroidANE ] callServiceInBG"));
    EXPECT_FALSE(log.contains("session-token-xyz"));
    EXPECT_FALSE(log.contains("apikey"));
}

TEST_F(BridgeTest, CredentialsGoOnlyToHttpsAddresses) {
    FakeExtension web(WebViewANE::EXTENSION_ID);
    FakeExtension android(AndroidANE::EXTENSION_ID);
    const std::string https = "https://a/account";
    struct Page {
        const char* name;
        // The token comes first, then two addresses, as gotoWebPage() takes them.
        std::vector<std::string> data;
        bool handed;
    };
    const Page pages[] = {
        {"https", {"tok", https, https}, true},
        {"https in capitals", {"tok", "HTTPS://a/account", "HTTPS://a/account"}, true},
        {"plain http", {"tok", "http://a/account", "http://a/account"}, false},
        {"script", {"tok", "javascript:alert(1)", "javascript:alert(1)"}, false},
        {"local file", {"tok", "file:///etc/passwd", "file:///etc/passwd"}, false},
        {"no host", {"tok", "https:///account", "https:///account"}, false},
        {"second address elsewhere", {"tok", https, "http://b/"}, false},
        {"no address", {"tok"}, false},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        // The bridge is not opened until the first gotoWebPage(), so on the first round there is
        // no context and the count starts at 0.
        const auto before = web.context() ? web.context()->callsOf("gotoPage").size() : 0;
        WebViewANE::getInstance().gotoWebPage(false, p.data);
        // One fake serves all the rows and keeps adding up its calls, so the difference is what
        // belongs to this row.
        EXPECT_EQ(web.context()->callsOf("gotoPage").size() - before, p.handed ? 1u : 0u);
    }
    struct Request {
        const char* name;
        const char* json;
        bool sent;
    };
    // The https rule depends on the Authorization header, whose name matches in small letters too.
    // A report without that header goes out over plain http, while one with it but no address is
    // refused.
    const Request requests[] = {
        {"authorised over https", R"({"url":"https://r/report","requestHeaders":[{"name":"Authorization","value":"hmac k:s"}]})", true},
        {"authorised over http", R"({"url":"http://r/report","requestHeaders":[{"name":"Authorization","value":"hmac k:s"}]})", false},
        {"authorised, header in small letters", R"({"url":"ftp://r/","requestHeaders":[{"name":"authorization","value":"x"}]})", false},
        {"authorised without an address", R"({"requestHeaders":[{"name":"Authorization","value":"x"}]})", false},
        {"plain report over http", R"({"url":"http://r/report","requestHeaders":[]})", true},
    };
    // Opens the bridge ahead of the loop, which reads android.context() without a null check.
    AndroidANE::getInstance();
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        const auto before = android.context()->callsOf("callServiceInBG").size();
        // The bridge tells its caller whether the request was passed on, and the next line checks
        // that against the calls the fake saw.
        EXPECT_EQ(AndroidANE::getInstance().callServiceInBG(r.json), r.sent);
        EXPECT_EQ(android.context()->callsOf("callServiceInBG").size() - before, r.sent ? 1u : 0u);
    }
}

TEST_F(BridgeTest, NativeFailuresAndNonTextResultsGiveNoText) {
    FakeExtension video(VideoANE::EXTENSION_ID);
    // The native call succeeds but answers with a number, and init() gives out text only.
    video.onCreate([](testsupport::FakeExtensionContext& ctx) { ctx.setResult("init", 7); });
    FakeExtension appboy(AppboyANE::EXTENSION_ID);
    // Limits the fake to this one function, so the setUserID call below meets a native side that
    // does not have it.
    appboy.onCreate([](testsupport::FakeExtensionContext& ctx) { ctx.setFunctions({"openAppboySession"}); });
    testsupport::LogCapture log;
    EXPECT_EQ(VideoANE::getInstance().init(), std::nullopt) << "a number is not a text result";
    // The call in the case table has four texts; with three the list is too short.
    EXPECT_EQ(VideoANE::getInstance().playVideo(false, {"only", "three", "texts"}), std::nullopt);
    EXPECT_TRUE(video.context()->callsOf("playVideo").empty()) << "a short list is refused before the native side";
    EXPECT_EQ(AppboyANE::getInstance().setUserID({"user_1"}), std::nullopt) << "a function the native side lacks";
    EXPECT_TRUE(log.contains("[ AppboyANE ] setUserID failed"));
}

TEST_F(BridgeTest, TheDesktopAndroidHelperKeepsTheScreenAwake) {
    // Registered before the first getInstance(), because the bridge tries for its context only
    // once.
    AndroidANE::registerDesktopImplementation();
    auto& android = AndroidANE::getInstance();
    ASSERT_TRUE(android.isSupported());
    android.keepAwake();
    EXPECT_TRUE(runtime::KeepAwake::keepsAwake());
    // A request in between must not end the keep-awake state; only cancelKeepAwake() does.
    android.callServiceInBG("{}");
    android.cancelKeepAwake();
    EXPECT_FALSE(runtime::KeepAwake::keepsAwake());
    // The registry is shared by the whole test program, and the tests for a missing extension rely
    // on nothing being registered.
    runtime::ExtensionRegistry::getInstance().unregisterExtension(AndroidANE::EXTENSION_ID);
}

// The desktop web view hands the page, and only the page, to the browser:
// the session never rides in an address that leaves the app.
TEST_F(BridgeTest, TheDesktopWebViewOpensThePageInTheBrowserWithoutTheSession) {
    WebViewANE::registerDesktopImplementation();
    std::vector<std::string> opened;
    // Stands in for the browser: it records each address and reports failure for those containing
    // "refuse", which is how the "failed" answer is provoked.
    runtime::NavigateToURL::setNavigator([&](const std::string& url) {
        opened.push_back(url);
        return url.find("refuse") == std::string::npos;
    });
    auto& web = WebViewANE::getInstance();
    ASSERT_TRUE(web.isSupported());
    EXPECT_EQ(web.init(), "ready");
    struct Case {
        const char* name;
        std::vector<std::string> data;
        // "opened" and "failed" come from the native side; nullopt means the bridge kept the page
        // back and the navigator was not called.
        std::optional<std::string> answer;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"an https page", {"sess-secret", "https://www.example/user/account", "https://www.example/user/account"}, "opened",
         {"https://www.example/user/account"}},
        {"the browser refuses", {"sess-secret", "https://refuse.example/", "https://refuse.example/"}, "failed",
         {"https://refuse.example/"}},
        {"plain http stays in", {"sess-secret", "http://www.example/", "http://www.example/"}, std::nullopt, {}},
        {"no page", {"sess-secret"}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The navigator writes into this same list, so it has to be emptied for each case.
        opened.clear();
        EXPECT_EQ(web.gotoWebPage(false, c.data), c.answer);
        EXPECT_EQ(opened, c.opened);
        // The exact comparison above already fixes the addresses; this states separately that the
        // session is in none of them.
        for (const auto& url : opened) EXPECT_EQ(url.find("sess-secret"), std::string::npos);
    }
    // The native side checks for itself too: a broken list opens nothing.
    auto context = web.getContext();
    opened.clear();
    // Calling the context directly goes around the checks in gotoWebPage(), so the refusal here
    // comes from the native side alone.
    EXPECT_EQ(context->call("gotoPage", ExtensionArgs{false, Json{"s", "file:///etc/passwd"}}), "refused");
    EXPECT_EQ(context->call("gotoPage", ExtensionArgs{false}), "refused");
    EXPECT_TRUE(opened.empty());
    // An unknown function name is an error for the caller, unlike bad page data, which gets the
    // answer "refused".
    EXPECT_THROW(context->call("closePage"), std::invalid_argument);
    // The navigator holds a reference to the local list, so it must be removed before this test
    // returns.
    runtime::NavigateToURL::setNavigator(nullptr);
    runtime::ExtensionRegistry::getInstance().unregisterExtension(WebViewANE::EXTENSION_ID);
}

// A headless app shows no browser: it logs the address it would open.
TEST(NavigateToURL, AHeadlessAppLogsTheAddressInsteadOfOpeningIt) {
    // Headless mode is set when the application is created, so this test builds its own instead of
    // using the BridgeTest fixture.
    runtime::AppOptions options;
    options.headless = true;
    runtime::Application app{options, std::make_unique<runtime::ManualClock>()};
    testsupport::LogCapture log;
    // Logging counts as success, so callers see the same result as when a page opens; an empty
    // address gives false.
    EXPECT_TRUE(runtime::NavigateToURL::open("https://www.example/dashboard"));
    EXPECT_TRUE(log.contains("[ NavigateToURL ] headless, not opening https://www.example/dashboard"));
    EXPECT_FALSE(runtime::NavigateToURL::open(""));
}

}  // namespace
