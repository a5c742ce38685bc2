#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/net/HTTPStatusEvent.h"
#include "runtime/net/IOErrorEvent.h"

namespace runtime {

class HttpMailbox;
class URLTransfer;

// Where a reply body goes: memory (handed to the loader frame by frame) or
// straight into a file on the network thread.
enum class BodySink { Memory, File };

// One request in flight. The network thread fills it; the loop thread reads
// it in the Completions phase through the application's mailbox. Fields
// under `mutex` are shared; the rest belong to one side as marked.
struct HttpTransfer : std::enable_shared_from_this<HttpTransfer> {
    ~HttpTransfer();

    // Set on the loop thread before the network thread sees the transfer.
    BodySink sink = BodySink::Memory;
    std::optional<std::uint64_t> maxBodyBytes;
    double timeoutMs = 0;
    double idleTimeoutMs = 0;
    bool followRedirects = true;
    bool head = false;
    bool replyDetails = true;  // the headers and final URL are kept
    int fd = -1;
    std::weak_ptr<HttpMailbox> mailbox;
    void* easy = nullptr;        // CURL*
    void* headerList = nullptr;  // curl_slist*
    std::string postBody;
    // The URL set on the handle, handed on with it to the next transfer.
    std::string handleURL;
    // Set only what every transfer sets afresh: the handle need not be reset.
    bool keepsSettings = false;
    char errorBuffer[256] = {};

    std::atomic<bool> cancelled{false};
    URLTransfer* client = nullptr;  // loop thread only

    // Shared.
    std::mutex mutex;
    std::string body;  // received and not yet handed over
    std::uint64_t loaded = 0;
    std::int64_t total = -1;
    bool headersFinal = false;
    int status = 0;
    HttpHeaders headers;
    std::string responseURL;
    bool redirected = false;
    bool done = false;
    bool failed = false;
    IOErrorKind errorKind = IOErrorKind::Network;
    std::string errorText;
    int errorID = 0;
    bool notifyQueued = false;

    // Network thread only.
    int pendingStatus = 0;
    HttpHeaders pendingHeaders;
    bool pendingLocation = false;  // the response under way names a Location
    bool pendingEncoded = false;   // and comes compressed
    int writeErrno = 0;
    bool tooLarge = false;
    bool discardBody = false;
    bool totalSeen = false;
    bool encoded = false;  // the reply came compressed: its size is known only at the end
    std::int64_t uploaded = 0;
    std::chrono::steady_clock::time_point lastActivity;
    // A bulk transfer waits in its host's line until it holds one of the
    // host's bulk places ("scheme://host:port").
    bool bulk = false;
    bool holdsBulkPlace = false;
    std::string hostKey;

    // Queues one wake-up of the loader; call with `mutex` held.
    void notifyLocked();
};

}  // namespace runtime
