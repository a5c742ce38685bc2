#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/models/data/CountryRestrictions.h"
#include "core/models/data/ListingData.h"
#include "core/models/data/StoryMoreInfo.h"

namespace core {

class Catalogue;

// One story of the catalogue, read from its entry of the stories reply or
// from a saved story's record file.
class Story : public ListingData {
public:
    static constexpr const char* STATUS_ACTIVE = "active";
    static constexpr const char* STATUS_INACTIVE = "inactive";

    Story() = default;
    explicit Story(const Json& object) { setData(&object); }

    static bool activeStatus(const std::string& status) { return status == STATUS_ACTIVE; }
    // The value of key as text; def when absent or empty.
    static std::string getDbString(const Json& object, const char* key, const std::string& def = "");
    // True exactly when the value of key as text is "1".
    static bool getDbBool(const Json& object, const char* key);
    // The title without one leading article, for sorting.
    static std::string getTitleSortString(const std::string& title);

    std::string id;
    std::string title;
    std::string shortTitle;
    std::string bgColor;
    std::string storyIcon;
    std::string storyType;
    std::string licensedProperty = "internal";
    std::vector<std::string> modes;
    std::string byline;
    StoryMoreInfo moreInfo;
    std::string pveVersion = "0.00.00";
    std::int32_t version = 1;
    bool saved = false;
    bool keepIfSaved = false;
    bool blockFromSchools = false;
    std::optional<CountryRestrictions> countryRestrictions;
    std::vector<std::string> categories;
    bool isPromo = false;
    bool isRelatedStory = false;

    bool isSong() const { return storyType == "video-song" || storyType == "interactive-song"; }
    void setData(const Json* object);
    bool countryRestricted(const std::string& country) const;
    void setActive(bool value) { _status = value ? STATUS_ACTIVE : STATUS_INACTIVE; }
    bool active() const { return activeStatus(_status) || (saved && keepIfSaved); }
    // The kept record with "categories" replaced by the current list.
    const Json& initObject();
    const std::string& status() const { return _status; }
    const std::string& levels() const { return _levels; }
    // The first of the story's categories that the catalogue knows and that is active; "" for none.
    std::string mainCategory(const Catalogue& catalogue) const;
    bool hasStoryMode(const std::string& mode) const;
    const std::string& coverBackgroundUrl() const { return _coverBackgroundUrl; }
    const std::string& coverBackgroundFileName() const { return _coverBackgroundFileName; }
    std::int32_t coverBackgroundFileSize() const { return _coverBackgroundFileSize; }
    const std::string& coverTitleAudioUrl() const { return _coverTitleAudioUrl; }
    const std::string& coverTitleAudioFileName() const { return _coverTitleAudioFileName; }
    const std::vector<std::string>& relatedStorySlugs() const { return _relatedStorySlugs; }
    void setRelatedStorySlugs(std::vector<std::string> slugs) { _relatedStorySlugs = std::move(slugs); }
    void reset();

private:
    Json _initObject = Json::object();
    std::string _status;
    std::string _coverBackgroundUrl;
    std::string _coverBackgroundFileName;
    std::int32_t _coverBackgroundFileSize = 0;
    std::string _coverTitleAudioUrl;
    std::string _coverTitleAudioFileName;
    std::vector<std::string> _relatedStorySlugs;
    std::string _levels;
};

}  // namespace core
