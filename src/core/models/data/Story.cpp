/*
 * Turns a story's JSON record into typed fields and answers questions about it. setData reads the
 * whole record through tolerant helpers, so missing or oddly typed entries mostly become defaults
 * instead of errors. It also keeps the record itself, which initObject hands back with the current
 * category list. Category questions are settled against the catalogue passed in, not stored here.
 */
#include "core/models/data/Story.h"

#include <algorithm>
#include <cctype>

#include "core/models/data/Category.h"
#include "core/roles/Catalogue.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

namespace {
std::string afterLastSlash(const std::string& url) {
    // "a/b/c.png" gives "c.png"; a text without a slash is returned whole, and one ending in a
    // slash gives "".
    auto pos = url.rfind('/');
    return pos == std::string::npos ? url : url.substr(pos + 1);
}
std::vector<std::string> textList(const Story::Json& object, const char* key) {
    std::vector<std::string> out;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return out;
    for (const auto& v : *it) out.push_back(ObjectUtils::toText(v));
    return out;
}
}  // namespace

std::string Story::getDbString(const Json& object, const char* key, const std::string& def) {
    auto it = object.find(key);
    if (it == object.end()) return def;
    std::string text = ObjectUtils::toText(*it);
    return text.empty() ? def : text;
}

bool Story::getDbBool(const Json& object, const char* key) {
    auto it = object.find(key);
    // A JSON true does not count as set, whatever its text form is.
    return it != object.end() && !it->is_boolean() && ObjectUtils::toText(*it) == "1";
}

std::string Story::getTitleSortString(const std::string& title) {
    // Each article includes its trailing space, so "Another Day" stays whole while "The Cat" (n =
    // 4) becomes "Cat". The size test keeps a title that is nothing but an article. Returning at
    // the first match means just one article is cut.
    for (const char* article : {"the ", "an ", "a "}) {
        const std::size_t n = std::char_traits<char>::length(article);
        if (title.size() > n && std::equal(article, article + n, title.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return title.substr(n);
    }
    return title;
}

void Story::setData(const Json* object) {
    // Without an object the story stays as it was; the value() calls below would throw on another
    // JSON type.
    if (!object || !object->is_object()) return;
    const Json& o = *object;
    ListingData::setData(object);
    _initObject = o;
    _status = ObjectUtils::toText(o.value("status", Json()));
    title = ObjectUtils::toText(o.value("title", Json()));
    shortTitle = ObjectUtils::toText(o.value("short_title", Json()));
    // Derived from the title, so it must come after the title is read.
    id = getTitleSortString(title);
    byline = getDbString(o, "byline", "");
    storyIcon = ObjectUtils::toText(o.value("storyIcon", Json()));
    categories = textList(o, "categories");
    // A record without a "modes" list is malformed; it gets no modes rather than stopping the catalogue.
    modes = textList(o, "modes");
    storyType = ObjectUtils::toText(o.value("story_type", Json()));
    // The record holds the colour without a prefix: "FFAA00" becomes "0xFFAA00". The contains()
    // test is needed because operator[] on a const object requires an existing key.
    bgColor = o.contains("loadingScreenBGColor") ? "0x" + ObjectUtils::toText(o["loadingScreenBGColor"]) : "";
    if (auto it = o.find("titleScreenBGImage"); it != o.end() && it->is_object()) {
        _coverBackgroundUrl = ObjectUtils::toText(it->value("url", Json()));
        _coverBackgroundFileName = afterLastSlash(_coverBackgroundUrl);
        _coverBackgroundFileSize = ObjectUtils::toInt32(it->value("file_size", Json()));
    }
    if (auto it = o.find("storyTitleAudio"); it != o.end() && it->is_object()) {
        _coverTitleAudioUrl = ObjectUtils::toText(it->value("url", Json()));
        _coverTitleAudioFileName = afterLastSlash(_coverTitleAudioUrl);
    }
    // A missing or null entry leaves the flag as it is.
    if (auto it = o.find("isPromo"); it != o.end() && !it->is_null()) isPromo = ObjectUtils::isGiven(*it);
    auto info = o.find("moreInfo");
    moreInfo = info != o.end() ? StoryMoreInfo(&*info) : StoryMoreInfo();
    _levels = getDbString(o, "dalvene_level", "");
    licensedProperty = getDbString(o, "licensedProperty", "internal");
    blockFromSchools = getDbBool(o, "block_from_schools");
    keepIfSaved = getDbBool(o, "keep_if_saved");
    pveVersion = getDbString(o, "pve_version", "0.00.00");
    // The default is a text too, so a missing or empty version takes the same path and ends as 1.
    version = ObjectUtils::toInt32(Json(getDbString(o, "version", "1")));
    if (auto it = o.find("country_restrictions"); it != o.end() && it->is_object())
        countryRestrictions = CountryRestrictions(*it);
    else
        countryRestrictions.reset();
}

bool Story::countryRestricted(const std::string& country) const {
    return countryRestrictions && countryRestrictions->restricted(country);
}

const Story::Json& Story::initObject() {
    // The categories member is public and may have changed since setData, so the record is brought
    // up to date on each call.
    _initObject["categories"] = categories;
    return _initObject;
}

std::string Story::mainCategory(const Catalogue& catalogue) const {
    for (const auto& slug : categories) {
        // The story's own order decides: with an unknown first slug and an active second one, the
        // second is returned.
        auto category = catalogue.getCategoryBySlug(slug);
        if (category && category->active(catalogue)) return slug;
    }
    return "";
}

bool Story::hasStoryMode(const std::string& mode) const {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

void Story::reset() {
    id.clear();
    slug.clear();
    title.clear();
    shortTitle.clear();
    storyIcon.clear();
    thumbnail.clear();
    storyType.clear();
    bgColor.clear();
    categories.clear();
    modes.clear();
}

}  // namespace core
