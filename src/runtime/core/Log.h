#pragma once
#include <string_view>

namespace runtime {

// Diagnostic output (stderr). Tests may capture it.
void logLine(std::string_view line);
// Replaces the sink; nullptr restores stderr. Returns the previous sink.
using LogSink = void (*)(std::string_view);
LogSink setLogSink(LogSink sink);

}  // namespace runtime
