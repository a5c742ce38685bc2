#include "story/loading/StreamLoader.h"

#include <strings.h>

#include <cctype>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"
#include "runtime/fs/FileError.h"
#include "runtime/fs/PathError.h"
#include "runtime/net/HTTPStatusEvent.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLRequest.h"
#include "runtime/net/URLDownload.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/FileUtils.h"

namespace story {

using runtime::Event;
using runtime::File;
using runtime::Listener;

namespace {

AppDebugger& log() { return AppDebugger::getInstance(); }

std::string formatBytes(double v) { return std::to_string(static_cast<long long>(v)); }

// Failures worth another try: the connection broke or went quiet. An error
// status or a refused request will answer the same way again.
bool transient(runtime::IOErrorKind kind) {
    return kind == runtime::IOErrorKind::Network || kind == runtime::IOErrorKind::Stalled ||
           kind == runtime::IOErrorKind::Timeout;
}

constexpr int HTTP_OK = 200;
constexpr int HTTP_UNAVAILABLE = 503;

// Seconds a Retry-After asks to wait: whole seconds, or an HTTP date;
// nullopt when it is neither.
std::optional<double> retryAfterSeconds(const std::string& value) {
    if (value.empty()) return std::nullopt;
    bool digits = value.size() <= 9;
    for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return std::stod(value);
    std::tm when{};
    const char* end = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &when);
    if (!end || *end) return std::nullopt;
    const double wait = std::difftime(timegm(&when), std::time(nullptr));
    return wait > 0 ? wait : 0;
}

}  // namespace

StreamLoader::StreamLoader(std::string url, std::string_view storyDirectoryName, CompleteCallback complete,
                           ProgressCallback progress, ErrorCallback error)
    : StreamLoader(std::move(url), File(), std::move(complete), std::move(progress), std::move(error)) {
    placeIn(openFolder(storyDirectoryName));
}

StreamLoader::StreamLoader(std::string url, File storyFolder, CompleteCallback complete, ProgressCallback progress,
                           ErrorCallback error)
    : _assetLocation(std::move(url)),
      _completeCallBack(std::move(complete)),
      _progressCallBack(std::move(progress)),
      _errorCallBack(std::move(error)) {
    if (_assetLocation.empty()) throw std::runtime_error("No asset location passed.");
    _assetName = std::string(AssetUtils::fileNameOf(_assetLocation));
    if (!storyFolder.path().empty()) placeIn(storyFolder);
}

void StreamLoader::placeIn(const File& storyFolder) {
    // The file name comes from the description: the checked join keeps it inside the folder.
    _file = storyFolder.resolveName(_assetName);
}

File StreamLoader::openFolder(std::string_view storyDirectoryName) {
    // A story folder is one plain name (getStoryDir would also look up paths below it).
    File::checkPlainName(storyDirectoryName);
    // The lookup makes it the current story folder; but when that is the
    // package's read-only copy, the download still goes to the cache.
    FileUtils::getStoryDir(storyDirectoryName, true);
    File folder = FileUtils::getStoriesDir().resolveName(storyDirectoryName);
    folder.createDirectory();
    return folder;
}

StreamLoader::~StreamLoader() { destroy(); }

void StreamLoader::start() {
    if (_destroyed) return;
    _bytesLoaded = _prevBytesLoaded = _curBytesLoaded = _bytesTotal = 0;
    read();
}

