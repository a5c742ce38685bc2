/*
 * Runs one request at a time and turns what the network thread reports into events. begin() drops
 * any earlier request, resets the results and starts a transfer that points back here as its
 * client. pump() then takes the news out of that transfer under its mutex and dispatches it,
 * possibly over many calls, until the transfer is done. Holding _transfer is what marks a request
 * as under way.
 */
#include "runtime/net/URLTransfer.h"

#include <strings.h>

#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/net/HttpMailbox.h"
#include "runtime/net/HttpWorker.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/ProgressEvent.h"

namespace runtime {

URLTransfer::~URLTransfer() { close(); }

void URLTransfer::close() {
    if (!_transfer) return;
    // Detached before the cancel, so a mailbox entry still queued for this transfer finds no
    // client.
    _transfer->client = nullptr;
    HttpWorker::instance().cancel(_transfer);
    _transfer.reset();
}

void URLTransfer::destroy() {
    close();
    removeAllEventListeners();
}

std::optional<std::string> URLTransfer::responseHeader(std::string_view name) const {
    for (const auto& [n, v] : _headers)
        if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return v;
    return std::nullopt;
}

void URLTransfer::begin(const URLRequest& request, BodySink sink, const std::string& filePath) {
    Application* app = Application::current();
    // Checked before close(), so the throw leaves an earlier request and its results as they were.
    if (!app) throw std::logic_error("a network request needs a running Application");
    close();
    _bytesLoaded = 0;
    _bytesTotal = -1;
    _status = 0;
    _responseURL.clear();
    _headers.clear();
    _openSent = _statusSent = false;
    auto transfer = HttpWorker::instance().start(request, sink, filePath, HttpMailbox::forApplication(*app));
    transfer->client = this;
    _transfer = std::move(transfer);
}

bool URLTransfer::deliverIfComplete() {
    if (!_transfer) return false;
    {
        std::lock_guard lock(_transfer->mutex);
        if (!_transfer->done || _transfer->failed) return false;
    }
    // The mailbox's entry for it finds no client afterwards and is skipped.
    auto transfer = _transfer;
    // Passed as a separate copy: pump() takes a reference, and given the member itself its tests
    // against _transfer would compare it with itself.
    pump(transfer);
    return true;
}

void URLTransfer::pump(const std::shared_ptr<HttpTransfer>& t) {
    if (t != _transfer) return;
    std::string bytes;
    bool final, done, failed;
    std::uint64_t loaded;
    std::int64_t total;
    IOErrorKind kind;
    std::string errorText;
    int errorID;
    {
        // Everything is taken under one lock and dispatched after its release, so no listener runs
        // with the mutex held.
        std::lock_guard lock(t->mutex);
        t->notifyQueued = false;
        bytes.swap(t->body);
        final = t->headersFinal;
        if (final && !_statusSent) {
            _status = t->status;
            // Read once, here: the transfer need not keep its own copy.
            _headers = std::move(t->headers);
            _responseURL = std::move(t->responseURL);
            _redirected = t->redirected;
        }
        loaded = t->loaded;
        total = t->total;
        done = t->done;
        failed = t->failed;
        kind = t->errorKind;
        if (done) errorText = std::move(t->errorText);
        errorID = t->errorID;
    }

    // Any listener may close, restart or destroy this object.
    auto alive = lifeWatch();
    // Expiry is tested first, because _transfer cannot be read once this object is destroyed.
    auto gone = [&] { return alive.expired() || _transfer != t; };

    if (!bytes.empty()) received(std::move(bytes));
    if (!_openSent) {
        _openSent = true;
        Event open(Event::OPEN);
        dispatchEvent(open);
        if (gone()) return;
    }
    if (final && !_statusSent) {
        _statusSent = true;
        // The event holds its own copy of the headers: made only for a listener.
        if (hasEventListener(HTTPStatusEvent::HTTP_STATUS)) {
            HTTPStatusEvent status(_status, _responseURL, _headers, _redirected);
            dispatchEvent(status);
            if (gone()) return;
        }
    }
    // A newly known size counts as progress too: total going from -1 to 5000 with nothing loaded
    // dispatches an event, while a pump that changes neither number does not.
    if (loaded != _bytesLoaded || total != _bytesTotal) {
        _bytesLoaded = loaded;
        _bytesTotal = total;
        ProgressEvent progress(loaded, total);
        dispatchEvent(progress);
        if (gone()) return;
    }
    if (!done) return;
    // Let go before the last event, so its listener sees connected() as false and may start the
    // next request at once.
    t->client = nullptr;
    _transfer.reset();
    if (failed) {
        IOErrorEvent error(kind, errorText, errorID);
        dispatchEvent(error);
    } else {
        Event complete(Event::COMPLETE);
        dispatchEvent(complete);
    }
}

}  // namespace runtime
