/*
 * Checks how extension contexts are created by ID, called, and heard through status events, with a
 * fake extension standing in for the native side. A FakeExtension has to exist before a context is
 * created under its ID, and hands back the contexts it made so that a test can act as the native
 * side or read the recorded calls. Status events come by two routes: emitted at once on the
 * calling thread, or posted from another thread and delivered by the application's next step.
 */
#include <gtest/gtest.h>

#include <thread>

#include "runtime/core/Application.h"
#include "support/LogCapture.h"
#include "runtime/ext/ExtensionContext.h"
#include "runtime/ext/ExtensionRegistry.h"
#include "support/FakeExtension.h"
#include "runtime/ext/StatusEvent.h"

using namespace runtime;
using testsupport::FakeExtension;
using testsupport::FakeExtensionContext;
using json = nlohmann::ordered_json;

namespace {

// Shares one application, whose step() delivers posted status events, and one list of received
// statuses. The main thread's id is taken when the fixture is built, on the thread that runs the
// test.
class ExtensionTest : public ::testing::Test {
protected:
    ExtensionTest() : app({}, std::make_unique<ManualClock>()) {}

    // Records the status events a context sends, with the thread they came on.
    void listen(ExtensionContext& c) {
        // The handler captures the fixture and writes to statuses without a lock, which holds only
        // as long as events come on the main thread; the check inside it guards that.
        c.addEventListener(StatusEvent::STATUS, Listener::lambda([this](Event& e) {
                               EXPECT_EQ(std::this_thread::get_id(), mainThread);
                               auto* s = e.as<StatusEvent>();
                               statuses.push_back(s->code() + "/" + s->level());
                           }));
    }

    Application app;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> statuses;
};

}  // namespace

TEST_F(ExtensionTest, AnIdWithoutADesktopImplementationGivesNoContext) {
    {
        testsupport::LogCapture log;
        EXPECT_EQ(ExtensionContext::createExtensionContext("com.example.Missing", ""), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("com.example.Missing"));
    }

    {
        FakeExtension fake("com.example.Present");
        auto a = ExtensionContext::createExtensionContext("com.example.Present", "player");
        auto b = ExtensionContext::createExtensionContext("com.example.Present");
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b) << "every creation makes its own context";
        EXPECT_EQ(a->extensionID(), "com.example.Present");
        EXPECT_EQ(a->contextType(), "player");
        EXPECT_EQ(b->contextType(), "");
        EXPECT_EQ(fake.contexts().size(), 2u);
        // context() gives the latest context made, here b.
        EXPECT_EQ(fake.context(), b);
        EXPECT_TRUE(ExtensionRegistry::getInstance().has("com.example.Present"));
    }
    // The registration ended with the fake's scope, so the ID is unknown again.
    EXPECT_FALSE(ExtensionRegistry::getInstance().has("com.example.Present"));
    EXPECT_EQ(ExtensionContext::createExtensionContext("com.example.Present"), nullptr);
}

TEST_F(ExtensionTest, AnImplementationThatCannotStartThrows) {
    FakeExtension fake("com.example.Broken");
    fake.failCreation("native library missing");
    // Caught by hand rather than with EXPECT_THROW, because the message has to come through
    // unchanged as well as the type.
    try {
        ExtensionContext::createExtensionContext("com.example.Broken");
        FAIL() << "created";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "native library missing");
    }
    EXPECT_TRUE(fake.contexts().empty());
}

TEST_F(ExtensionTest, CallsAreRecordedWithTheirArgumentsAndAnswered) {
    FakeExtension fake("com.example.Video");
    // Set before the context is created, since the callback prepares each new context. The
    // playVideo handler answers with its argument count, which lets the calls below show how
    // arguments were packed.
    fake.onCreate([](FakeExtensionContext& c) {
        c.setFunctions({"init", "playVideo"});
        c.setResult("init", "ready");
        c.setHandler("playVideo", [](const ExtensionArgs& args) { return json(args.size()); });
    });
    auto c = ExtensionContext::createExtensionContext("com.example.Video");
    EXPECT_EQ(c->call("init"), json("ready"));
    std::vector<std::string> which{"story", "/cache/stories", "https://cdn/", "v.mp4"};
    // The vector stays one argument, a nested array, so the count is 3 and not 6.
    EXPECT_EQ(c->call("playVideo", false, which, true), json(3));
    ExtensionArgs list{json("a"), json(1)};
    EXPECT_EQ(c->call("playVideo", list), json(2)) << "a ready-made list is the argument list, not one argument";
    EXPECT_THROW(c->call("rewind"), std::invalid_argument);

    auto& calls = fake.context()->calls();
    // Four calls were made, but the refused "rewind" leaves no record.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(fake.context()->callNames(), (std::vector<std::string>{"init", "playVideo", "playVideo"}));
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(json(calls[1].args).dump(), R"([false,["story","/cache/stories","https://cdn/","v.mp4"],true])");
    EXPECT_EQ(fake.context()->callsOf("playVideo").size(), 2u);

    c->dispose();
    EXPECT_TRUE(c->disposed());
    EXPECT_THROW(c->call("init"), std::logic_error);
}

TEST_F(ExtensionTest, StatusEventsArriveOnTheLoopThreadInOrder) {
    FakeExtension fake("com.example.Web");
    auto c = ExtensionContext::createExtensionContext("com.example.Web");
    listen(*c);
    fake.context()->emitStatus("STATUS", "started");
    EXPECT_EQ(statuses, (std::vector<std::string>{"STATUS/started"}));

    std::thread native([&] {
        for (int i = 0; i < 50; ++i) fake.context()->postStatusLater("LOGGING", "line " + std::to_string(i));
    });
    // Joining first means all 50 posts are queued before the check, so a count still at 1 proves
    // that they wait for the step and aren't merely slow.
    native.join();
    EXPECT_EQ(statuses.size(), 1u) << "nothing arrives between frames";
    app.step();
    ASSERT_EQ(statuses.size(), 51u);
    // Index 0 holds the "started" event sent directly, so line i sits at i + 1.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(statuses[static_cast<std::size_t>(i) + 1], "LOGGING/line " + std::to_string(i));

    // Reports still on their way when the context ends are dropped.
    fake.context()->postStatusLater("STATUS", "late");
    // Disposal comes after the post and before the step, so the queued report must be dropped on
    // delivery, not on posting.
    c->dispose();
    fake.context()->emitStatus("STATUS", "after dispose");
    auto alone = std::make_shared<FakeExtensionContext>();
    listen(*alone);
    alone->postStatusLater("STATUS", "after destruction");
    // Destroys the context while its report is queued. The step below must then neither reach the
    // freed object nor deliver the event, and the total stays at 51.
    alone.reset();
    app.step();
    EXPECT_EQ(statuses.size(), 51u);
}
