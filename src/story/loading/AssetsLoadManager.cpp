/*
 * Spreads the loading of page libraries over timer ticks and reports when all are ready.
 * loadAssets stores the list and starts a repeating timer, onTick gives a page its
 * ExternalAssetsExplorer and starts that load, and onGraphicalAssetsReady counts the reports.
 * _pending ties the two ends together: a library is in it from its tick until its report, or until
 * reset.
 */
#include "story/loading/AssetsLoadManager.h"

#include <algorithm>

#include "runtime/core/Application.h"
#include "runtime/events/Listener.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/loading/ExternalAssetsExplorer.h"
#include "story/model/PageModel.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/FileUtils.h"

namespace story {

using runtime::Listener;

AssetsLoadManager::~AssetsLoadManager() { destroy(); }

void AssetsLoadManager::loadAssets(const std::vector<std::shared_ptr<PageModel>>& pages, int intervalMs) {
    AppDebugger::getInstance().debug("loadAssets ", ORIGIN);
    // Clears the previous request before the new counts are set, so a library still loading for it
    // can no longer raise them.
    reset();
    _assetsToLoad = pages;
    _loadInterval = intervalMs;
    _totalAssets = static_cast<int>(pages.size());
    _assetsLoaded = 0;
    if (pages.empty()) return;
    auto* app = runtime::Application::current();
    if (!app) {
        AppDebugger::getInstance().error("loadAssets needs a running application", ORIGIN);
        return;
    }
    AppDebugger::getInstance().debug("startTimer ", ORIGIN);
    auto& scheduler = app->scheduler();
    // A timer id means something only to the scheduler that issued it; the watch lets reset() skip
    // the cancel once that scheduler is gone.
    _schedulerAlive = scheduler.lifeWatch();
    _loadTimer = scheduler.every(std::max(intervalMs, 1), _totalAssets, [this](int count) { onTick(count); });
}

void AssetsLoadManager::onTick(int count) {
    if (count < 1 || count > static_cast<int>(_assetsToLoad.size())) return;
    // The timer was given as many ticks as there are pages, so this is its last; zeroing the id
    // keeps reset() from cancelling a finished timer. With 3 pages, count 3 clears the id and
    // loads index 2.
    if (count == static_cast<int>(_assetsToLoad.size())) _loadTimer = 0;
    const auto page = _assetsToLoad[count - 1];
    if (!page) return;
    auto library = std::make_shared<ExternalAssetsExplorer>(page);
    page->setLibrary(library);
    library->addEventListener(PlaybackEngineApplicationEvent::GRAPHICAL_ASSETS_READY,
                              Listener::member(this, &AssetsLoadManager::onGraphicalAssetsReady));
    // Listed before the load begins, so a report sent from within loadAssets would still be found.
    _pending.push_back(library);
    // The cache's story folder, else the package copy; a refused name loads nothing and reports an error.
    auto file = FileUtils::getStoryDir(page->assetsLocation(), false);
    library->loadAssets(file ? file->nativePath() : std::string());
}

void AssetsLoadManager::onGraphicalAssetsReady(runtime::Event& event) {
    auto it = std::find_if(_pending.begin(), _pending.end(),
                           [&](const auto& library) { return library.get() == event.target(); });
    if (it == _pending.end()) return;
    (*it)->removeEventListener(PlaybackEngineApplicationEvent::GRAPHICAL_ASSETS_READY,
                               Listener::member(this, &AssetsLoadManager::onGraphicalAssetsReady));
    _pending.erase(it);
    ++_assetsLoaded;
    if (_assetsLoaded == _totalAssets) {
        PlaybackEngineApplicationEvent loaded(PlaybackEngineApplicationEvent::ASSETS_LOADED);
        dispatchEvent(loaded);
    }
}

void AssetsLoadManager::stopListening() {
    for (const auto& library : _pending)
        library->removeEventListener(PlaybackEngineApplicationEvent::GRAPHICAL_ASSETS_READY,
                                     Listener::member(this, &AssetsLoadManager::onGraphicalAssetsReady));
    _pending.clear();
}

void AssetsLoadManager::reset() {
    if (_loadTimer != 0 && !_schedulerAlive.expired()) {
        if (auto* app = runtime::Application::current()) app->scheduler().cancel(_loadTimer);
    }
    _loadTimer = 0;
    _assetsToLoad.clear();
    stopListening();
}

void AssetsLoadManager::destroy() {
    reset();
    // reset() only lets go of the libraries; this also drops whoever listens for ASSETS_LOADED.
    removeAllEventListeners();
}

}  // namespace story
