#include "story/loading/StoryModelLoader.h"

#include <algorithm>

#include "runtime/core/Application.h"
#include "runtime/core/ClassState.h"
#include "runtime/events/Listener.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLRequest.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/model/StoryModel.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

using runtime::Event;
using runtime::Listener;

namespace {

void markFailed() {
    // A description without data is the story document's failed state.
    StoryModel::getInstance().init(nlohmann::ordered_json());
}

// The description comes from the app's own service (or a saved copy),
// with the service's private authority when one is set.
runtime::URLRequest descriptionRequest(const std::string& url) {
    runtime::URLRequest request(url);
    request.caFile = RemoteFilePolicy::caFile();
    // A reply beyond what the parser accepts is refused while it arrives.
    request.maxBodyBytes = ObjectUtils::ParseLimits().maxBytes;
    return request;
}

void resetReadAhead();
runtime::ClassState readAheadState{"StoryModelLoader read ahead", &resetReadAhead};

struct ReadAhead {
    std::string url;
    std::unique_ptr<runtime::URLLoader> loader;
    // A read belongs to the loop that began it.
    runtime::Application* app = nullptr;
};

ReadAhead& readAheadSlot() {
    static ReadAhead slot;
    return slot;
}

void resetReadAhead() {
    readAheadState.cleared();
    auto& slot = readAheadSlot();
    if (slot.loader) slot.loader->destroy();
    slot = {};
}

// The read begun ahead for url, if one was and is still good to wait for.
std::unique_ptr<runtime::URLLoader> takeReadAhead(const std::string& url) {
    auto& slot = readAheadSlot();
    if (!slot.loader) return nullptr;
    auto loader = std::move(slot.loader);
    const bool mine = slot.url == url && slot.app == runtime::Application::current();
    slot = {};
    if (mine && loader->connected()) return loader;
    loader->destroy();
    return nullptr;
}

}  // namespace

void StoryModelLoader::readAhead(const std::string& url) {
    auto* app = runtime::Application::current();
    if (url.empty() || !app) return;
    readAheadState.set();
    auto& slot = readAheadSlot();
    if (slot.loader) slot.loader->destroy();
    slot.url = url;
    slot.app = app;
    slot.loader = std::make_unique<runtime::URLLoader>();
    slot.loader->load(descriptionRequest(url));
}

void StoryModelLoader::getStoryModel(const std::string& url, std::function<void()> callback,
                                     const std::string& filePathFromPreview, const std::vector<std::string>& modes) {
    AppDebugger::getInstance().info("url:" + url, ORIGIN);
    _dataURL = url;
    _callback = std::move(callback);
    _filePathFromPreview = filePathFromPreview;
    _modes = modes;
    stopListeningEarly();
    _early = takeReadAhead(url);
    if (_early) {
        _early->addEventListener(Event::COMPLETE, Listener::member(this, &StoryModelLoader::onEarlyComplete));
        _early->addEventListener(runtime::IOErrorEvent::IO_ERROR,
                                 Listener::member(this, &StoryModelLoader::onEarlyFailure));
        // In already (the loop was busy while it came): read now, so that
        // the story's files need not wait for the loop's next turn.
        _catchingUp = true;
        _early->deliverIfComplete();
        _catchingUp = false;
        return;
    }
    addEventListener(Event::COMPLETE, Listener::member(this, &StoryModelLoader::onComplete));
    addEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::member(this, &StoryModelLoader::onFailure));
    load(descriptionRequest(url));
}

void StoryModelLoader::onEarlyComplete(Event&) {
    stopListeningEarly();
    complete(_early->data());
}

void StoryModelLoader::onEarlyFailure(runtime::IOErrorEvent& event) {
    stopListeningEarly();
    onFailure(event);
}

void StoryModelLoader::stopListeningEarly() {
    if (!_early) return;
    _early->removeEventListener(Event::COMPLETE, Listener::member(this, &StoryModelLoader::onEarlyComplete));
    _early->removeEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::member(this, &StoryModelLoader::onEarlyFailure));
}

void StoryModelLoader::onComplete(Event&) { complete(data()); }

void StoryModelLoader::complete(const std::string& received) {
    stopListening();
    rawData = received;
    // Raw line breaks inside string values would fail the parse; carriage returns are white space.
    std::string text = rawData;
    std::erase(text, '\n');
    if (auto document = ObjectUtils::parseJson(text)) {
        StoryModel::getInstance().init(*document, _filePathFromPreview, _modes);
    } else {
        AppDebugger::getInstance().fatal(
            "We cannot load the story because the file located at\n\t" + _dataURL +
                "\ncontains invalid JSON data.Possible causes for this error are:"
                "\n\t\t-Missing commas between objects or properties."
                "\n\t\t-An extra comma at the end of a list of of objects or properties."
                "\n\t\t-An umatched curly brace, square bracket, single quote, or double quote."
                "\n\t\t-Etc...",
            ORIGIN, "invalid JSON, or nested or sized beyond the parser's limits");
        markFailed();
    }
    finish();
}

void StoryModelLoader::onFailure(runtime::IOErrorEvent& event) {
    stopListening();
    rawData.clear();
    AppDebugger::getInstance().simpleLog(std::string_view(ORIGIN),
                                         "onFailure " + std::to_string(event.errorID()) + ", " + _dataURL);
    StoryEvent error(StoryEvent::SERVICE_ERROR);
    CentralEventDispatcher::getInstance().dispatchEvent(error);
    markFailed();
    finish();
}

void StoryModelLoader::finish() {
    if (_catchingUp && StoryModel::getInstance().serviceFailure()) {
        // A description that makes no story is told at the reply's usual
        // turn, as if it had not been read ahead: what it sets off (a
        // dialog, the screens behind it hidden) must not come in the middle
        // of the work that held the loop.
        if (auto* app = runtime::Application::current()) {
            app->post([this, alive = lifeWatch()] {
                if (!alive.expired()) finish();
            });
            app->hurry();
            return;
        }
    }
    // The callback usually destroys this loader.
    auto callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback();
}

void StoryModelLoader::stopListening() {
    removeEventListener(Event::COMPLETE, Listener::member(this, &StoryModelLoader::onComplete));
    removeEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::member(this, &StoryModelLoader::onFailure));
}

void StoryModelLoader::destroy() {
    runtime::URLLoader::destroy();
    // Kept, not freed: this may run from inside its events.
    if (_early) _early->destroy();
    _callback = nullptr;
    _filePathFromPreview.clear();
    _modes.clear();
    _dataURL.clear();
    rawData.clear();
}

}  // namespace story
