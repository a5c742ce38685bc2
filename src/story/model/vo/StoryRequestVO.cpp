/*
 * Copies loose JSON values into a story request, one named field at a time. setProperty looks the
 * name up in a table of small setters, and the setter found converts the value to its field's
 * type. The table is built on first use and shared by all requests.
 */
#include "story/model/vo/StoryRequestVO.h"

#include <functional>
#include <string_view>
#include <unordered_map>

#include "story/utils/ObjectUtils.h"

namespace story {

namespace {
using Json = nlohmann::ordered_json;
using Setter = std::function<void(StoryRequestVO&, const Json&)>;

bool truthy(const Json& v) { return ObjectUtils::isGiven(v); }

// Accepts a list or a lone value: ["0", "2"] gives two texts, "0" gives a list of one, and a value
// that is not given leaves the list empty.
std::vector<std::string> textList(const Json& v) {
    std::vector<std::string> out;
    if (v.is_array()) {
        for (const auto& item : v) out.push_back(ObjectUtils::toText(item));
    } else if (ObjectUtils::isGiven(v)) {
        out.push_back(ObjectUtils::toText(v));
    }
    return out;
}

// A new field can be set by name once it has an entry here. storyModel has none, so setProperty
// answers false for it. The string_view keys point at literals, which live as long as the program.
const std::unordered_map<std::string_view, Setter>& setters() {
    static const std::unordered_map<std::string_view, Setter> table{
        {"title", [](StoryRequestVO& r, const Json& v) { r.title = ObjectUtils::toText(v); }},
        {"slug", [](StoryRequestVO& r, const Json& v) { r.slug = ObjectUtils::toText(v); }},
        {"dataLocation", [](StoryRequestVO& r, const Json& v) { r.dataLocation = ObjectUtils::toText(v); }},
        {"storyType", [](StoryRequestVO& r, const Json& v) { r.storyType = ObjectUtils::toText(v); }},
        {"bgColor", [](StoryRequestVO& r, const Json& v) { r.bgColor = ObjectUtils::toNumber(v); }},
        {"storyIcon", [](StoryRequestVO& r, const Json& v) { r.storyIcon = ObjectUtils::toText(v); }},
        {"saved", [](StoryRequestVO& r, const Json& v) { r.saved = truthy(v); }},
        {"isNewVersion", [](StoryRequestVO& r, const Json& v) { r.isNewVersion = truthy(v); }},
        {"partnerId", [](StoryRequestVO& r, const Json& v) { r.partnerId = ObjectUtils::toInt32(v); }},
        {"licensedProperty", [](StoryRequestVO& r, const Json& v) { r.licensedProperty = ObjectUtils::toText(v); }},
        {"byline", [](StoryRequestVO& r, const Json& v) { r.byline = ObjectUtils::toText(v); }},
        {"modes", [](StoryRequestVO& r, const Json& v) { r.modes = textList(v); }},
        {"pveVersion", [](StoryRequestVO& r, const Json& v) { r.pveVersion = ObjectUtils::toText(v); }},
        {"version", [](StoryRequestVO& r, const Json& v) { r.version = ObjectUtils::toInt32(v); }},
        {"isTutorial", [](StoryRequestVO& r, const Json& v) { r.isTutorial = truthy(v); }},
        {"isBundled", [](StoryRequestVO& r, const Json& v) { r.isBundled = truthy(v); }},
    };
    return table;
}
}  // namespace

bool StoryRequestVO::setProperty(const std::string& name, const Json& value) {
    const auto& table = setters();
    auto it = table.find(name);
    // An unknown name changes nothing, so a caller can pass over extra keys in a record.
    if (it == table.end()) return false;
    it->second(*this, value);
    return true;
}

}  // namespace story
