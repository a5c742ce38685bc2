#pragma once
#include <chrono>
#include <thread>

#include "runtime/core/Application.h"

namespace testsupport {

// Runs frames of app (without moving its manual clock) until done() holds
// or `limitMs` of wall-clock time pass; true when done() held. For waits on
// real outside work such as network replies: the assertions that follow
// must not depend on how long it took.
template <class Pred>
bool runUntil(runtime::Application& app, Pred done, int limitMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        app.step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
