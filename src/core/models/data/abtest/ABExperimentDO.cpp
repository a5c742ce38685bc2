/*
 * Reads a server definition leniently: a missing or null text becomes "", and a value that is no
 * object leaves only raw_data filled.
 */
#include "core/models/data/abtest/ABExperimentDO.h"

#include "story/utils/ObjectUtils.h"

namespace core {

namespace {
std::string text(const nlohmann::ordered_json& raw, const char* key) {
    auto it = raw.find(key);
    return it == raw.end() || it->is_null() ? "" : story::ObjectUtils::toText(*it);
}
}  // namespace

ABExperimentDO::ABExperimentDO(const nlohmann::ordered_json& raw) : raw_data(raw) {
    if (!raw.is_object()) return;
    experiment_name = text(raw, "experiment_name");
    platform = text(raw, "platform");
    slug = text(raw, "slug");
    _alias = text(raw, "alias");
    var_name = text(raw, "var_name");
    if (auto it = raw.find("variations"); it != raw.end() && it->is_array()) {
        // An empty array still counts as a list, unlike a missing one.
        variations.emplace();
        // A null entry stays as "" to hold its place: in ["a", null, "c"], "c" remains number 3.
        for (const auto& v : *it) variations->push_back(v.is_null() ? "" : story::ObjectUtils::toText(v));
    }
}

}  // namespace core
