#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/net/HttpTransfer.h"
#include "runtime/net/RecyclingHeap.h"
#include "runtime/net/URLRequest.h"

namespace runtime {

// The one network thread of the process: a libcurl multi handle that moves
// every transfer's bytes (into memory or straight into a file) and wakes
// the owning loop through its mailbox. Loaders never block the loop, and a
// download's throughput does not depend on the frame rate.
class HttpWorker {
public:
    // Connections to one host at most, reused from one transfer to the next.
    static constexpr long MAX_HOST_CONNECTIONS = 6;
    // Bulk transfers under way to one host at once; the places left over
    // keep the app's other requests from waiting behind a story's files.
    static constexpr std::size_t MAX_BULK_PER_HOST = 4;
    // Easy handles of ended transfers kept for the next ones, with the
    // options they share: a new handle, or each string option set again,
    // costs allocations, paid again by every periodic probe.
    static constexpr std::size_t SPARE_HANDLES = 4;

    // Made on first use and stopped when the process exits, after every
    // static object made later; its object is never freed, so a client that
    // lets go of its request from an exit handler after that (a singleton
    // made before the worker) finds it stopped, not gone.
    static HttpWorker& instance();
    // The heap every block of curl comes from, and the worker's own
    // per-transfer objects: a probe every few seconds would otherwise reach
    // malloc some forty times per request. Never freed, as curl may free its
    // last blocks late at exit.
    static RecyclingHeap& heap();

    // Builds and queues a transfer. Problems found before any network work
    // (bad URL, unsafe header, unwritable file, a worker that has stopped)
    // come back as a transfer that is already done with its error, delivered
    // like any other completion.
    std::shared_ptr<HttpTransfer> start(const URLRequest& request, BodySink sink, const std::string& filePath,
                                        std::shared_ptr<HttpMailbox> mailbox);
    // No event follows for a cancelled transfer.
    void cancel(const std::shared_ptr<HttpTransfer>& transfer);

    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

private:
    HttpWorker();
    ~HttpWorker() = delete;
    // Ends the network thread and every transfer under way; later calls are
    // refused. Runs once, at exit.
    void stop();
    bool refusing();
    void run();
    void finish(const std::shared_ptr<HttpTransfer>& t, int curlCode, bool stalled);
    void release(HttpTransfer& t);
    void wake();
    // Network thread: a transfer leaves the multi handle (done, stalled or
    // cancelled); its bulk place goes to the next one waiting.
    void retire(HttpTransfer& t);
    // Network thread: adds waiting bulk transfers of that host while it has places.
    void startWaiting(const std::string& hostKey);
    void add(const std::shared_ptr<HttpTransfer>& t);
    struct Spare {
        void* easy = nullptr;     // CURL*
        bool configured = false;  // holds the options every transfer shares
        std::string url;          // the URL set on it; empty when none
    };
    // A spare handle, the one that fetched `url` last when there is one, or
    // a new one (easy is nullptr when curl cannot make one).
    Spare takeHandle(const std::string& url);
    // Network thread: keeps the handle that left its transfer as a spare
    // (reset when the transfer set more than every one sets), or frees it
    // when the spares are full.
    void keepHandle(HttpTransfer& t);

    void* _multi = nullptr;  // CURLM*
    std::thread _thread;
    std::mutex _mutex;
    bool _stop = false;
    std::vector<std::shared_ptr<HttpTransfer>> _adds;
    std::vector<std::shared_ptr<HttpTransfer>> _cancels;
    std::vector<Spare> _spares;
    // Network thread only.
    using Active = std::pair<HttpTransfer* const, std::shared_ptr<HttpTransfer>>;
    std::unordered_map<HttpTransfer*, std::shared_ptr<HttpTransfer>, std::hash<HttpTransfer*>, std::equal_to<>,
                       RecyclingAllocator<Active>>
        _active{0, std::hash<HttpTransfer*>{}, std::equal_to<>{}, RecyclingAllocator<Active>(heap())};
    struct HostLine {
        std::size_t running = 0;
        std::deque<std::shared_ptr<HttpTransfer>> waiting;
    };
    std::unordered_map<std::string, HostLine> _hosts;
    bool _added = false;
};

}  // namespace runtime
