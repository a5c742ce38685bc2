/*
 * Converts the chosen variation to JSON text for the settings store and back. Reading is tolerant
 * field by field, and limits on size and depth apply before the text is accepted.
 */
#include "core/models/data/abtest/ABVariationDO.h"

#include "story/utils/ObjectUtils.h"

namespace core {

namespace {
// A stored choice is small; anything larger or deeper is damage.
constexpr std::size_t kMaxTextBytes = 64 * 1024;
constexpr int kMaxDepth = 8;
}  // namespace

// A key that is missing or of the wrong type leaves its field as it was, so a variationID stored
// as "2" is skipped.
void ABVariationDO::setDataByObject(const nlohmann::ordered_json& object) {
    if (!object.is_object()) return;
    auto textField = [&](const char* key, std::string& field) {
        if (auto it = object.find(key); it != object.end() && it->is_string()) field = *it;
    };
    auto intField = [&](const char* key, int& field) {
        if (auto it = object.find(key); it != object.end() && it->is_number()) field = story::ObjectUtils::toInt32(*it);
    };
    textField("experiment_name", experiment_name);
    textField("slug", slug);
    textField("alias", alias);
    textField("platform", platform);
    intField("variationID", variationID);
    intField("numVariations", numVariations);
}

// The keys must match those in setDataByObject(), or a saved field is lost on reading.
nlohmann::ordered_json ABVariationDO::toObject() const {
    return {{"experiment_name", experiment_name}, {"slug", slug},         {"alias", alias},
            {"platform", platform},               {"variationID", variationID}, {"numVariations", numVariations}};
}

// An object without known keys still gives a record, with empty names and variationID 0; callers
// must check the contents.
std::optional<ABVariationDO> ABVariationDO::fromJsonText(const std::string& text) {
    auto parsed = story::ObjectUtils::parseJson(text, story::ObjectUtils::ParseLimits{kMaxTextBytes, kMaxDepth});
    if (!parsed || !parsed->is_object()) return std::nullopt;
    ABVariationDO record;
    record.setDataByObject(*parsed);
    return record;
}

}  // namespace core
