#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Runs the content preload and completes on PRELOAD_COMPLETE; the preload
// service lives until the sequence ends.
class PreloadSI : public SequenceItem {
public:
    static constexpr const char* ID = "PRELOAD";

    PreloadSI();
    void start() override;
    void destroy() override;

private:
    void onPreloadComplete();
    bool _preloadTaken = false;
};

}  // namespace core
