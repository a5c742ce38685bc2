#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "runtime/display/Sprite.h"

namespace core {

// The slot layouts of the home and category pages, from the app configuration.
class LayoutUtils {
public:
    LayoutUtils() = delete;

    // The name of the billboard's slot.
    static constexpr const char* BILLBOARD_SLOT = "billboard";
    // Added to the billboard's x and y on the small form factor.
    static constexpr double SMALL_BILLBOARD_OFFSET = 40;

    static runtime::SpritePtr getHomeLayoutMC(int count);
    static runtime::SpritePtr getCategoryLayoutMC(int count);
    // One empty clip per entry of table["numItems_<count>"], in order: the
    // entry holding "billboard" is named "billboard" and takes that member's
    // place (moved on small screens), every other entry "item_<position>",
    // counted from 1 with the billboard included. A missing or malformed list
    // gives an empty container.
    static runtime::SpritePtr buildLayout(const nlohmann::ordered_json& table, int count, bool smallFormFactor);
};

}  // namespace core
