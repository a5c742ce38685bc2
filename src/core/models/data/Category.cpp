/*
 * Keeps a category's texts, its story slugs and a saved flag for each story added. setData
 * replaces the content from JSON, and addStory then records stories one at a time. Which slugs
 * count as playable is not stored: the catalogue is asked again on each call, so the answer
 * follows its present state.
 */
#include "core/models/data/Category.h"

#include <algorithm>

#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

std::vector<std::string> Category::story_slugs(const Catalogue& catalogue) const {
    std::vector<std::string> out;
    if (!_storySlugs) return out;
    for (const auto& slug : *_storySlugs)
        if (catalogue.getStoryBySlug(slug)) out.push_back(slug);
    return out;
}

const std::vector<std::string>& Category::storedSlugs() const {
    // Static, so that the returned reference stays valid when the category has no list of its own.
    static const std::vector<std::string> none;
    return _storySlugs ? *_storySlugs : none;
}

bool Category::active(const Catalogue& catalogue) const { return _storySlugs && !story_slugs(catalogue).empty(); }

int Category::savedStoryCount() const {
    // Counts the true flags only: {a: true, b: false, c: true} gives 2.
    return static_cast<int>(std::count_if(savedStories.begin(), savedStories.end(),
                                          [](const auto& entry) { return entry.second; }));
}

void Category::setData(const Json* object) {
    if (!object || !object->is_object()) return;
    const Json& o = *object;
    // The base call sets slug and thumbnail and puts displayMode back to FULL_ACCESS.
    ListingData::setData(object);
    auto text = [&o](const char* key) { return ObjectUtils::toText(o.value(key, Json())); };
    title = text("title");
    short_title = text("short_title");
    home_screen_category_icon = text("home_screen_category_icon");
    story_screen_category_icon = text("story_screen_category_icon");
    category_screen_text_color = text("category_screen_text_color");
    category_title_audio = text("category_title_audio");
    position = text("position");
    popup_animation_audio = text("popup_animation_audio");
    category_type = text("category_type");
    // Any old list is dropped first, so a reply whose "story_slugs" is not an array leaves an
    // empty list, not the previous one.
    _storySlugs = std::vector<std::string>{};
    Json list = ObjectUtils::getSafeParameter(&o, "story_slugs");
    if (list.is_array())
        for (const auto& v : list) _storySlugs->push_back(ObjectUtils::toText(v));
    // Saved flags are not part of the JSON. After a reload they count as none until addStory
    // records them again.
    savedStories.clear();
    home_screen_navbar_icon = text("home_screen_navbar_icon");
    // The wheel icon stands in only when the navbar icon is empty.
    if (home_screen_navbar_icon.empty()) home_screen_navbar_icon = text("home_screen_wheel_icon");
    home_screen_lff_offset_coordinates = text("home_screen_lff_offset_coordinates");
    home_screen_sff_offset_coordinates = text("home_screen_sff_offset_coordinates");
    category_screen_watermark = text("category_screen_watermark");
    category_screen_bg_image = text("category_screen_bg_image");
    category_sfx_audio = text("category_sfx_audio");
}

// Adding a story twice refreshes its flag without doubling its slug: first unsaved, then saved,
// leaves one slug and a flag of true. A null story is ignored.
void Category::addStory(const Story* story) {
    if (!story) return;
    savedStories[story->slug] = story->saved;
    if (!_storySlugs) _storySlugs = std::vector<std::string>{};
    if (std::find(_storySlugs->begin(), _storySlugs->end(), story->slug) == _storySlugs->end())
        _storySlugs->push_back(story->slug);
}

void Category::reset() {
    slug.clear();
    displayMode.clear();
    thumbnail.clear();
    title.clear();
    short_title.clear();
    home_screen_category_icon.clear();
    story_screen_category_icon.clear();
    category_screen_text_color.clear();
    category_title_audio.clear();
    position.clear();
    popup_animation_audio.clear();
    category_type.clear();
    savedStories.clear();
    home_screen_navbar_icon.clear();
    home_screen_lff_offset_coordinates.clear();
    home_screen_sff_offset_coordinates.clear();
    category_screen_watermark.clear();
    category_screen_bg_image.clear();
    category_sfx_audio.clear();
    // Back to no list at all, the state of a new category. Both active() and storedSlugs() handle
    // that state.
    _storySlugs.reset();
}

}  // namespace core
