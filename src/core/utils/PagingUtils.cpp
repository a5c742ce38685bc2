#include "core/utils/PagingUtils.h"

namespace core {

std::vector<int> PagingUtils::initPageLayouts(int count, int maxPerPage) {
    if (count < 0) count = 0;
    if (maxPerPage < 1) maxPerPage = 1;
    if (count <= maxPerPage) return {count};
    int pages = (count + maxPerPage - 1) / maxPerPage;
    std::vector<int> layout(static_cast<std::size_t>(pages), maxPerPage);
    // Take the shortfall away one tile at a time from the last page
    // backwards, wrapping round (11 at most 5 a page: 4, 4, 3).
    int shortfall = pages * maxPerPage - count;
    for (int i = pages - 1; shortfall > 0; --shortfall, i = (i + pages - 1) % pages) --layout[static_cast<std::size_t>(i)];
    return layout;
}

}  // namespace core
