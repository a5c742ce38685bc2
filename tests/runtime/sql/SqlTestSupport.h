#pragma once
// Small pieces shared by the SQL tests: a temporary folder per test and a
// loop pump that waits for an asynchronous connection's answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "runtime/core/Application.h"

namespace sqltest {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() / ("pivvora-sql-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::string file(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

// Runs frames until `done` holds; the worker thread needs real time, so this
// waits in small sleeps, giving up after a generous bound.
inline bool pumpUntil(runtime::Application& app, const std::function<bool()>& done, int maxMs = 20000) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        app.step();
        if (done()) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(maxMs)) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace sqltest
