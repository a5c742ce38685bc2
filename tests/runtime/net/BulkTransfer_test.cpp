// Bulk transfers (a story's files): a few per host at once, each next one
// started by the network thread itself, never holding up other requests.
#include <atomic>
#include <chrono>
#include <thread>

#include "NetFixture.h"
#include "runtime/net/HttpWorker.h"
#include "runtime/net/URLRequest.h"

using namespace runtime;

namespace {

// Serves small files with a delayed reply and counts how many requests are being answered at the
// same moment.
class BulkTest : public NetTest {
protected:
    static constexpr int FILES = 12;

    void SetUp() override {
        http.server().Get(R"(/file/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int seen = ++_now;
            // Raises the high-water mark without a lock. With seen 3 and a mark of 2 it stores 3.
            // If another thread stored 4 first, the exchange fails and reloads most as 4, and the
            // loop ends because 3 is not greater.
            for (int most = _most; seen > most && !_most.compare_exchange_weak(most, seen);) {}
            http.pause(_replyMs);
            // Counted down before the reply goes out, so a request started because of this reply
            // is never counted together with it.
            --_now;
            res.set_content("file " + req.matches[1].str(), "text/plain");
        });
        http.server().Get("/quick", [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
        http.start();
    }

    // The listeners are attached before load(), so no event is missed. They keep the log's
    // address, hence the object on the heap, which stays put when the vector grows.
    std::unique_ptr<Fetched> start(const std::string& path, bool bulk) {
        auto f = std::make_unique<Fetched>();
        f->log.attach(f->loader);
        URLRequest request(http.url(path));
        request.bulk = bulk;
        f->loader.load(request);
        return f;
    }
    std::vector<std::unique_ptr<Fetched>> startFiles(int count) {
        std::vector<std::unique_ptr<Fetched>> files;
        for (int i = 0; i < count; ++i) files.push_back(start("/file/" + std::to_string(i), true));
        return files;
    }
    // Counts failed transfers too, since an ioError also sets ended.
    static int endedCount(const std::vector<std::unique_ptr<Fetched>>& files) {
        int n = 0;
        for (const auto& f : files) n += f->log.ended ? 1 : 0;
        return n;
    }

    // A plain int read by the server's threads: change it before starting requests.
    int _replyMs = 60;
    std::atomic<int> _now{0};
    std::atomic<int> _most{0};
};

TEST_F(BulkTest, AFewRunPerHostAndTheNetworkThreadStartsTheNextWithoutALoopFrame) {
    auto files = startFiles(FILES);
    // No frame runs while they come: only the network thread can start the waiting ones.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.requestCount() < FILES && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(http.requestCount(), FILES);
    // Equality checks both sides: the limit is never exceeded, and it is actually reached.
    EXPECT_EQ(_most.load(), static_cast<int>(HttpWorker::MAX_BULK_PER_HOST));

    ASSERT_TRUE(testsupport::runUntil(app, [&] { return endedCount(files) == FILES; }));
    for (int i = 0; i < FILES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files[i]->log.events, (std::vector<std::string>{"open", "httpStatus", "progress", "complete"}));
        EXPECT_EQ(files[i]->loader.data(), "file " + std::to_string(i));
    }
}

TEST_F(BulkTest, OtherRequestsNeverWaitBehindThem) {
    // Slow replies hold the bulk places long enough for the quick request to finish while no file
    // has ended yet.
    _replyMs = 300;
    auto files = startFiles(FILES);
    auto quick = start("/quick", false);
    ASSERT_TRUE(waitFor(quick->log));
    EXPECT_EQ(quick->log.events.back(), "complete");
    EXPECT_EQ(endedCount(files), 0);
    for (auto& f : files) f->loader.close();
}

TEST_F(BulkTest, AWaitingOneClosedIsNeverAskedForAndTellsNothing) {
    const auto places = static_cast<int>(HttpWorker::MAX_BULK_PER_HOST);
    auto files = startFiles(places + 4);
    // The first ones fill the places for this host, so these last four are still waiting when they
    // are closed.
    for (int i = places; i < places + 4; ++i) files[i]->loader.close();
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return endedCount(files) == places; }));
    // Longer than the 60 ms reply, so a closed request that was started anyway would have time to
    // show up in the count.
    settle(200);
    EXPECT_EQ(http.requestCount(), places);
    for (int i = places; i < places + 4; ++i) EXPECT_TRUE(files[i]->log.events.empty()) << i;
}

}  // namespace
