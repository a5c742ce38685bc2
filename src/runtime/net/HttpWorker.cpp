#include "runtime/core/AppIdentity.h"
#include "runtime/net/HttpWorker.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "runtime/fs/DeviceFolders.h"
#include "runtime/net/HttpMailbox.h"
#include "runtime/net/RecyclingHeap.h"
#include "runtime/net/URLSchemes.h"

namespace runtime {

namespace {

// Curl makes its receive buffer afresh for every transfer: the large one
// only for a story's files and downloads, where it speeds them along.
constexpr long RECEIVE_BUFFER_BYTES = 512 * 1024;
constexpr long SMALL_RECEIVE_BUFFER_BYTES = 16 * 1024;
constexpr long MAX_REDIRECTS = 10;
constexpr int IDLE_CHECK_MS = 50;

CURL* easyOf(const HttpTransfer& t) { return static_cast<CURL*>(t.easy); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool safeHeaderText(std::string_view s) {
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// Makes the headers of the response under way the final ones.
void finalizeHeaders(HttpTransfer& t, bool notify) {
    char* url = nullptr;
    curl_easy_getinfo(easyOf(t), CURLINFO_EFFECTIVE_URL, &url);
    curl_off_t length = -1;
    curl_easy_getinfo(easyOf(t), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    long redirects = 0;
    curl_easy_getinfo(easyOf(t), CURLINFO_REDIRECT_COUNT, &redirects);
    if (t.pendingStatus >= 400 && t.sink == BodySink::File) t.discardBody = true;
    std::lock_guard lock(t.mutex);
    t.headersFinal = true;
    t.status = t.pendingStatus;
    t.headers = std::move(t.pendingHeaders);
    t.pendingHeaders.clear();
    if (t.replyDetails) t.responseURL = url ? url : "";
    t.redirected = redirects > 0;
    // A compressed reply announces its size on the wire, not the size of
    // what curl hands over decoded: its total stays unknown.
    t.encoded = t.pendingEncoded;
    if (t.head) t.total = 0;
    else if (length >= 0 && !t.discardBody && !t.encoded) t.total = length;
    if (notify) t.notifyLocked();
}

size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    size_t length = size * count;
    std::string_view line = trim(std::string_view(buffer, length));
    if (t.cancelled) return 0;
    t.lastActivity = std::chrono::steady_clock::now();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response begins (after a redirect or an interim 100).
        t.pendingHeaders.clear();
        t.pendingLocation = t.pendingEncoded = false;
        // Room for a usual reply's headers at once, not grown line by line.
        if (t.replyDetails && t.pendingHeaders.capacity() == 0) t.pendingHeaders.reserve(16);
        auto space = line.find(' ');
        t.pendingStatus = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return length;
    }
    if (line.empty()) {
        bool interim = t.pendingStatus >= 100 && t.pendingStatus < 200;
        bool redirecting = t.followRedirects && t.pendingStatus >= 300 && t.pendingStatus < 400 && t.pendingLocation;
        if (!interim && !redirecting && t.pendingStatus > 0) {
            // A HEAD reply ends with its headers: the completion, a moment
            // later, brings them to the loop in the same wake-up.
            finalizeHeaders(t, !t.head);
            // A body announced longer than allowed is refused before its first byte.
            if (t.maxBodyBytes && !t.discardBody && !t.encoded && t.total > 0 &&
                static_cast<std::uint64_t>(t.total) > *t.maxBodyBytes) {
                t.tooLarge = true;
                return 0;
            }
        }
        return length;
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view name = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (sameText(name, "location")) t.pendingLocation = true;
        if (sameText(name, "content-encoding") && !sameText(value, "identity")) t.pendingEncoded = true;
        if (t.replyDetails) t.pendingHeaders.emplace_back(name, value);
    }
    return length;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    size_t length = size * count;
    if (t.cancelled) return 0;
    t.lastActivity = std::chrono::steady_clock::now();
    if (t.discardBody) return length;
    if (t.maxBodyBytes && t.loaded + length > *t.maxBodyBytes) {
        t.tooLarge = true;
        return 0;
    }
    if (t.sink == BodySink::File) {
        const char* p = data;
        size_t left = length;
        while (left > 0) {
            ssize_t n = ::write(t.fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                t.writeErrno = errno;
                return 0;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    std::lock_guard lock(t.mutex);
    if (t.sink == BodySink::Memory) t.body.append(data, length);
    t.loaded += length;
    t.notifyLocked();
    return length;
}

int onProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& t = *static_cast<HttpTransfer*>(user);
    if (t.cancelled) return 1;
    // A body going up counts as activity too, or a slow upload would look dead.
    if (uploaded != t.uploaded) {
        t.uploaded = uploaded;
        t.lastActivity = std::chrono::steady_clock::now();
    }
    // file: URLs give their size here and never send headers (an http
    // reply's size is known from its headers, and a compressed one has none).
    if (!t.totalSeen && downloadTotal > 0 && !t.head && !t.headersFinal) {
        t.totalSeen = true;
        std::lock_guard lock(t.mutex);
        if (t.total < 0) t.total = downloadTotal;
    }
    return 0;
}

// "scheme://host:port" of a URL, the line its bulk transfers wait in; the
// URL itself when curl cannot read it (it then fails on its own).
std::string hostKeyOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return url;
    std::string key = url;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK)
            key = std::string(scheme) + "://" + host;
        if (curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) key += std::string(":") + port;
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return key;
}

void failNow(HttpTransfer& t, IOErrorKind kind, std::string text, int id) {
    std::lock_guard lock(t.mutex);
    t.done = true;
    t.failed = true;
    t.errorKind = kind;
    t.errorText = std::move(text);
    t.errorID = id;
}

void* curlMalloc(size_t bytes) { return HttpWorker::heap().allocate(bytes); }
void curlFree(void* block) { HttpWorker::heap().release(block); }
void* curlRealloc(void* block, size_t bytes) { return HttpWorker::heap().resize(block, bytes); }
char* curlStrdup(const char* text) { return HttpWorker::heap().duplicate(text); }
void* curlCalloc(size_t count, size_t size) { return HttpWorker::heap().allocateZeroed(count, size); }

}  // namespace

void HttpTransfer::notifyLocked() {
    // Only an ending hurries the loop: whatever waits on it (the next file,
    // the next page) starts before the frame, while bytes that arrived
    // are reported at the frame's pace.
    if (notifyQueued && !done) return;
    auto box = mailbox.lock();
    if (!box) return;
    if (!notifyQueued) {
        notifyQueued = true;
        box->push(shared_from_this(), done);
    } else {
        box->hurry();
    }
}

HttpTransfer::~HttpTransfer() {
    if (easy) curl_easy_cleanup(static_cast<CURL*>(easy));
    if (headerList) curl_slist_free_all(static_cast<curl_slist*>(headerList));
    if (fd >= 0) ::close(fd);
}

HttpWorker& HttpWorker::instance() {
    // Stopped at exit among the static objects, ahead of the TLS library's
    // own exit cleanup (which curl's start registered first); never freed.
    static HttpWorker* const worker = new HttpWorker;
    static struct StopAtExit {
        ~StopAtExit() { worker->stop(); }
    } stopAtExit;
    return *worker;
}

RecyclingHeap& HttpWorker::heap() {
    static RecyclingHeap& heap = *new RecyclingHeap;
    return heap;
}

HttpWorker::HttpWorker() {
    curl_global_init_mem(CURL_GLOBAL_DEFAULT, curlMalloc, curlFree, curlRealloc, curlStrdup, curlCalloc);
    _multi = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_HOST_CONNECTIONS, MAX_HOST_CONNECTIONS);
    // Several transfers share one HTTP/2 connection where the server speaks it.
    curl_multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    _spares.reserve(SPARE_HANDLES);
    _thread = std::thread([this] { run(); });
}

void HttpWorker::stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stop) return;
        _stop = true;
    }
    wake();
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    for (auto& spare : _spares) curl_easy_cleanup(static_cast<CURL*>(spare.easy));
    _spares.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
    _multi = nullptr;
    // Transfers queued after the thread's last look go with their clients.
    _adds.clear();
    _cancels.clear();
}

