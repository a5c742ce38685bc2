/*
 * Stores a configuration reply in private fields that setData fills and the getters read back.
 * Those fields start off, empty or as an empty object, so a default-constructed record can be read
 * before a reply arrives, with dataSet() false. The home picture and both kinds of layout are kept
 * in a large and a small variant behind a single getter each.
 */
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The app's run-time configuration from the "getappconfig" reply: pictures,
// page layouts, the special bundle and the reporting server.
class AppBundleDTO {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* HOME_PAGE_LAYOUTS = "HomePageLayouts";
    static constexpr const char* HOME_PAGE_LAYOUTS_SMALL = "HomePageLayouts_small";
    static constexpr const char* CATEGORY_PAGE_LAYOUTS = "CategoryPageLayouts";
    static constexpr const char* CATEGORY_PAGE_LAYOUTS_SMALL = "CategoryPageLayouts_small";
    static constexpr const char* NAVBAR_ARROWS_COLOR = "#B2FB6B";
    // Layout texts above this are refused as malformed.
    static constexpr std::size_t MAX_LAYOUTS_BYTES = 1u << 20;

    AppBundleDTO() = default;
    explicit AppBundleDTO(const Json* config);

    std::string appBgImageUrl;
    std::string navBarArrowsColor;
    std::string promoBoardIconUrl;

    const std::string& homeScreenBgImageUrl() const;
    const Json& homePageLayouts() const;
    const Json& categoryPageLayouts() const;
    bool specialBundleActive() const { return _specialBundleActive; }
    bool dataSet() const { return _dataSet; }
    const std::string& cbs() const { return _cbs; }
    // Returned by value, unlike cbs(): with reporting off the result is a temporary empty text, to
    // which no reference could be handed out.
    std::string reportingURL() const { return _reportingOn ? _reportingURL : ""; }
    void setData(const Json& config);
    void reset() {}

private:
    std::string _homeBgLarge;
    std::string _homeBgSmall;
    bool _specialBundleActive = false;
    bool _dataSet = false;
    bool _reportingOn = false;
    std::string _cbs;
    std::string _reportingURL;
    Json _homeLayouts = Json::object();
    Json _homeLayoutsSmall = Json::object();
    Json _categoryLayouts = Json::object();
    Json _categoryLayoutsSmall = Json::object();
};

}  // namespace core
