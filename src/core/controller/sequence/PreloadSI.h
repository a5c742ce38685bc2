#pragma once
#include <functional>

#include "core/AppRoot.h"
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Runs the content preload and completes on PRELOAD_COMPLETE; the preload
// service lives until the sequence ends.
class PreloadSI : public SequenceItem {
public:
    static constexpr const char* ID = "PRELOAD";

    // Starts the preload; drops the preload service when the sequence ends.
    static void startPreload();
    explicit PreloadSI(std::function<void()> start = startPreload,
                       std::function<void()> drop = AppRoot::destroyPreloadService);
    void start() override;
    void destroy() override;

private:
    std::function<void()> _start;
    std::function<void()> _drop;
    void onPreloadComplete();
    bool _preloadTaken = false;
};

}  // namespace core