bool HttpWorker::refusing() {
    std::lock_guard lock(_mutex);
    return _stop;
}

void HttpWorker::wake() {
    std::lock_guard lock(_mutex);
    if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

std::shared_ptr<HttpTransfer> HttpWorker::start(const URLRequest& request, BodySink sink, const std::string& filePath,
                                                std::shared_ptr<HttpMailbox> mailbox) {
    auto t = std::allocate_shared<HttpTransfer>(RecyclingAllocator<HttpTransfer>(heap()));
    t->sink = sink;
    t->maxBodyBytes = request.maxBodyBytes;
    t->timeoutMs = request.timeout;
    t->idleTimeoutMs = request.idleTimeout;
    t->followRedirects = request.followRedirects;
    t->head = request.method == URLRequestMethod::HEAD;
    t->mailbox = mailbox;
    t->bulk = request.bulk;
    t->replyDetails = request.replyDetails;

    auto failEarly = [&](IOErrorKind kind, std::string text, int id) {
        failNow(*t, kind, std::move(text), id);
        std::lock_guard lock(t->mutex);
        t->notifyLocked();
        return t;
    };

    const char* stopped = "the network has stopped: the program is ending";
    if (refusing()) return failEarly(IOErrorKind::Network, stopped, CURLE_FAILED_INIT);
    std::string joined;
    const std::string& url = request.effectiveURL(joined);
    if (url.empty()) return failEarly(IOErrorKind::BadRequest, "empty URL", CURLE_URL_MALFORMAT);
    for (const auto& h : request.requestHeaders)
        if (h.name.empty() || h.name.find(':') != std::string::npos || !safeHeaderText(h.name) ||
            !safeHeaderText(h.value))
            return failEarly(IOErrorKind::BadRequest, "unsafe request header \"" + h.name + "\"", 0);
    // Credentials travel only where no one on the way can read them.
    const bool credentials = std::any_of(request.requestHeaders.begin(), request.requestHeaders.end(),
                                         [](const URLRequestHeader& h) { return strcasecmp(h.name.c_str(), "authorization") == 0; });
    if (credentials && !URLSchemes::isHttps(url))
        return failEarly(IOErrorKind::BadRequest, "an Authorization header is sent only to https addresses", 0);

    if (sink == BodySink::File) {
        if (DeviceFolders::isReadOnly(filePath))
            return failEarly(IOErrorKind::Write, "cannot write into the read-only application folder: " + filePath,
                             EROFS);
        t->fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (t->fd < 0) {
            int err = errno;
            return failEarly(IOErrorKind::Write, "cannot open " + filePath + ": " + std::strerror(err), err);
        }
    }

    Spare spare = takeHandle(url);
    auto* e = static_cast<CURL*>(spare.easy);
    if (!e) return failEarly(IOErrorKind::Network, "cannot start a transfer", CURLE_FAILED_INIT);
    t->easy = e;
    t->handleURL = std::move(spare.url);
    if (!spare.configured) {
        // What every transfer shares, set once for the handle's life: curl
        // copies each string it is given.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        curl_easy_setopt(e, CURLOPT_USERAGENT, AppIdentity::get().userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
        // Every encoding this curl decodes is offered; text replies (descriptions,
        // catalogues) shrink several times over. Bodies arrive decoded.
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    }
    // A handle keeps the URL it fetched last (a probe asks for the same one
    // every time); everything else of a request is set afresh below, to its
    // default when the request does not say.
    if (t->handleURL != url) {
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        t->handleURL = url;
    }
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, request.protocols.empty() ? "http,https,file" : request.protocols.c_str());
    // A redirect never reaches a local file, nor takes credentials off https.
    const char* redirects = credentials                  ? "https"
                            : request.protocols.empty() ? "http,https"
                                                        : request.protocols.c_str();
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, redirects);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    long pipeWait = 0;
    if (request.bulk) {
        t->hostKey = hostKeyOf(url);
        // Over https (where HTTP/2 is agreed in the handshake) a new file
        // waits for a connection that can multiplex it rather than opening
        // one more of its own; plain http would wait for a whole reply.
        if (URLSchemes::isHttps(url)) pipeWait = 1;
    }
    curl_easy_setopt(e, CURLOPT_PIPEWAIT, pipeWait);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE,
                     request.bulk || sink == BodySink::File ? RECEIVE_BUFFER_BYTES : SMALL_RECEIVE_BUFFER_BYTES);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeout > 0 ? static_cast<long>(std::ceil(request.timeout)) : 0L);
    // The idle limit is watched by the network thread itself: curl's own
    // low-speed check averages over several seconds and would let a dead
    // connection linger long after its last byte.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     request.idleTimeout > 0 ? static_cast<long>(std::ceil(request.idleTimeout)) : 0L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes ? *request.maxBodyBytes : 0));
    curl_easy_setopt(e, CURLOPT_NOBODY, request.method == URLRequestMethod::HEAD ? 1L : 0L);
    // A body, a method of its own or another certificate store are not
    // undone one by one: the handle goes back to curl's defaults after.
    t->keepsSettings =
        request.caFile.empty() && (request.method == URLRequestMethod::GET || request.method == URLRequestMethod::HEAD);
    if (!request.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());

    curl_slist* headers = nullptr;
    switch (request.method) {
        case URLRequestMethod::GET: break;
        case URLRequestMethod::HEAD: break;
        case URLRequestMethod::POST:
        case URLRequestMethod::PUT:
        case URLRequestMethod::DELETE_: {
            t->postBody = request.bodyText();
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
            if (request.method != URLRequestMethod::POST) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, methodName(request.method));
            bool typed = false;
            for (const auto& h : request.requestHeaders)
                if (strcasecmp(h.name.c_str(), "content-type") == 0) typed = true;
            if (!typed) headers = curl_slist_append(headers, ("Content-Type: " + request.bodyContentType()).c_str());
            // Sending the body at once saves the round trip of "100 Continue".
            headers = curl_slist_append(headers, "Expect:");
            break;
        }
    }
    for (const auto& h : request.requestHeaders)
        headers = curl_slist_append(headers, (h.name + (h.value.empty() ? ";" : ": " + h.value)).c_str());
    t->headerList = headers;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);

    bool queued = false;
    {
        std::lock_guard lock(_mutex);
        if (!_stop) {
            _adds.push_back(t);
            queued = true;
        }
    }
    if (!queued) return failEarly(IOErrorKind::Network, stopped, CURLE_FAILED_INIT);
    wake();
    return t;
}

