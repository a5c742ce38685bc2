#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/LoaderEvent.h"

namespace runtime {

// Loads one clip library (from the app package, a file, a folder, bytes or
// a URL) without stalling the loop: the files are read, checked and decoded
// on a worker thread, and the events arrive on the loop in the Completions
// phase: "open", "progress"..., then "init" and "complete", or "ioError"
// with the error's text. Once complete, the library's symbols are looked up
// by name here or, when the loader joins the application domain (the
// default), anywhere in the application.
//
// Without an application the load runs on the calling thread and the events
// are sent before the call returns (tools). A loader must not outlive its
// application.
class URLLoader;

class Loader : public EventDispatcher {
public:
    enum class State { Idle, Loading, Loaded, Failed };

    explicit Loader(Application* app = Application::current());
    ~Loader() override;

    // A library file or folder path, or an http(s) URL.
    void load(const std::string& location);
    // A path relative to the app package's assets folder, plain names only.
    void loadFromPackage(const std::string& relative);
    // A zip file already in memory.
    void loadBytes(std::vector<std::uint8_t> zip, std::string name);
    // Cancels a load under way; no more events come from it.
    void close();
    // Forgets the library and the content (removed from its parent). The
    // instances made from it live on.
    void unload();
    // The same after stopping every clip of the content, their timeline
    // sounds, tweens and delayed calls.
    void unloadAndStop();
    // unload() and drop every listener.
    void destroy();

    State state() const { return _state; }
    const std::string& location() const { return _location; }
    std::uint64_t bytesLoaded() const { return _loaded; }
    std::uint64_t bytesTotal() const { return _total; }
    // The last error's text, after "ioError".
    const std::string& error() const { return _error; }
    const std::shared_ptr<Library>& library() const { return _library; }
    // An instance of the library's main symbol, made when the load
    // completes; nullptr when the library names none.
    const DisplayObjectPtr& content() const { return _content; }

    // Lookups in the loaded library; before "complete" they find nothing.
    bool hasDefinition(const std::string& name) const;
    // Throws std::invalid_argument for an unknown name or before "complete".
    SymbolClass getDefinition(const std::string& name) const;
    DisplayObjectPtr instantiate(const std::string& name) const { return getDefinition(name).create(); }

    bool joinsApplicationDomain() const { return _joinDomain; }
    void setJoinsApplicationDomain(bool join) { _joinDomain = join; }
    void setLimits(const LibraryLimits& limits) { _limits = limits; }

    // The app package's assets folder (the identity's package unless set).
    static std::string packageRoot();
    static void setPackageRoot(std::string root);

    // URLs are fetched with the runtime's URLLoader. A fetcher set here
    // (tests, another transport) takes its place: called on the loop with the
    // URL, it reports progress and then exactly one of done (the body) or
    // failed (a text), on the loop.
    using UrlFetcher = std::function<void(const std::string& url,
                                          std::function<void(std::uint64_t loaded, std::uint64_t total)> progress,
                                          std::function<void(std::vector<std::uint8_t> body)> done,
                                          std::function<void(const std::string& error)> failed)>;
    static void setUrlFetcher(UrlFetcher fetcher);

private:
    struct Job;
    void start(std::string location, std::vector<std::uint8_t> bytes, bool fromBytes);
    // Runs on the worker thread (or the caller's, without an application).
    // A download reports its own progress, so its unpacking reports none.
    static void runJob(const std::shared_ptr<Job>& job, Application* app, LibraryLimits limits, std::string path,
                       std::vector<std::uint8_t> bytes, bool fromBytes, bool reportProgress);
    void onProgress(std::uint64_t loaded, std::uint64_t total);
    void onLoaded(std::shared_ptr<Library> library);
    void onFailed(const std::string& text);
    void joinWorker();
    void unpack(const std::shared_ptr<Job>& job, std::vector<std::uint8_t> body);

    Application* _app;
    State _state = State::Idle;
    std::string _location;
    std::uint64_t _loaded = 0, _total = 0;
    std::string _error;
    std::shared_ptr<Library> _library;
    DisplayObjectPtr _content;
    bool _joinDomain = true;
    LibraryLimits _limits;
    std::shared_ptr<Job> _job;
    std::thread _worker;
    std::shared_ptr<URLLoader> _download;
};

using LoaderPtr = std::shared_ptr<Loader>;

}  // namespace runtime
