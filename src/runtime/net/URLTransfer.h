#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/events/EventDispatcher.h"
#include "runtime/net/HTTPStatusEvent.h"
#include "runtime/net/HttpTransfer.h"
#include "runtime/net/URLRequest.h"

namespace runtime {

// What URLLoader, URLStream and URLDownload share: one request at a time on
// the network thread, with its events dispatched on the loop thread in the
// Completions phase, in this order: "open", "httpStatus" (once the final
// response's headers are in; not for a connection that never answered),
// "progress" (whenever more bytes arrived), then exactly one of "complete"
// and "ioError". A status of 400 or more ends in "ioError" of kind
// HttpStatus, after the body arrived. Nothing is dispatched from inside
// load() itself, and nothing at all after close() or destruction.
//
// Network time limits (timeout, idleTimeout) are wall-clock time: the
// network does not run on the loop's clock.
class URLTransfer : public EventDispatcher {
public:
    ~URLTransfer() override;

    // Cancels the request under way; no event follows.
    void close();
    // close() and drop every listener.
    virtual void destroy();
    // A request has been started and has not ended yet.
    bool connected() const { return _transfer != nullptr; }

    std::uint64_t bytesLoaded() const { return _bytesLoaded; }
    // -1 until the reply announces its size (and for replies that never do).
    std::int64_t bytesTotal() const { return _bytesTotal; }
    int status() const { return _status; }
    const std::string& responseURL() const { return _responseURL; }
    const HttpHeaders& responseHeaders() const { return _headers; }
    // The first header of that name, compared without case.
    std::optional<std::string> responseHeader(std::string_view name) const;

    // Loop thread: dispatches what the network thread reported.
    void pump(const std::shared_ptr<HttpTransfer>& transfer);
    // Loop thread: when the reply under way has already come in whole and
    // well, dispatches its events now rather than in the next Completions
    // phase, and says so; for a caller that wants a reply that arrived while
    // the loop was busy. A reply still arriving, or one that failed, keeps
    // its usual turn.
    bool deliverIfComplete();

protected:
    URLTransfer() = default;
    // Needs a running Application (throws std::logic_error without one).
    void begin(const URLRequest& request, BodySink sink, const std::string& filePath = {});
    // Bytes that arrived (memory sink), before the events that report them.
    virtual void received(std::string&& bytes) {}

private:
    std::shared_ptr<HttpTransfer> _transfer;
    std::uint64_t _bytesLoaded = 0;
    std::int64_t _bytesTotal = -1;
    int _status = 0;
    std::string _responseURL;
    HttpHeaders _headers;
    bool _openSent = false;
    bool _statusSent = false;
    bool _redirected = false;
};

}  // namespace runtime