void HttpWorker::cancel(const std::shared_ptr<HttpTransfer>& transfer) {
    if (!transfer) return;
    transfer->cancelled = true;
    {
        std::lock_guard lock(_mutex);
        // A stopped worker has let go of every transfer already.
        if (_stop) return;
        _cancels.push_back(transfer);
    }
    wake();
}

HttpWorker::Spare HttpWorker::takeHandle(const std::string& url) {
    {
        std::lock_guard lock(_mutex);
        if (!_spares.empty()) {
            // The one that fetched this URL last, or the newest.
            auto it = std::find_if(_spares.begin(), _spares.end(), [&](const Spare& s) { return s.url == url; });
            if (it == _spares.end()) it = std::prev(_spares.end());
            Spare spare = std::move(*it);
            _spares.erase(it);
            return spare;
        }
    }
    return {curl_easy_init(), false, {}};
}

void HttpWorker::keepHandle(HttpTransfer& t) {
    auto* e = static_cast<CURL*>(t.easy);
    Spare spare{e, t.keepsSettings, std::move(t.handleURL)};
    if (spare.configured) {
        // The transfer's own buffers go with it.
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
    } else {
        // Back to every default (no header list, body, method or
        // certificates of the last transfer); its DNS and session caches stay.
        curl_easy_reset(e);
        spare.url.clear();
    }
    {
        std::lock_guard lock(_mutex);
        if (!_stop && _spares.size() < SPARE_HANDLES) {
            _spares.push_back(std::move(spare));
            return;
        }
    }
    curl_easy_cleanup(e);
}

