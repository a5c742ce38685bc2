#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <typeinfo>

namespace runtime {

// Debug builds (and builds configured with PIVVORA_LIVE_COUNTS) keep count of the display objects
// alive and of the classes the bus's listeners belong to, so that the app can say at exit what
// outlived its teardown. Other builds keep no count.
#if !defined(NDEBUG) || defined(PIVVORA_LIVE_COUNTS)
inline constexpr bool kCountLive = true;
#else
inline constexpr bool kCountLive = false;
#endif

// How many of each class, by readable class name.
using ClassCounts = std::map<std::string, std::size_t>;

// The readable name of a class ("core::ModalDialog", "Sprite" for the runtime's own).
std::string typeName(const std::type_info& type);

// "N: A xn, B xm" with the largest counts first; "0" without any.
std::string describeCounts(const ClassCounts& counts);

}  // namespace runtime