void StreamLoader::read() {
    if (!_loader) {
        _loader = std::make_shared<runtime::URLDownload>();
        _loader->addEventListener(runtime::HTTPStatusEvent::HTTP_STATUS, Listener::member(this, &StreamLoader::onStatus));
        _loader->addEventListener(runtime::ProgressEvent::PROGRESS, Listener::member(this, &StreamLoader::onProgress));
        _loader->addEventListener(Event::COMPLETE, Listener::member(this, &StreamLoader::onComplete));
        _loader->addEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::member(this, &StreamLoader::onError));
    }
    // Every read starts from an empty file, also over one left by an earlier unfinished download.
    if (_file.exists() && !_file.deleteFile()) throw runtime::FileError("cannot delete " + _file.nativePath(), 0);
    _bytesWritten = 0;
    _status = 0;
    _retryAfter.reset();
    if (!RemoteFilePolicy::allows(_assetLocation)) {
        log().warn("Error trying to load file | error: only https addresses are fetched | " + _assetLocation, ORIGIN);
        fail(ERROR_LOAD);
        return;
    }
    try {
        auto request = RemoteFilePolicy::request(_assetLocation);
        // The network thread refuses a reply announced longer than the file
        // may be and cuts a body off the moment it passes that size, so a
        // wrong or hostile reply never fills the disk.
        request.maxBodyBytes = sizeListed() ? *_expectedSize : RemoteFilePolicy::maxUnlistedBytes();
        // A story's files wait in the network thread's line, which starts
        // the next one the moment one ends.
        request.bulk = true;
        _loader->load(request, _file);
    } catch (const std::exception& e) {
        log().warn(std::string("Error trying to load file | error: ") + e.what() + " | " + _assetLocation, ORIGIN);
        // The download still ends in one report.
        fail(ERROR_LOAD);
    }
}

void StreamLoader::onStatus(runtime::HTTPStatusEvent& event) {
    _status = event.status();
    for (const auto& [name, value] : event.responseHeaders())
        if (strcasecmp(name.c_str(), "retry-after") == 0) _retryAfter = value;
}

void StreamLoader::onProgress(runtime::ProgressEvent& event) {
    // Only a 200 carries the file: any other reply's body is the server's
    // message (or nothing), never the file, and is removed at the end.
    if (_status != HTTP_OK) return;
    _bytesTotal = static_cast<double>(event.bytesTotal());
    _prevBytesLoaded = _curBytesLoaded;
    _curBytesLoaded = static_cast<double>(event.bytesLoaded());
    _bytesLoaded = _curBytesLoaded - _prevBytesLoaded;
    if (_bytesLoaded <= 0) return;
    // The network thread has written these bytes to the file already.
    _bytesWritten = event.bytesLoaded();
    // A copy: the callback may destroy this loader.
    if (auto progress = _progressCallBack) progress(event);
}

void StreamLoader::onComplete(Event&) {
    if (_status == HTTP_OK) _bytesWritten = _loader->bytesLoaded();
    if (_status != HTTP_OK) {
        // 204, 304, a redirect not followed, an interim reply: no file came.
        readFailed("status " + std::to_string(_status) + " carries no file", false);
        return;
    }
    // A reply that ended before its announced size is a broken connection.
    if (_loader->bytesTotal() >= 0 && _bytesWritten != static_cast<std::uint64_t>(_loader->bytesTotal())) {
        readFailed("short read: " + std::to_string(_bytesWritten) + " of " + std::to_string(_loader->bytesTotal()),
                   true);
        return;
    }
    // Only a file the description lists with size 0 may be empty.
    const bool mayBeEmpty = _expectedSize && *_expectedSize == 0;
    if ((_bytesWritten == 0 && !mayBeEmpty) || !_file.exists() || _file.size() != _bytesWritten) {
        readFailed("no file: " + std::to_string(_bytesWritten) + " bytes received, " + std::to_string(_file.size()) +
                       " on disk",
                   false);
        return;
    }
    if (sizeListed() && _bytesWritten != *_expectedSize) {
        // Fewer bytes than listed with no length announced is a body cut
        // short, worth another read; a reply whose announced size is not
        // the listed one (an error page sent as 200, another file) will
        // come back the same.
        readFailed("size " + std::to_string(_bytesWritten) + " where the description lists " +
                       std::to_string(*_expectedSize),
                   _loader->bytesTotal() < 0 && _bytesWritten < *_expectedSize);
        return;
    }
    const File file = _file;
    auto complete = std::move(_completeCallBack);
    _completeCallBack = nullptr;
    // Complete now: destroy must not remove it.
    _file = File();
    destroy();
    if (complete) complete(file);
}