void HttpWorker::release(HttpTransfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), easyOf(t));
        keepHandle(t);
        t.easy = nullptr;
    }
}

void HttpWorker::add(const std::shared_ptr<HttpTransfer>& t) {
    _active[t.get()] = t;
    t->lastActivity = std::chrono::steady_clock::now();
    curl_multi_add_handle(static_cast<CURLM*>(_multi), easyOf(*t));
    _added = true;
}

void HttpWorker::startWaiting(const std::string& hostKey) {
    auto it = _hosts.find(hostKey);
    if (it == _hosts.end()) return;
    auto& line = it->second;
    while (line.running < MAX_BULK_PER_HOST && !line.waiting.empty()) {
        auto t = std::move(line.waiting.front());
        line.waiting.pop_front();
        if (t->cancelled) {
            release(*t);
            continue;
        }
        t->holdsBulkPlace = true;
        ++line.running;
        add(t);
    }
    if (line.running == 0 && line.waiting.empty()) _hosts.erase(it);
}

void HttpWorker::retire(HttpTransfer& t) {
    if (!t.holdsBulkPlace) return;
    t.holdsBulkPlace = false;
    if (auto it = _hosts.find(t.hostKey); it != _hosts.end() && it->second.running > 0) --it->second.running;
    startWaiting(t.hostKey);
}

