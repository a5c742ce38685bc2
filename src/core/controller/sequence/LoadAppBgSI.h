#pragma once
#include <string>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Loads the background image that the app configuration names and completes
// once the background view has set it (at once when it is the image set last).
class LoadAppBgSI : public SequenceItem {
public:
    explicit LoadAppBgSI(std::string id);
    void start() override;
    void destroy() override;

private:
    void onBackgroundSet();
};

// First thing at start-up, on the cached app configuration.
class InitLoadAppBgSI : public LoadAppBgSI {
public:
    static constexpr const char* ID = "LOAD_APP_BG";
    InitLoadAppBgSI() : LoadAppBgSI(ID) {}
};

// Once more after the preload, so a newly configured background replaces it.
class ReloadAppBgSI : public LoadAppBgSI {
public:
    static constexpr const char* ID = "RELOAD_APP_BG";
    ReloadAppBgSI();
};

}  // namespace core
