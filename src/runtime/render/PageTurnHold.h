#pragma once
// How long what a page turn drops (raster buffers, full-stage textures, the
// captures' target and surface) waits for the next turn: long enough to
// carry one turn's to the next while a page is read aloud, when frames run
// all along and the loop never settles. At rest all of it goes at once
// (Window's settle hook).
#include <chrono>

namespace runtime {

inline constexpr std::chrono::seconds kPageTurnHold{15};
inline constexpr double kPageTurnHoldSeconds = std::chrono::duration<double>(kPageTurnHold).count();

}  // namespace runtime
