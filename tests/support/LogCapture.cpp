/*
 * Redirects the runtime's log into one process-wide list. The constructor swaps the sink and then
 * empties the list, and the destructor puts the earlier sink back.
 */
#include "support/LogCapture.h"

namespace testsupport {

namespace {
// Shared by all captures, because the sink is a plain function without an object.
std::vector<std::string>& captured() {
    static std::vector<std::string> lines;
    return lines;
}
void sink(std::string_view line) { captured().emplace_back(line); }
}  // namespace

LogCapture::LogCapture() : _previous(runtime::setLogSink(sink)) { captured().clear(); }
LogCapture::~LogCapture() { runtime::setLogSink(_previous); }

const std::vector<std::string>& LogCapture::lines() const { return captured(); }

bool LogCapture::contains(std::string_view text) const {
    for (auto& l : captured())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() { captured().clear(); }

}  // namespace testsupport
