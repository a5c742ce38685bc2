#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/data/ModalGroupItem.h"
#include "core/roles/OnboardingSequence.h"

namespace core {

class BaseOnboardingDO;

// The onboarding configuration turned into dialog rows: the feature screens (which also make the
// onboarding sequence), the role choice, the two completion forms and the congratulations.
class OnboardingInfo {
public:
    using Json = nlohmann::ordered_json;

    OnboardingInfo() = delete;

    // The configuration that applies now: a signed-in user's own (alias) configuration, else the A/B
    // test's when complete, else the default; none when the chosen one is not cached.
    static std::optional<Json> getOnboardingInfo();
    // Whether the record has all four sections of a configuration.
    static bool validObData(const Json& data);

    // Adds the onboarding rows to the table (whose copy is already merged) and returns the sequence
    // of feature screens, in configuration order.
    static ModalItemList setData(Json& table, const Json& config);

    // The text inside the tags, the first outermost; a text starting with "<" carries its own markup.
    static std::string wrap(const std::string& text, const std::vector<std::string>& tags);
    // A button text: trimmed, with a leading ">" decoration marker kept outside the tags.
    static std::string wrapButton(const std::string& text, const std::vector<std::string>& tags);

private:
    static void addModal(Json& table, const std::string& id, Json row, const BaseOnboardingDO& record,
                         ModalItemList* sequence);
};

// The running app's onboarding sequence: the one the copy store built last.
class OnboardingSequenceSource : public OnboardingSequence {
public:
    static OnboardingSequenceSource& instance();
    ModalItemList onboardingSequence() override;
};

}  // namespace core
