/*
 * Turns a path, a block of zip bytes or a URL into a loaded library and tells listeners how it
 * went. Paths and bytes go through start() straight to runJob(); a URL is downloaded first and its
 * body reaches runJob() through unpack(). runJob() reads the archive away from the loop and hands
 * its results back as posted calls to onProgress(), onLoaded() or onFailed(), which change the
 * loader's state and dispatch the events. Each load has its own Job, and close() raises that job's
 * cancel flag, so calls still queued for an older load do nothing when they run.
 */
#include "runtime/loader/Loader.h"

#include "runtime/text/TextSymbols.h"

#include <atomic>
#include <stdexcept>

#include "runtime/core/Log.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/core/AppIdentity.h"
#include "runtime/loader/LibraryArchive.h"
#include "runtime/loader/LibraryError.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/URLLoader.h"

namespace runtime {

namespace {
std::string& packageRootValue() {
    static std::string root = AppIdentity::package().string();
    return root;
}
// Empty until setUrlFetcher() is called, and load() then downloads with a URLLoader instead.
Loader::UrlFetcher& urlFetcher() {
    static Loader::UrlFetcher f;
    return f;
}
bool isUrl(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }
}  // namespace

// One load; the worker and the events it posts share it. `owner` is touched
// only on the loop thread, and only while `cancel` is false.
struct Loader::Job {
    // Atomic because the loop thread sets it while the worker may be reading it through
    // LoadOptions::cancel.
    std::atomic<bool> cancel{false};
    // A plain pointer that does not keep the loader alive; the destructor's close() sets `cancel`,
    // which stops queued calls from following it.
    Loader* owner = nullptr;
};

Loader::Loader(Application* app) : _app(app) {}

// Joining here is required: destroying a std::thread that is still joinable ends the program.
Loader::~Loader() { close(); }

std::string Loader::packageRoot() { return packageRootValue(); }
void Loader::setPackageRoot(std::string root) { packageRootValue() = std::move(root); }
void Loader::setUrlFetcher(UrlFetcher fetcher) { urlFetcher() = std::move(fetcher); }

void Loader::load(const std::string& location) {
    if (!isUrl(location)) {
        start(location, {}, false);
        return;
    }
    close();
    _location = location;
    _state = State::Loading;
    _error.clear();
    auto job = std::make_shared<Job>();
    job->owner = this;
    _job = job;
    if (!_app) {
        onFailed("cannot load " + location + ": downloads need a running application");
        return;
    }
    // Posted, not dispatched, so listeners added right after load() returns still hear "open".
    _app->post([job] { if (!job->cancel) { LoaderEvent e(Event::OPEN); job->owner->dispatchEvent(e); } });
    if (auto& fetch = urlFetcher()) {
        fetch(
            location,
            [job](std::uint64_t loaded, std::uint64_t total) { if (!job->cancel) job->owner->onProgress(loaded, total); },
            [job](std::vector<std::uint8_t> body) { if (!job->cancel) job->owner->unpack(job, std::move(body)); },
            [job, location](const std::string& error) {
                if (!job->cancel) job->owner->onFailed("cannot load " + location + ": " + error);
            });
        return;
    }
    _download = std::make_shared<URLLoader>();
    // The download owns its listeners, so a shared pointer captured in one of them would be a
    // cycle that keeps the download alive. The listener locks the weak one instead, which also
    // holds the download while its data is copied.
    std::weak_ptr<URLLoader> weak = _download;
    _download->addEventListener(ProgressEvent::PROGRESS, Listener::function(this, "loader.progress", [job](Event& e) {
        auto* p = e.as<ProgressEvent>();
        // An unknown total is passed on as 0.
        if (!job->cancel && p) job->owner->onProgress(p->bytesLoaded(), p->totalKnown() ? std::uint64_t(p->bytesTotal()) : 0);
    }));
    _download->addEventListener(Event::COMPLETE, Listener::function(this, "loader.complete", [job, weak](Event&) {
        auto d = weak.lock();
        if (job->cancel || !d) return;
        const std::string& data = d->data();
        job->owner->unpack(job, std::vector<std::uint8_t>(data.begin(), data.end()));
    }));
    _download->addEventListener(IOErrorEvent::IO_ERROR, Listener::function(this, "loader.ioError", [job, location](Event& e) {
        auto* io = e.as<IOErrorEvent>();
        if (!job->cancel) job->owner->onFailed("cannot load " + location + ": " + (io ? io->text() : std::string("failed")));
    }));
    try {
        URLRequest request(location);
        request.maxBodyBytes = _limits.maxArchiveBytes;  // a body beyond it ends as an error, not in memory
        _download->load(request);
    } catch (const std::exception& ex) {
        std::string text = "cannot load " + location + ": " + ex.what();
        // A request that throws at once is still reported from the loop, after load() has
        // returned, like any other download failure.
        _app->post([job, text] { if (!job->cancel) job->owner->onFailed(text); });
    }
}

void Loader::unpack(const std::shared_ptr<Job>& job, std::vector<std::uint8_t> body) {
    joinWorker();
    // The limits and the location are copied into the thread, so later changes to the loader's
    // members do not affect a load under way. The location serves as the archive's name, since the
    // content comes from the bytes.
    _worker = std::thread([job, app = _app, limits = _limits, location = _location, body = std::move(body)]() mutable {
        runJob(job, app, limits, location, std::move(body), true, false);
    });
}

void Loader::loadFromPackage(const std::string& relative) {
    if (!LibraryArchive::isSafePath(relative)) {
        close();
        _location = relative;
        _state = State::Loading;
        auto text = "\"" + relative + "\" is not a path inside the app package";
        auto job = std::make_shared<Job>();
        job->owner = this;
        _job = job;
        // A refused path fails the way a real load does: state Loading first, then a posted
        // "ioError", or an immediate one without an application.
        if (_app) _app->post([job, text] { if (!job->cancel) job->owner->onFailed(text); });
        else onFailed(text);
        return;
    }
    start(packageRoot() + "/" + relative, {}, false);
}

void Loader::loadBytes(std::vector<std::uint8_t> zip, std::string name) { start(std::move(name), std::move(zip), true); }

void Loader::start(std::string location, std::vector<std::uint8_t> bytes, bool fromBytes) {
    // The earlier load must be cancelled and its thread joined first, since assigning to a
    // joinable std::thread ends the program.
    close();
    _location = location;
    _state = State::Loading;
    _error.clear();
    _loaded = _total = 0;
    auto job = std::make_shared<Job>();
    job->owner = this;
    _job = job;
    if (!_app) {
        LoaderEvent open(Event::OPEN);
        dispatchEvent(open);
        runJob(job, nullptr, _limits, std::move(location), std::move(bytes), fromBytes, true);
        return;
    }
    _app->post([job] { if (!job->cancel) { LoaderEvent e(Event::OPEN); job->owner->dispatchEvent(e); } });
    _worker = std::thread([job, app = _app, limits = _limits, location = std::move(location), bytes = std::move(bytes),
                           fromBytes]() mutable { runJob(job, app, limits, std::move(location), std::move(bytes), fromBytes, true); });
}

void Loader::runJob(const std::shared_ptr<Job>& job, Application* app, LibraryLimits limits, std::string path,
                    std::vector<std::uint8_t> bytes, bool fromBytes, bool reportProgress) {
    // Delivers on the loop, or at once when there is no loop.
    auto deliver = [app, job](std::function<void(Loader&)> fn) {
        if (!app) {
            if (!job->cancel) fn(*job->owner);
            return;
        }
        // The flag is tested when the call runs on the loop, not when it is posted, so a close()
        // in between still suppresses it.
        app->post([job, fn = std::move(fn)] { if (!job->cancel) fn(*job->owner); });
    };
    try {
        std::unique_ptr<LibraryArchive> archive =
            fromBytes ? LibraryArchive::fromZipBytes(std::move(bytes), path, limits) : LibraryArchive::open(path, limits);
        Library::LoadOptions options;
        options.limits = limits;
        // Points into the job, which the caller's shared pointer keeps alive for as long as the
        // reading lasts.
        options.cancel = &job->cancel;
        if (reportProgress)
            options.progress = [&deliver](std::uint64_t done, std::uint64_t total) {
                deliver([done, total](Loader& l) { l.onProgress(done, total); });
            };
        auto lib = Library::fromArchive(*archive, options);
        deliver([lib](Loader& l) { l.onLoaded(lib); });
    } catch (const std::exception& e) {
        std::string text = e.what();
        // A cancelled read that ends in an exception also comes through here, and deliver() then
        // drops the text.
        deliver([text](Loader& l) { l.onFailed(text); });
    }
}

void Loader::onProgress(std::uint64_t loaded, std::uint64_t total) {
    // Kept because "init", "complete" and "ioError" repeat the last counts: after progress of 300
    // of 300, "complete" carries 300 and 300.
    _loaded = loaded;
    _total = total;
    LoaderEvent e(LoaderEvent::PROGRESS, loaded, total);
    dispatchEvent(e);
}

void Loader::onLoaded(std::shared_ptr<Library> library) {
    // The worker posts this call as its last piece of work, so the join waits only for the thread
    // to wind down.
    joinWorker();
    _download.reset();
    _job.reset();
    _library = std::move(library);
    try {
        _content = _library->instantiateMain();
    } catch (const std::exception& e) {
        // A main symbol that cannot be built fails the whole load, so the library is dropped
        // before "ioError" and lookups find nothing from it.
        _library.reset();
        onFailed(e.what());
        return;
    }
    // Done before "init", so listeners can already look symbols up through the domain.
    if (_joinDomain && _app) _app->service<ApplicationDomain>().addLibrary(_library);
    // Text in the library (a story page's words) draws in the fonts it carries.
    TextSymbols::registerFonts(*_library);
    _state = State::Loaded;
    LoaderEvent init(Event::INIT, _loaded, _total);
    dispatchEvent(init);
    if (_state != State::Loaded) return;  // a listener unloaded it
    LoaderEvent complete(Event::COMPLETE, _loaded, _total);
    dispatchEvent(complete);
}

void Loader::onFailed(const std::string& text) {
    joinWorker();
    _job.reset();
    _state = State::Failed;
    _error = text;
    logLine("[ Loader ] " + text);
    LoaderEvent e(LoaderEvent::IO_ERROR, _loaded, _total, text);
    dispatchEvent(e);
}

void Loader::joinWorker() {
    // A thread that joins itself gets an exception, hence the comparison of ids.
    if (_worker.joinable() && _worker.get_id() != std::this_thread::get_id()) _worker.join();
}

void Loader::close() {
    if (_download) {
        _download->destroy();
        _download.reset();
    }
    if (_job) {
        // Set before the join, so the worker can stop early and the loop does not have to wait for
        // the full read.
        _job->cancel = true;
        _job.reset();
    }
    joinWorker();
    // Only a load under way goes back to Idle; Loaded and Failed stay as they are, and so do the
    // library and content.
    if (_state == State::Loading) _state = State::Idle;
}

void Loader::unload() {
    close();
    // Noted before the pointers are cleared: "unload" is sent only if there was something to drop,
    // so a second unload() is silent.
    bool had = _library || _content;
    if (_content)
        if (auto* p = _content->parent()) p->removeChild(_content.get());
    // Has to come before _library.reset(), because the domain is given the library's pointer to
    // remove it by.
    if (_library && _app)
        if (auto* domain = _app->findService<ApplicationDomain>()) domain->removeLibrary(_library.get());
    _content.reset();
    _library.reset();
    _state = State::Idle;
    if (had) {
        LoaderEvent e(Event::UNLOAD);
        dispatchEvent(e);
    }
}

void Loader::unloadAndStop() {
    // Comes first because unload() lets go of the content.
    if (_content) MovieClip::stopAllIn(*_content);
    unload();
}

void Loader::destroy() {
    // Unloading before the listeners are removed lets them receive the final "unload".
    unload();
    removeAllEventListeners();
}

bool Loader::hasDefinition(const std::string& name) const { return _library && _library->hasDefinition(name); }

SymbolClass Loader::getDefinition(const std::string& name) const {
    if (!_library) throw std::invalid_argument("no clip library is loaded (asked for \"" + name + "\")");
    return _library->getDefinition(name);
}

}  // namespace runtime
