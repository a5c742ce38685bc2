#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Scheduler.h"
#include "runtime/fs/File.h"
#include "runtime/net/ProgressEvent.h"

namespace runtime {
class Event;
class HTTPStatusEvent;
class IOErrorEvent;
class URLDownload;
}  // namespace runtime

namespace story {

// Fetches one file over HTTP into a story folder; the network thread writes
// every chunk to disk as it arrives, so a file is never held whole in memory
// and the loop's frame rate never slows the transfer. The file on
// disk is either complete or absent: only a 200 reply carries the file, and
// a download that fails or is destroyed before the end removes what it
// wrote. Complete means the file is on disk with the size the reply
// announced and the size the description lists. The service lists 0 for a
// file it knows no size of (a film) and for an empty one: such a file may be
// empty, or up to the cap of RemoteFilePolicy::maxUnlistedBytes(), and so
// may a file the description does not list, though not empty. A reply
// announced or streaming past the size it may have is refused at once,
// before more than that is written, and is not tried again. A connection that breaks after some bytes restarts from
// byte 0 a few times, waiting longer each time, and a 503 is asked again
// after its Retry-After, within the same cap, before either counts as a
// load error. Addresses are https only (see RemoteFilePolicy).
class StreamLoader {
public:
    static constexpr const char* ERROR_LOAD = "ERROR_LOAD";
    static constexpr const char* ERROR_WRITE = "ERROR_WRITE";
    static constexpr const char* ORIGIN = "[ StreamLoader ]";
    // Restarts after a broken connection, and the wait before the first one
    // (doubled for each further restart), on the loop's clock.
    static constexpr int MAX_RESTARTS = 3;
    static constexpr double RESTART_DELAY_MS = 250;
    // A 503 that asks to come back later than this fails at once.
    static constexpr double MAX_RETRY_AFTER_S = 30;

    using CompleteCallback = std::function<void(const runtime::File&)>;
    using ProgressCallback = std::function<void(const runtime::ProgressEvent&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // Throws std::runtime_error("No asset location passed.") for an empty URL
    // and runtime::PathError when the story folder or the file name is not a
    // plain name. The story folder is looked up with creation.
    StreamLoader(std::string url, std::string_view storyDirectoryName, CompleteCallback complete = nullptr,
                 ProgressCallback progress = nullptr, ErrorCallback error = nullptr);
    // Into a story folder that openFolder() gave: a story's many files look
    // it up once.
    StreamLoader(std::string url, runtime::File storyFolder, CompleteCallback complete = nullptr,
                 ProgressCallback progress = nullptr, ErrorCallback error = nullptr);
    // The story folder downloads go to, looked up (which makes it the
    // current story folder) and created; runtime::PathError for a name that
    // is not plain.
    static runtime::File openFolder(std::string_view storyDirectoryName);
    ~StreamLoader();
    StreamLoader(const StreamLoader&) = delete;
    StreamLoader& operator=(const StreamLoader&) = delete;

    // Replaces the completion and error callbacks given at construction.
    void setCallbacks(CompleteCallback complete, ErrorCallback error) {
        _completeCallBack = std::move(complete);
        _errorCallBack = std::move(error);
    }
    // The byte count the description lists for the file; a file of another
    // size is a failed download. 0 lists no size, and lets the file be empty.
    void setExpectedSize(std::optional<std::uint64_t> bytes) { _expectedSize = bytes; }
    void setProgressCallback(ProgressCallback progress) { _progressCallBack = std::move(progress); }
    void start();
    // Stops everything; no callback follows. A file not yet complete is removed.
    void destroy();

    const std::string& assetLocation() const { return _assetLocation; }
    const std::string& assetName() const { return _assetName; }
    const runtime::File& file() const { return _file; }
    // Bytes of the current read written to the file so far.
    std::uint64_t bytesWritten() const { return _bytesWritten; }
    int restarts() const { return _restarts; }

private:
    void read();
    void onStatus(runtime::HTTPStatusEvent& event);
    void onProgress(runtime::ProgressEvent& event);
    void onComplete(runtime::Event& event);
    void onError(runtime::IOErrorEvent& event);
    // A broken read: restart after a wait (the doubling one when waitMs is
    // negative), or report ERROR_LOAD.
    void readFailed(const std::string& why, bool mayRestart, double waitMs = -1);
    void onUnavailable();
    void fail(const char* kind);
    bool sizeListed() const { return _expectedSize && *_expectedSize > 0; }
    void closeReader();

    std::shared_ptr<runtime::URLDownload> _loader;
    runtime::CallId _restartCall = 0;
    runtime::LifeToken::Watch _schedulerAlive;
    std::string _assetLocation;
    std::string _assetName;
    runtime::File _file;
    void placeIn(const runtime::File& storyFolder);
    CompleteCallback _completeCallBack;
    ProgressCallback _progressCallBack;
    ErrorCallback _errorCallBack;
    double _bytesLoaded = 0;
    double _prevBytesLoaded = 0;
    double _curBytesLoaded = 0;
    double _bytesTotal = 0;
    std::uint64_t _bytesWritten = 0;
    int _status = 0;
    std::optional<std::string> _retryAfter;
    std::optional<std::uint64_t> _expectedSize;
    int _restarts = 0;
    bool _destroyed = false;
};

}  // namespace story