void StreamLoader::onError(runtime::IOErrorEvent& event) {
    if (event.kind() == runtime::IOErrorKind::Write) {
        log().error("writeDataToDisk CATCH: " + event.text(), ORIGIN);
        fail(ERROR_WRITE);
        return;
    }
    if (_status == HTTP_UNAVAILABLE) {
        onUnavailable();
        return;
    }
    readFailed(event.text(), transient(event.kind()));
}

void StreamLoader::onUnavailable() {
    // The service is busy for now: ask again when it says, or after the
    // usual wait when it does not say.
    double waitMs = -1;
    if (_retryAfter) {
        const auto seconds = retryAfterSeconds(*_retryAfter);
        if (seconds && *seconds > MAX_RETRY_AFTER_S) {
            readFailed("status 503, back only after " + *_retryAfter + " s", false);
            return;
        }
        if (seconds) waitMs = *seconds * 1000.0;
    }
    readFailed("status 503", true, waitMs);
}

void StreamLoader::readFailed(const std::string& why, bool mayRestart, double waitMs) {
    const std::string stars(37, '*');
    log().error(stars, ORIGIN);
    log().error("STREAM_ERROR " + why, ORIGIN);
    log().error("    bytesLoaded: " + formatBytes(_curBytesLoaded), ORIGIN);
    log().error("    _bytesTotal: " + formatBytes(_bytesTotal), ORIGIN);
    log().error(stars, ORIGIN);
    closeReader();
    // Only a read that got somewhere is tried again; one that brought nothing
    // (refused, unreachable) would fail the same way.
    // A 503 brings no bytes of the file and is still worth another try.
    const bool unavailable = _status == HTTP_UNAVAILABLE;
    if (!mayRestart || (_bytesWritten == 0 && !unavailable) || _restarts >= MAX_RESTARTS) {
        fail(ERROR_LOAD);
        return;
    }
    const double wait = waitMs >= 0 ? waitMs : RESTART_DELAY_MS * static_cast<double>(1 << _restarts);
    ++_restarts;
    _file.deleteFile();
    _bytesWritten = 0;
    auto* app = runtime::Application::current();
    if (!app) {
        fail(ERROR_LOAD);
        return;
    }
    _schedulerAlive = app->scheduler().lifeWatch();
    _restartCall = app->scheduler().delayedCall(wait / 1000.0, [this] {
        _restartCall = 0;
        _bytesLoaded = _prevBytesLoaded = _curBytesLoaded = _bytesTotal = 0;
        try {
            read();
        } catch (const std::exception& e) {
            log().warn(std::string("Error trying to load file | error: ") + e.what(), ORIGIN);
            fail(ERROR_LOAD);
        }
    });
}

void StreamLoader::fail(const char* kind) {
    auto error = std::move(_errorCallBack);
    _errorCallBack = nullptr;
    destroy();
    if (error) error(kind);
}

void StreamLoader::closeReader() {
    if (_loader && _loader->connected()) _loader->close();
}

void StreamLoader::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    if (_restartCall != 0 && !_schedulerAlive.expired()) {
        if (auto* app = runtime::Application::current()) app->scheduler().cancel(_restartCall);
    }
    _restartCall = 0;
    if (_loader) {
        // The reader may be dispatching right now; the dispatcher keeps its shared owner alive.
        _loader->destroy();
        _loader.reset();
    }
    // An unfinished file must not pass for a downloaded one.
    if (!_file.path().empty() && !_file.deleteFile())
        log().warn("Error trying to cancel file | error: cannot delete | " + _file.nativePath(), ORIGIN);
    _file = File();
    _completeCallBack = nullptr;
    _progressCallBack = nullptr;
    _errorCallBack = nullptr;
    _bytesLoaded = _prevBytesLoaded = _curBytesLoaded = _bytesTotal = 0;
}

}  // namespace story
