#pragma once
// Waits for work that other threads do for the loop (database workers, file
// loads): runs frames without moving a manual clock until `done` holds,
// sleeping a little between them, and gives up after a generous bound so a
// fault fails the test instead of hanging it.
#include <chrono>
#include <functional>
#include <thread>

#include "runtime/core/Application.h"

namespace testsupport {

inline bool runFramesUntil(runtime::Application& app, const std::function<bool()>& done, int maxMs = 20000) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        app.runFrame();
        if (done()) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(maxMs)) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace testsupport