void HttpWorker::finish(const std::shared_ptr<HttpTransfer>& tp, int code, bool stalled) {
    HttpTransfer& t = *tp;
    if (t.cancelled) {
        release(t);
        return;
    }
    long responseCode = 0;
    curl_easy_getinfo(easyOf(t), CURLINFO_RESPONSE_CODE, &responseCode);
    bool final;
    {
        std::lock_guard lock(t.mutex);
        final = t.headersFinal;
    }
    // Replies that never ended their headers normally (file: URLs, a
    // redirect limit) still report what arrived.
    if (!final && (responseCode > 0 || code == CURLE_OK)) {
        if (t.pendingStatus == 0) t.pendingStatus = static_cast<int>(responseCode);
        finalizeHeaders(t, false);
    }
    curl_off_t totalMicros = 0;
    curl_easy_getinfo(easyOf(t), CURLINFO_TOTAL_TIME_T, &totalMicros);
    std::string curlText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(static_cast<CURLcode>(code));

    IOErrorKind kind = IOErrorKind::Network;
    std::string text = curlText;
    int id = code;
    bool failed = true;
    if (stalled) {
        kind = IOErrorKind::Stalled;
        text = "no data for " + std::to_string(static_cast<long>(t.idleTimeoutMs)) + " ms";
        id = CURLE_OPERATION_TIMEDOUT;
        code = -1;
    }
    switch (code) {
        case -1: break;
        case CURLE_OK: failed = false; break;
        case CURLE_WRITE_ERROR:
            if (t.tooLarge) {
                kind = IOErrorKind::TooLarge;
                text = "reply larger than " + std::to_string(t.maxBodyBytes.value_or(0)) + " bytes";
            } else if (t.writeErrno) {
                kind = IOErrorKind::Write;
                text = std::string("writing the download failed: ") + std::strerror(t.writeErrno);
                id = t.writeErrno;
            }
            break;
        case CURLE_FILESIZE_EXCEEDED:
            kind = IOErrorKind::TooLarge;
            text = "reply larger than " + std::to_string(t.maxBodyBytes.value_or(0)) + " bytes";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            kind = t.timeoutMs > 0 && totalMicros / 1000.0 >= t.timeoutMs - 20 ? IOErrorKind::Timeout
                                                                                : IOErrorKind::Stalled;
            break;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: kind = IOErrorKind::BadRequest; break;
        default: break;
    }
    if (t.fd >= 0) {
        if (::close(t.fd) != 0 && !failed) {
            failed = true;
            kind = IOErrorKind::Write;
            id = errno;
            text = std::string("writing the download failed: ") + std::strerror(id);
        }
        t.fd = -1;
    }
    std::lock_guard lock(t.mutex);
    if (!failed && t.status >= 400) {
        failed = true;
        kind = IOErrorKind::HttpStatus;
        id = t.status;
        text = "HTTP status " + std::to_string(t.status);
    }
    // What a compressed reply held is known once it is all in.
    if (!failed && t.encoded && t.total < 0 && !t.discardBody) t.total = static_cast<std::int64_t>(t.loaded);
    t.done = true;
    t.failed = failed;
    t.errorKind = kind;
    t.errorText = text;
    t.errorID = id;
    t.notifyLocked();
}

