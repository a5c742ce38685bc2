#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "core/models/data/PaginationSettingsDO.h"
#include "runtime/display/Sprite.h"

namespace core {

// Page dots: a row of circles, the current page's opaque and the others
// faint. The category page background draws them on spreads of listings
// that have more than one page.
class Pagination {
public:
    // Settings name the fields of PaginationSettingsDO they override.
    explicit Pagination(int total, const nlohmann::ordered_json& settings = nullptr);

    void setTotal(int total) { _total = total < 0 ? 0 : total; }
    int total() const { return _total; }
    double scale() const { return _scale; }

    // A new shape with one dot per page, its origin at the centre of the
    // first; an index outside the pages marks none.
    std::shared_ptr<runtime::Shape> getClip(int activeIndex = 0) const;

    PaginationSettingsDO settings;

private:
    double _scale = 1;
    int _total = 0;
};

}  // namespace core
