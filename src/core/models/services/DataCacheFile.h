#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace core {

// The data cache between launches: one AMF 3 object holding every stored
// reply under its cache key plus the writer's stamps `appVersion`,
// `pveVersion` and `partnerId`. The preload service reads it when it is
// created and writes it at the end of each run. A stored copy of another
// release, of an older build or that cannot be read is passed over for the
// copy in the app package, so the app always starts with a catalogue.
class DataCacheFile {
public:
    using Json = nlohmann::ordered_json;

    DataCacheFile() = delete;

    // A damaged or hostile file is refused above this size.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    // The dialog that shows a partner mismatch (ModalIds.ERROR_MISC_ID).
    static constexpr const char* ERROR_MISC_ID = "ERROR_MISC_ID";

    // Fills the (emptied) cache from the stored copy when it is accepted,
    // else from the package copy; keeps the copy read as the previous cache.
    // A copy stamped with another partner id is used, and the error dialog
    // is asked for on the core bus.
    static void read();
    // Stamps the cache with this build's versions and partner id and
    // replaces the stored copy with it. A failed write is logged and
    // otherwise ignored.
    static void write();

    // Why a stored copy is refused, or "" when it is accepted.
    static std::string rejectionReason(const Json& candidate);
    // One AMF 3 object filling the whole buffer, or nullopt (then `problem`
    // says why).
    static std::optional<Json> decode(std::string_view bytes, std::string& problem);
};

}  // namespace core
