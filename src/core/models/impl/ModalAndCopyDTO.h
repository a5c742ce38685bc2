#pragma once
#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/data/ModalData.h"
#include "core/models/data/ModalGroupItem.h"

namespace core {

// The copy store: the dialog table (built-in rows with the server's copy merged over them) and the
// non-modal copy; the copy's style sheets go to the styled-text helper. Static; a full reset of the app leaves it as it is.
class ModalAndCopyDTO {
public:
    using Json = nlohmann::ordered_json;

    // Limits on the copy document, which comes from the network.
    static constexpr std::size_t MAX_COPY_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_COPY_DEPTH = 32;

    ModalAndCopyDTO() = delete;

    // Builds a fresh table from the parsed copy document; a non-object changes nothing.
    static void setModalInfo(const Json& copy);
    // A new record over a copy of the row for the id (an empty row for an unknown id), or none while no
    // table exists. Runs the rebuild check first.
    static std::optional<ModalData> getModalData(const std::string& id);
    // The text under the key, or "" for a missing, empty or non-text value.
    static std::string getNonModalData(const std::string& key);
    static bool dataSet();
    // The onboarding feature screens of the last rebuild with a configuration; reading does not rebuild.
    static ModalItemList onboadingModalIdSequence();
    // The onboarding configuration that applies now (see OnboardingInfo).
    static std::optional<Json> getOnboardingInfo();
    // True when the analytics screen name, after its leading non-letters, begins with "ob-".
    static bool isOnboardingScreen(const std::string& name);

    // Parses the "content" text of the copy page with the size and depth limits; none when it breaks
    // them or is not a JSON object.
    static std::optional<Json> parseCopyText(const std::string& text);
    // Merges a server value into a table value by the copy rules (objects key by key, lists index by
    // index with null kept as the built-in entry).
    static void merge(Json& target, const Json& source);

    // Rebuilds the table when the cached copy or the chosen onboarding configuration changed.
    static void rebuildCheck();

    // Forgets the table and copy (tests).
    static void clear();

private:
    static void store(const Json& copy);
};

}  // namespace core
