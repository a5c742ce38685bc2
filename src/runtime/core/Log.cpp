/*
 * Sends lines to the sink or stderr, one at a time under a mutex.
 */
#include "runtime/core/Log.h"

#include <cstdio>
#include <mutex>

namespace runtime {

namespace {
LogSink g_sink = nullptr;
std::mutex g_mutex;
}  // namespace

void logLine(std::string_view line) {
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        // Called with g_mutex held, so a sink must not call logLine or setLogSink.
        g_sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    auto old = g_sink;
    g_sink = sink;
    return old;
}

}  // namespace runtime
