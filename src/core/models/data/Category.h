#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/models/data/ListingData.h"

namespace core {

class Catalogue;
class Story;

// One category of the book (and, as a Character, of the character bar).
class Category : public ListingData {
public:
    Category() = default;
    explicit Category(const Json& object) { setData(&object); }

    std::string title;
    std::string short_title;
    std::string home_screen_category_icon;
    std::string story_screen_category_icon;
    std::string category_screen_text_color;
    std::string category_title_audio;
    std::string position;
    std::string popup_animation_audio;
    std::string category_type;
    std::map<std::string, bool> savedStories;
    std::string home_screen_navbar_icon;
    std::string home_screen_lff_offset_coordinates;
    std::string home_screen_sff_offset_coordinates;
    std::string category_screen_watermark;
    std::string category_screen_bg_image;
    std::string category_sfx_audio;

    const std::string& shortTitle() const { return short_title; }
    // The stored slugs whose story the catalogue offers as playable, in stored order.
    std::vector<std::string> story_slugs(const Catalogue& catalogue) const;
    // Every stored slug, playable or not.
    const std::vector<std::string>& storedSlugs() const;
    // Whether the catalogue offers any of the category's stories.
    virtual bool active(const Catalogue& catalogue) const;
    int savedStoryCount() const;
    void setData(const Json* object);
    void addStory(const Story* story);
    void reset();
    virtual bool isCharacter() const { return false; }

private:
    std::optional<std::vector<std::string>> _storySlugs;
};

}  // namespace core
