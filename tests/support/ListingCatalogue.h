#pragma once
// A catalogue for the book's listing pages, assembled from a package data
// cache as the app assembles its own: stories, shelves and the slot tables;
// and the media its tiles load, waiting in the cache root.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace core {
class PivvoraService;
}

namespace testsupport {

// Writes `replies` (file name to reply) as the package's copy of the data
// cache and reads it in, as a launch does before the catalogue processes it.
void writePackagedDataCache(const nlohmann::ordered_json& replies);

// An icon clip library with the frame labels the home page plays
// ("icons/shelf.clip") and a cover picture ("covers/cover.png"), written into
// the cache root's content folder; `work` holds the library's source.
void putListingMedia(const std::filesystem::path& cacheContent, const std::filesystem::path& work);

// Slot tables with one slot per tile for every count up to 7, the billboard
// last on home pages.
nlohmann::ordered_json listingLayouts();

// `shelves` shelves: "big" holds `bigStories` stories s0, s1, ... (s1 a video
// song of modes 0 and 2), each other shelf holds s0. Media URLs start with
// `media`. The device folders and the catalogue's links must be set up.
// `extraCategories` adds lists to the categories reply ("in_navbar", "promo_board").
core::PivvoraService& assembleListingCatalogue(int shelves, int bigStories, const std::string& media,
                                               const nlohmann::ordered_json& extraCategories = nlohmann::ordered_json::object());

}  // namespace testsupport
