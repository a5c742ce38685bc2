#include "story/loading/StoryModelLoader.h"

#include <algorithm>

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

}  // namespace

void StoryModelLoader::getStoryModel(const std::string& url, std::function<void()> callback,
                                     const std::string& filePathFromPreview, const std::vector<std::string>& modes) {
    AppDebugger::getInstance().info("url:" + url, ORIGIN);
    _dataURL = url;
    _callback = std::move(callback);
    _filePathFromPreview = filePathFromPreview;
    _modes = modes;
    addEventListener(Event::COMPLETE, Listener::member(this, &StoryModelLoader::onComplete));
    addEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::member(this, &StoryModelLoader::onFailure));
    // The description comes from the app's own service (or a saved copy),
    // with the service's private authority when one is set.
    runtime::URLRequest request(url);
    request.caFile = RemoteFilePolicy::caFile();
    // A reply beyond what the parser accepts is refused while it arrives.
    request.maxBodyBytes = ObjectUtils::ParseLimits().maxBytes;
    load(request);
}

void StoryModelLoader::onComplete(Event&) {
    stopListening();
    rawData = data();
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
    _callback = nullptr;
    _filePathFromPreview.clear();
    _modes.clear();
    _dataURL.clear();
    rawData.clear();
}

}  // namespace story
