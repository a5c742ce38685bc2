#include "story/loading/StreamLoader.h"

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
#include "runtime/net/URLStream.h"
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

}  // namespace

StreamLoader::StreamLoader(std::string url, std::string_view storyDirectoryName, CompleteCallback complete,
                           ProgressCallback progress, ErrorCallback error)
    : _assetLocation(std::move(url)),
      _completeCallBack(std::move(complete)),
      _progressCallBack(std::move(progress)),
      _errorCallBack(std::move(error)) {
    if (_assetLocation.empty()) throw std::runtime_error("No asset location passed.");
    _assetName = std::string(AssetUtils::fileNameOf(_assetLocation));
    // A story folder is one plain name (getStoryDir would also look up paths below it).
    File::checkPlainName(storyDirectoryName);
    // The lookup makes it the current story folder; but when that is the
    // package's read-only copy, the download still goes to the cache.
    FileUtils::getStoryDir(storyDirectoryName, true);
    _directory = FileUtils::getStoriesDir().resolveName(storyDirectoryName);
    _directory.createDirectory();
    // The file name comes from the description: the checked join keeps it inside the folder.
    _file = _directory.resolveName(_assetName);
}

StreamLoader::~StreamLoader() { destroy(); }

void StreamLoader::start() {
    if (_destroyed) return;
    _bytesLoaded = _prevBytesLoaded = _curBytesLoaded = _bytesTotal = 0;
    read();
}

void StreamLoader::read() {
    if (!_loader) {
        _loader = std::make_shared<runtime::URLStream>();
        _loader->addEventListener(runtime::HTTPStatusEvent::HTTP_STATUS, Listener::member(this, &StreamLoader::onStatus));
        _loader->addEventListener(runtime::ProgressEvent::PROGRESS, Listener::member(this, &StreamLoader::onProgress));
        _loader->addEventListener(Event::COMPLETE, Listener::member(this, &StreamLoader::onComplete));
        _loader->addEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::member(this, &StreamLoader::onError));
    }
    // Every read starts from an empty file, also over one left by an earlier unfinished download.
    if (_file.exists() && !_file.deleteFile()) throw runtime::FileError("cannot delete " + _file.nativePath(), 0);
    _bytesWritten = 0;
    _status = 0;
    try {
        _loader->load(runtime::URLRequest(_assetLocation));
    } catch (const std::exception& e) {
        log().warn(std::string("Error trying to load file | error: ") + e.what() + " | " + _assetLocation, ORIGIN);
        // The download still ends in one report.
        fail(ERROR_LOAD);
    }
}

void StreamLoader::onStatus(runtime::HTTPStatusEvent& event) { _status = event.status(); }

void StreamLoader::onProgress(runtime::ProgressEvent& event) {
    // An error reply's body is the server's message, not the file.
    if (_status >= 400) {
        _loader->readBytes();
        return;
    }
    _bytesTotal = static_cast<double>(event.bytesTotal());
    _prevBytesLoaded = _curBytesLoaded;
    _curBytesLoaded = static_cast<double>(event.bytesLoaded());
    _bytesLoaded = _curBytesLoaded - _prevBytesLoaded;
    if (_bytesLoaded <= 0) return;
    try {
        const std::string chunk = _loader->readBytes();
        _file.append(chunk);
        _bytesWritten += chunk.size();
    } catch (const std::exception& e) {
        log().error(std::string("writeDataToDisk CATCH: ") + e.what(), ORIGIN);
        fail(ERROR_WRITE);
        return;
    }
    // A copy: the callback may destroy this loader.
    if (auto progress = _progressCallBack) progress(event);
}

void StreamLoader::onComplete(Event&) {
    // A reply that ended before its announced size is a broken connection.
    if (_loader->bytesTotal() >= 0 && _bytesWritten != static_cast<std::uint64_t>(_loader->bytesTotal())) {
        readFailed("short read: " + std::to_string(_bytesWritten) + " of " + std::to_string(_loader->bytesTotal()),
                   true);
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
    readFailed(event.text(), transient(event.kind()));
}

void StreamLoader::readFailed(const std::string& why, bool mayRestart) {
    const std::string stars(37, '*');
    log().error(stars, ORIGIN);
    log().error("STREAM_ERROR " + why, ORIGIN);
    log().error("    bytesLoaded: " + formatBytes(_curBytesLoaded), ORIGIN);
    log().error("    _bytesTotal: " + formatBytes(_bytesTotal), ORIGIN);
    log().error(stars, ORIGIN);
    closeReader();
    // Only a read that got somewhere is tried again; one that brought nothing
    // (refused, unreachable) would fail the same way.
    if (!mayRestart || _bytesWritten == 0 || _restarts >= MAX_RESTARTS) {
        fail(ERROR_LOAD);
        return;
    }
    const double wait = RESTART_DELAY_MS * static_cast<double>(1 << _restarts);
    ++_restarts;
    _file.deleteFile();
    _bytesWritten = 0;
    auto* app = runtime::Application::current();
    if (!app) {
        fail(ERROR_LOAD);
        return;
    }
    _schedulerAlive = app->scheduler().aliveToken();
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