void HttpWorker::run() {
    auto* multi = static_cast<CURLM*>(_multi);
    std::vector<std::shared_ptr<HttpTransfer>> adds, cancels;
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stop) break;
            adds.swap(_adds);
            cancels.swap(_cancels);
        }
        for (auto& t : adds) {
            if (t->cancelled) {
                release(*t);
            } else if (t->bulk) {
                _hosts[t->hostKey].waiting.push_back(t);
                startWaiting(t->hostKey);
            } else {
                add(t);
            }
        }
        adds.clear();
        for (auto& t : cancels) {
            if (auto it = _active.find(t.get()); it != _active.end()) {
                release(*t);
                _active.erase(it);
                retire(*t);
            } else if (auto host = _hosts.find(t->hostKey); t->bulk && host != _hosts.end()) {
                std::erase(host->second.waiting, t);
                release(*t);
            }
        }
        cancels.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            HttpTransfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            auto it = _active.find(raw);
            if (it == _active.end()) continue;
            auto t = it->second;
            _active.erase(it);
            finish(t, msg->data.result, false);
            release(*t);
            // The next file of that host starts now, not when the loop hears of this one.
            retire(*t);
        }
        bool watching = false;
        auto now = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<HttpTransfer>> stalled;
        for (auto it = _active.begin(); it != _active.end();) {
            auto t = it->second;
            if (t->idleTimeoutMs > 0) {
                watching = true;
                if (now - t->lastActivity > std::chrono::duration<double, std::milli>(t->idleTimeoutMs)) {
                    it = _active.erase(it);
                    stalled.push_back(std::move(t));
                    continue;
                }
            }
            ++it;
        }
        // Retiring may add transfers to _active, so not while walking it.
        for (auto& t : stalled) {
            finish(t, CURLE_OK, true);
            release(*t);
            retire(*t);
        }
        if (_added) {
            // Transfers just added begin at once.
            _added = false;
            continue;
        }
        curl_multi_poll(multi, nullptr, 0, watching ? IDLE_CHECK_MS : 1000, nullptr);
    }
    for (auto& [raw, t] : _active) release(*t);
    _active.clear();
    for (auto& [key, line] : _hosts)
        for (auto& t : line.waiting) release(*t);
    _hosts.clear();
}

}  // namespace runtime
