#pragma once
#include <vector>

namespace core {

// Spreads tiles over pages.
class PagingUtils {
public:
    PagingUtils() = delete;

    // Tile counts per page: as few pages as the maximum allows, differing by
    // at most one tile, the fuller pages first (10 at most 4 a page: 4, 3, 3).
    // A count of 0 gives one empty page; a maximum below 1 counts as 1.
    static std::vector<int> initPageLayouts(int count, int maxPerPage);
};

}  // namespace core
