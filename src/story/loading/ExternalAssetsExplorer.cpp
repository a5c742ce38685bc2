/*
 * Turns one loaded clip file into the list of clips a page uses. loadAssets starts a Loader whose
 * COMPLETE event leads through onLoaded to pickElements, and only then is GRAPHICAL_ASSETS_READY
 * sent; a load error goes to CentralEventDispatcher instead. Picked clips are held both by the
 * main timeline and by _elements until a delayed detachChildren empties the timeline.
 * _graphicsLoader is set only while a load is under way and _detachPending only while that delayed
 * call is due; destroy uses both to settle what is unfinished.
 */
#include "story/loading/ExternalAssetsExplorer.h"

#include <exception>

#include "runtime/display/MovieClip.h"
#include "runtime/events/Listener.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderEvent.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/PageModel.h"
#include "story/utils/AppDebugger.h"

namespace story {

using runtime::Event;
using runtime::Listener;
using runtime::LoaderEvent;
using runtime::MovieClip;

namespace {

AppDebugger& log() { return AppDebugger::getInstance(); }

}  // namespace

ExternalAssetsExplorer::ExternalAssetsExplorer(const std::shared_ptr<PageModel>& model) : _model(model) {
    // The page owns this library, so only a weak link back; the names are all the pick needs.
    if (model) {
        _pageId = model->id();
        _graphics = model->graphics();
    }
}

ExternalAssetsExplorer::~ExternalAssetsExplorer() { destroy(); }

void ExternalAssetsExplorer::loadAssets(const std::string& url) {
    // Ends a load still under way, so its late COMPLETE cannot be taken for the new one. Clips
    // picked earlier stay until the new file completes.
    stopLoad();
    _assetsLocation = url;
    _graphicsLoader = std::make_shared<runtime::Loader>();
    // The file's classes join the app's own, so its symbols are found by name anywhere.
    _graphicsLoader->setJoinsApplicationDomain(true);
    _graphicsLoader->addEventListener(Event::COMPLETE, Listener::member(this, &ExternalAssetsExplorer::onLoaded));
    _graphicsLoader->addEventListener(LoaderEvent::IO_ERROR, Listener::member(this, &ExternalAssetsExplorer::onLoadError));
    _graphicsLoader->load(url);
}

void ExternalAssetsExplorer::detachHandlers() {
    if (!_graphicsLoader) return;
    _graphicsLoader->removeEventListener(Event::COMPLETE, Listener::member(this, &ExternalAssetsExplorer::onLoaded));
    _graphicsLoader->removeEventListener(LoaderEvent::IO_ERROR,
                                         Listener::member(this, &ExternalAssetsExplorer::onLoadError));
}

void ExternalAssetsExplorer::onLoaded(Event&) {
    log().info("Finished loading asset from " + _assetsLocation, ORIGIN);
    // Must come before the move, since detachHandlers does nothing once _graphicsLoader is empty.
    detachHandlers();
    auto loader = std::move(_graphicsLoader);
    _graphicsLoader.reset();
    // Content that is not a MovieClip gives a null timeline: every name is then logged as missing,
    // yet the ready event still goes out.
    _mainTimeline = std::dynamic_pointer_cast<MovieClip>(loader->content());
    if (_mainTimeline) _mainTimeline->stop();
    _domain = loader->library();
    pickElements();
    PlaybackEngineApplicationEvent ready(PlaybackEngineApplicationEvent::GRAPHICAL_ASSETS_READY);
    dispatchEvent(ready);
}

void ExternalAssetsExplorer::onLoadError(LoaderEvent& event) {
    detachHandlers();
    _graphicsLoader.reset();
    StoryEvent error(StoryEvent::SERVICE_ERROR);
    CentralEventDispatcher::getInstance().dispatchEvent(error);
    log().error("There was an error trying to load the assets file located at " + _assetsLocation +
                    "\nPlease verify the correct location of the file.",
                ORIGIN, event.text());
}

void ExternalAssetsExplorer::pickElements() {
    _elements.clear();
    log().debug("pick the page's clips from " + _assetsLocation, ORIGIN);
    for (const std::string& entry : _graphics) {
        // The part from '#' on is left out of the lookup: "tree#2" searches for "tree", and a
        // plain "tree" stays whole, because substr takes npos as the rest of the string.
        const std::string name = entry.substr(0, entry.find('#'));
        auto clip = _mainTimeline ? std::dynamic_pointer_cast<MovieClip>(_mainTimeline->getChildByName(name)) : nullptr;
        if (!clip) {
            log().error("no clip " + entry + " in the library " + _assetsLocation, ORIGIN);
            // Skipped entries leave no gap, so positions in _elements may differ from those in
            // _graphics.
            continue;
        }
        clip->gotoAndStop(1);
        _elements.push_back(std::move(clip));
    }
    if (!_mainTimeline) return;
    _detachPending = true;
    // The last argument ties the call to this object, which is how destroy finds and cancels it.
    runtime::TweenEngine::current().delayedCall(DETACH_DELAY_SECONDS, [this] { detachChildren(); }, this);
}

void ExternalAssetsExplorer::detachChildren() {
    _detachPending = false;
    if (!_mainTimeline) return;
    // Runs from the top index down, because removing a child shifts those above it: with 3
    // children it visits 2, 1, 0 and skips none.
    for (int i = _mainTimeline->numChildren() - 1; i >= 0; --i) {
        auto child = _mainTimeline->getChildAt(i);
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(child)) {
            clip->gotoAndStop(1);
            _mainTimeline->removeChild(clip.get());
        } else {
            log().error("layer " + std::to_string(i) + " of " + _assetsLocation + " is not a timeline clip", ORIGIN);
        }
    }
}

std::shared_ptr<MovieClip> ExternalAssetsExplorer::getMovieClip(const std::string& instanceName) const {
    for (const auto& clip : _elements)
        if (clip->name() == instanceName) return clip;
    return nullptr;
}

void ExternalAssetsExplorer::stopLoad() {
    if (!_graphicsLoader) return;
    log().debug("stop load " + _assetsLocation, ORIGIN);
    try {
        // An exception from close is only logged, so the handlers are still detached and the
        // loader still unloaded below.
        _graphicsLoader->close();
    } catch (const std::exception& e) {
        log().warn(std::string("stopLoad :: warn:  ") + e.what(), ORIGIN);
    }
    detachHandlers();
    _graphicsLoader->unloadAndStop();
    _graphicsLoader.reset();
}

void ExternalAssetsExplorer::destroy() {
    if (_detachPending) {
        if (auto* app = runtime::Application::current()) {
            (void)app;
            runtime::TweenEngine::current().killDelayedCallsTo(static_cast<const void*>(this));
        }
        // Does the postponed detaching now, while _mainTimeline is still set; after the resets
        // below there would be no timeline left to empty.
        detachChildren();
    }
    if (_mainTimeline || _graphicsLoader) log().debug("destroy library of page " + _pageId, ORIGIN);
    stopLoad();
    _elements.clear();
    _model.reset();
    _mainTimeline.reset();
    _domain.reset();
}

}  // namespace story
