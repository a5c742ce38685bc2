/*
 * Builds a small but complete catalogue by the route of a first launch: the replies are composed
 * as JSON, encoded as AMF into the package's data cache, read back, and only then processed by the
 * service. assembleListingCatalogue drives that route, with story, shelf and listingLayouts
 * supplying the parts. putListingMedia stands apart and writes the icon library and the cover
 * picture whose names the tile addresses end in. The cache classes and the service are
 * process-wide, so each assembly replaces the file that the one before it wrote.
 */
#include "support/ListingCatalogue.h"

#include <fstream>
#include <vector>

#include "core/models/services/CacheDataService.h"
#include "core/models/services/DataCacheFile.h"
#include "core/models/services/DataCacheStorage.h"
#include "core/models/services/PivvoraService.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/amf/Amf3.h"
#include "runtime/display/BitmapData.h"
#include "runtime/image/PNGEncoder.h"
#include "runtime/loader/LibraryPacker.h"

namespace testsupport {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

Json story(const std::string& media, const std::string& slug, Json modes, const std::string& type) {
    return {{"slug", slug}, {"title", "Story " + slug}, {"short_title", slug}, {"status", "active"}, {"modes", modes},
            {"story_type", type}, {"storyIcon", media + "/media/covers/cover.png"}};
}

Json shelf(const std::string& media, const std::string& slug, const std::vector<std::string>& stories) {
    return {{"slug", slug}, {"title", "Shelf " + slug}, {"short_title", slug}, {"story_slugs", stories},
            {"category_type", "interests"}, {"category_screen_text_color", "6A3FA0"},
            {"home_screen_category_icon", media + "/media/icons/shelf.clip"},
            {"home_screen_lff_offset_coordinates", "0,0"}};
}

}  // namespace

// The picture library is packed from the source in `work`, so library.json must be written first.
// Each stream is a temporary that closes at the end of its statement, which puts the whole text on
// disk before the packer reads it.
void putListingMedia(const fs::path& cacheContent, const fs::path& work) {
    fs::create_directories(work);
    // Json::array is spelled out where a list holds objects: nlohmann reads a bare braced list of
    // pairs that start with a string as one object. The circle, centred at 150,120 with radius
    // 100, covers x 50 to 250 and y 20 to 220.
    Json lib = {{"format", "clip-library"}, {"version", 1}, {"main", "Icon"}, {"symbols", {
        {"Dot", {{"type", "shape"}, {"graphics", Json::array({{{"op", "beginFill"}, {"color", "#E4574C"}},
                                                             {{"op", "drawCircle"}, {"x", 150}, {"y", 120}, {"radius", 100}},
                                                             {{"op", "endFill"}}})}}},
        {"Icon", {{"type", "clip"}, {"frames", 30},
                  {"labels", Json::array({{{"name", "popup-left"}, {"frame", 1}}, {{"name", "popup-right"}, {"frame", 6}},
                                          {{"name", "idle"}, {"frame", 11}}, {{"name", "loop:idle"}, {"frame", 30}}})},
                  {"actions", Json::array({{{"frame", 1}, {"do", {"stop"}}}})},
                  {"children", Json::array({{{"symbol", "Dot"}}})}}}}}};
    std::ofstream(work / "library.json") << lib.dump();
    fs::create_directories(cacheContent / "icons");
    fs::create_directories(cacheContent / "covers");
    runtime::LibraryPacker::pack(work.string(), (cacheContent / "icons" / "shelf.clip").string());
    std::ofstream(cacheContent / "covers" / "cover.png", std::ios::binary)
        << runtime::PNGEncoder::encode(*runtime::BitmapData::create(400, 225, false, 0xFF3A8FD6));
    // Reset last, when both files are in place.
    core::CacheLoader::resetIndex();
}

Json listingLayouts() {
    Json home = Json::object(), category = Json::object();
    for (int n = 1; n <= 7; ++n) {
        Json h = Json::array(), c = Json::array();
        for (int i = 0; i < n; ++i) {
            // Slots stand 150 apart: three tiles get x 300, 450 and 600.
            const Json slot = {{"x", 300 + 150 * i}, {"y", 300}, {"scaleX", 0.5}, {"scaleY", 0.5}};
            h.push_back(slot);
            c.push_back(slot);
        }
        // Only the home list gets this extra entry, so numItems_3 holds four entries there and
        // three in the category table.
        h.push_back({{"billboard", {{"x", 500}, {"y", 450}}}});
        home["numItems_" + std::to_string(n)] = h;
        category["numItems_" + std::to_string(n)] = c;
    }
    return {{"HomePageLayouts", home}, {"HomePageLayouts_small", home}, {"CategoryPageLayouts", category},
            {"CategoryPageLayouts_small", category}};
}

void writePackagedDataCache(const Json& replies) {
    // The cache classes are initialised before the bundle's path is asked for. The folder is then
    // created, because a file stream does not create one.
    core::CacheDataService::classInit();
    auto path = core::DataCacheStorage::get().file(core::DataCacheStorage::Copy::Bundle).path();
    fs::create_directories(path.parent_path());
    auto bytes = runtime::amf::encode(replies);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // The stream above has closed by now, so the read sees every byte.
    core::DataCacheFile::read();
}

core::PivvoraService& assembleListingCatalogue(int shelves, int bigStories, const std::string& media,
                                               const Json& extraCategories) {
    Json stories = Json::array(), categories = Json::array();
    std::vector<std::string> big;
    for (int i = 0; i < bigStories; ++i) {
        const bool song = i == 1;
        stories.push_back(story(media, "s" + std::to_string(i), song ? Json::array({"0", "2"}) : Json::array({"0"}),
                                song ? "video-song" : "interactive-story"));
        big.push_back("s" + std::to_string(i));
    }
    categories.push_back(shelf(media, "big", big));
    // Counting starts at 1 because "big" is already the first shelf: shelves = 3 gives big, shelf1
    // and shelf2. These shelves name s0, so bigStories must be at least 1 for that story to exist.
    for (int i = 1; i < shelves; ++i) categories.push_back(shelf(media, "shelf" + std::to_string(i), {"s0"}));
    Json lists = {{"on_book", categories}};
    // Lists are set by key, so an extra list called "on_book" would replace the shelves.
    for (auto it = extraCategories.begin(); it != extraCategories.end(); ++it) lists[it.key()] = it.value();
    const Json assets = {{"home_screen_lff_bg_image", media + "/home.png"}, {"home_screen_sff_bg_image", media + "/home.png"}};
    // The layouts travel as JSON text inside a string, unlike the assets beside them.
    writePackagedDataCache(
        {{"getstories.json", {{"status", "ok"}, {"stories", stories}}},
         {"getcategories.json", {{"status", "ok"}, {"categories", lists}}},
         {"getappconfig.json",
          {{"status", "ok"}, {"default_bundle", {{"assets", assets}, {"layouts", listingLayouts().dump()}}}}}});
    auto& service = core::PivvoraService::getInstance();
    service.processPreloadedData();
    return service;
}

}  // namespace testsupport
