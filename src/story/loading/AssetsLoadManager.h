#pragma once
#include <memory>
#include <vector>

#include "runtime/core/Scheduler.h"
#include "runtime/events/EventDispatcher.h"

namespace story {

class ExternalAssetsExplorer;
class PageModel;

// Loads the page libraries of a list of pages, one page per tick of the
// interval, and sends ASSETS_LOADED once when every page of the request has
// its library ready.
class AssetsLoadManager : public runtime::EventDispatcher {
public:
    static constexpr const char* ORIGIN = "[ AssetsLoadManager ]";

    AssetsLoadManager() = default;
    ~AssetsLoadManager() override;

    // Page k (from 0) starts loading (k + 1) * intervalMs after the call. A
    // new request replaces the one before.
    void loadAssets(const std::vector<std::shared_ptr<PageModel>>& pages, int intervalMs);
    // Stops the ticks and forgets the request; libraries already loading go
    // on, but no longer count for a request.
    void reset();
    void destroy();

    int totalAssets() const { return _totalAssets; }
    int assetsLoaded() const { return _assetsLoaded; }

private:
    void onTick(int count);
    void onGraphicalAssetsReady(runtime::Event& event);
    void stopListening();

    std::vector<std::shared_ptr<PageModel>> _assetsToLoad;
    int _loadInterval = 0;
    runtime::CallId _loadTimer = 0;
    runtime::LifeToken::Watch _schedulerAlive;
    int _totalAssets = 0;
    int _assetsLoaded = 0;
    // The libraries of the current request that have not reported yet.
    std::vector<std::shared_ptr<ExternalAssetsExplorer>> _pending;
};

}  // namespace story
