#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Log.h"

namespace testsupport {

// Collects the runtime's log lines while it lives, instead of printing them,
// and restores the previous sink afterwards. One at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const;
    // Whether some line contains the text.
    bool contains(std::string_view text) const;
    void clear();

private:
    runtime::LogSink _previous;
};

}  // namespace testsupport
