#pragma once
#include <string>

namespace core {

// What outlived the app's teardown: the display objects still alive and the listeners the bus
// still held when it closed, each by class. Two lines; builds that keep no count (see
// runtime::kCountLive) report nothing.
std::string liveReport();

}  // namespace core
