/*
 * Fetches one file over the network into memory and writes it to a folder when asked. The
 * constructor starts the request; from then on the URLLoader's events drive the object, until one
 * of the two end handlers takes _loader, keeps or drops the reply, and calls back. The bytes stay
 * in _assetData until destroy, so saveAsset can be called more than once after completion.
 */
#include "story/loading/AssetLoader.h"

#include <exception>

#include "runtime/events/Listener.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/URLLoader.h"
#include "runtime/net/URLRequest.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AssetUtils.h"

namespace story {

using runtime::Event;
using runtime::Listener;

namespace {
AppDebugger& log() { return AppDebugger::getInstance(); }
}  // namespace

AssetLoader::AssetLoader(std::string url, Callback complete, Callback error, ProgressCallback progress)
    : _assetLocation(std::move(url)),
      _completeCallBack(std::move(complete)),
      _errorCallBack(std::move(error)),
      _progressCallBack(std::move(progress)) {
    if (_assetLocation.empty()) {
        log().warn("No asset location passed.", ORIGIN);
        return;
    }
    _assetName = std::string(AssetUtils::fileNameOf(_assetLocation));
    _loader = std::make_shared<runtime::URLLoader>();
    _loader->addEventListener(Event::COMPLETE, Listener::lambda([this](Event&) {
        // Taking the loader out of the member first means that a callback which destroys this
        // object finds _loader empty and does not destroy it a second time, while the local
        // pointer keeps it alive to the end of the handler.
        auto loader = std::move(_loader);
        _loader.reset();
        _assetData = loader->data();
        log().debug("Asset has finished downloading from " + _assetLocation +
                        ", assetData.length: " + std::to_string(_assetData->size()),
                    ORIGIN);
        loader->destroy();
        // Calls a copy, because the callback may delete this object or call destroy(), which would
        // clear the member while it is running.
        if (auto complete = _completeCallBack) complete();
    }));
    _loader->addEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::lambda([this](Event&) {
        auto loader = std::move(_loader);
        _loader.reset();
        log().warn("Asset has failed to load from " + _assetLocation, ORIGIN);
        loader->destroy();
        if (auto error = _errorCallBack) error();
    }));
    if (_progressCallBack) {
        _loader->addEventListener(runtime::ProgressEvent::PROGRESS, Listener::lambda([this](Event& e) {
            auto& p = static_cast<runtime::ProgressEvent&>(e);
            if (auto progress = _progressCallBack) progress({_assetName, p.bytesLoaded(), p.bytesTotal()});
        }));
    }
    log().debug("LOAD assetLocation: " + _assetLocation, ORIGIN);
    // Cover art comes from catalogue records: web addresses only, and a
    // local file: address ends in the read-error callback.
    _loader->load(RemoteFilePolicy::request(_assetLocation));
}

AssetLoader::~AssetLoader() { destroy(); }

bool AssetLoader::saveAsset(const runtime::File& folder) const {
    if (!_assetData) {
        log().warn("Error saveAsset: asset not loaded " + _assetName, ORIGIN);
        return false;
    }
    try {
        folder.resolveName(_assetName).write(*_assetData);
    } catch (const std::exception& e) {
        log().warn("Error trying to write " + _assetName + " | error: " + e.what() + " | " + folder.nativePath(), ORIGIN);
        return false;
    }
    log().debug("saveAsset: directory.url: " + folder.url(), ORIGIN);
    return true;
}

// Dropping the bytes makes loaded() false and saveAsset fail. Repeating the call, as the
// destructor may, finds nothing left to do.
void AssetLoader::destroy() {
    if (_loader) {
        _loader->destroy();
        _loader.reset();
    }
    _assetData.reset();
    _completeCallBack = nullptr;
    _errorCallBack = nullptr;
    _progressCallBack = nullptr;
}

}  // namespace story
