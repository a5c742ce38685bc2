/*
 * Drives the loader's loadExt against a local HTTP server and checks how it reports an end and how
 * overlapping loads share one busy indicator. The fixture holds the replies back, so a test can
 * look at the show and hide events while loads are still under way, then let a reply go and wait
 * for the callback. The indicator count is static and so shared between loaders. Timeouts are
 * reached by stepping the app's clock, not by waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/models/services/ServiceFixture.h"
#include "core/view/loaders/URLLoaderExt.h"
#include "runtime/fs/File.h"
#include "support/TempFolder.h"

using namespace servicetest;
using core::ModalEvents;
using core::URLLoaderExt;

namespace {

// Two paths whose replies wait until the test lets them go.
class URLLoaderExtTest : public ServiceTest {
protected:
    // Atomic because the test body sets the flags while the server's handlers poll them on other
    // threads.
    std::atomic<bool> releaseA{false};
    std::atomic<bool> releaseB{false};

    void SetUp() override {
        ServiceTest::SetUp();
        auto held = [this](std::atomic<bool>& release) {
            return [this, &release](const httplib::Request&, httplib::Response& res) {
                // Two ways out: the test sets the flag, or pause returns false. Until then the
                // request stays open and its load unfinished.
                while (!release && http.pause(5)) {
                }
                res.set_content("done", "text/plain");
            };
        };
        http.server().Get("/a", held(releaseA));
        http.server().Get("/b", held(releaseB));
        http.start();
        record({ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER});
    }

    struct Load {
        std::shared_ptr<URLLoaderExt> loader = std::make_shared<URLLoaderExt>();
        // One entry per callback, in order, so a load that ended twice would show two entries.
        std::vector<std::string> ends;
    };
    std::unique_ptr<Load> start(const std::string& url, double timeout = URLLoaderExt::DEFAULT_TIMEOUT,
                                bool showLoader = true, const std::string& message = "") {
        auto load = std::make_unique<Load>();
        runtime::URLRequest request(url);
        request.caFile = http.certificateFile();
        // The callbacks keep this raw pointer, so the Load lives on the heap: its address stays
        // the same when the unique_ptr is handed to the test.
        auto* l = load.get();
        load->loader->loadExt(
            request, [l](runtime::Event&) { l->ends.push_back("complete:" + l->loader->data()); },
            [l](runtime::Event& e) { l->ends.push_back("fail:" + e.type()); }, timeout, showLoader, message);
        return load;
    }
};

}  // namespace

TEST_F(URLLoaderExtTest, OverlappingLoadsShareOneIndicator) {
    auto a = start(http.url("/a"));
    auto b = start(http.url("/b"));
    EXPECT_EQ(busTypes(), std::vector<std::string>{ModalEvents::SHOW_LOADER});
    // The count is of loads beyond the first: two under way give 1, not 2.
    EXPECT_EQ(URLLoaderExt::indicatorCount(), 1);

    releaseA = true;
    ASSERT_TRUE(waitFor([&] { return !a->ends.empty(); }));
    EXPECT_EQ(a->ends, std::vector<std::string>{"complete:done"});
    // The first end only takes the count from 1 to 0. The load that ends with the count at 0 sends
    // the hide event.
    EXPECT_EQ(URLLoaderExt::indicatorCount(), 0);
    EXPECT_EQ(busTypes(), std::vector<std::string>{ModalEvents::SHOW_LOADER});

    releaseB = true;
    ASSERT_TRUE(waitFor([&] { return !b->ends.empty(); }));
    EXPECT_EQ(busTypes(), (std::vector<std::string>{ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER}));
    EXPECT_FALSE(screen.loader);
}

TEST_F(URLLoaderExtTest, HideLoaderFromElsewhereResetsTheCount) {
    auto a = start(http.url("/a"));
    auto b = start(http.url("/b"));
    ASSERT_EQ(URLLoaderExt::indicatorCount(), 1);
    core::CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
    EXPECT_EQ(URLLoaderExt::indicatorCount(), 0);
    bus.clear();
    releaseA = true;
    ASSERT_TRUE(waitFor([&] { return !a->ends.empty(); }));
    // With the count already back at 0, the first load to end sends a hide event, although the
    // other is still held.
    EXPECT_EQ(busTypes(), std::vector<std::string>{ModalEvents::HIDE_LOADER});
    releaseB = true;
    ASSERT_TRUE(waitFor([&] { return !b->ends.empty(); }));
}

TEST_F(URLLoaderExtTest, MessageGoesWithTheIndicatorWhenNotBlank) {
    auto a = start(http.url("/a"), 9, true, "Loading stories");
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].data, (Json{{"message", "Loading stories"}}));
    a->loader->destroy();
    // Back to a hidden indicator and an empty bus, so that the next show event is the only entry.
    screen.loader = false;
    bus.clear();
    auto b = start(http.url("/b"), 9, true, "  \t");
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].data, Json::object());
    releaseA = releaseB = true;
}

TEST_F(URLLoaderExtTest, LoadWithoutIndicatorLeavesItAlone) {
    releaseA = true;
    auto a = start(http.url("/a"), 0, false);
    ASSERT_TRUE(waitFor([&] { return !a->ends.empty(); }));
    EXPECT_TRUE(bus.empty());
}

TEST_F(URLLoaderExtTest, TimeOutReleasesTheIndicatorAndFailsOnce) {
    auto a = start(http.url("/a"), 0.5);
    // The limit is in seconds and the step in milliseconds: 0.5 is 500, so 499 must not end the
    // load and one more must.
    app.step(499);
    EXPECT_TRUE(a->ends.empty());
    app.step(1);
    EXPECT_EQ(a->ends, std::vector<std::string>{std::string("fail:") + URLLoaderExt::LOAD_TIMEOUT});
    EXPECT_EQ(busTypes(), (std::vector<std::string>{ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER}));
    releaseA = true;
    // The late reply now has its chance to arrive; it must add neither a second end nor another
    // event.
    settle();
    EXPECT_EQ(a->ends.size(), 1u);
    EXPECT_EQ(bus.size(), 2u);
}

TEST_F(URLLoaderExtTest, TimeOutTextWritesFractionsOnlyWhenThereAreAny) {
    std::string text;
    auto loader = std::make_shared<URLLoaderExt>();
    loader->loadExt(runtime::URLRequest(http.url("/a")), nullptr,
                    [&](runtime::Event& e) { text = URLLoaderExt::errorText(e); }, 2.5, false);
    app.step(2500);
    EXPECT_EQ(text, "Load took longer than allowed time of 2.5 seconds.");
    releaseA = true;
}

// Offline, network URLs fail inside loadExt; the indicator is not shown, but
// the release still runs, as for any other load that ends.
TEST_F(URLLoaderExtTest, OfflineShortCutForNetworkURLsOnly) {
    appState.offlineMode = true;
    auto a = start(http.url("/a"));
    // Checked without a wait: the failure callback has already run when loadExt returns.
    EXPECT_EQ(a->ends, std::vector<std::string>{std::string("fail:") + URLLoaderExt::OFFLINE});
    EXPECT_EQ(busTypes(), std::vector<std::string>{ModalEvents::HIDE_LOADER});
    EXPECT_EQ(http.requestCount(), 0);

    testsupport::TempFolder folder;
    { std::ofstream(folder / "local.txt") << "local bytes"; }
    bus.clear();
    // Still offline, yet a file URL loads. With the indicator off, this load takes no part in the
    // count.
    auto local = start(runtime::File(folder / "local.txt").url(), 9, false);
    ASSERT_TRUE(waitFor([&] { return !local->ends.empty(); }));
    EXPECT_EQ(local->ends, std::vector<std::string>{"complete:local bytes"});
}

TEST_F(URLLoaderExtTest, DroppingALoaderMidLoadGivesTheIndicatorBack) {
    auto a = start(http.url("/a"));
    // Drops the test's only reference to the loader. The hide event is expected at once, so it has
    // to come from the destruction itself and not from a reply.
    a.reset();
    EXPECT_EQ(busTypes(), (std::vector<std::string>{ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER}));
    releaseA = true;
}
