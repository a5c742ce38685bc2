/*
 * Joins two per-class tallies, display objects first and bus listeners second, into one
 * newline-terminated text.
 */
#include "core/debug/LiveReport.h"

#include "core/events/CoreEventDispatcher.h"
#include "runtime/core/LiveCounts.h"
#include "runtime/display/DisplayObject.h"

namespace core {

std::string liveReport() {
    // Settled at compile time: without counts the caller gets an empty string, not even a newline.
    if constexpr (!runtime::kCountLive) return "";
    return "pivvora: display objects alive at exit " + runtime::describeCounts(runtime::DisplayObject::liveByClass()) +
           "\npivvora: bus listeners left at exit " + runtime::describeCounts(CoreEventDispatcher::listenersByClass()) +
           "\n";
}

}  // namespace core
