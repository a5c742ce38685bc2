#include "core/anx/ga/GAConfig.h"

#include <optional>

#include "core/anx/AnxUtil.h"
#include "core/models/services/CoreService.h"
#include "core/settings/Settings.h"
#include "core/utils/EncryptionUtils.h"
#include "runtime/core/ClassState.h"
#include "story/utils/FileUtils.h"

namespace core {

namespace {
std::optional<std::string>& cached() {
    static std::optional<std::string> id;
    return id;
}

// The id kept for the run: a test's guard forgets it, the app keeps it.
runtime::ClassState clientId{"GAConfig.clientId", &GAConfig::reset};

const std::string& keep(std::string id) {
    auto& kept = cached();
    kept = std::move(id);
    clientId.set();
    return *kept;
}

}  // namespace

std::string GAConfig::getTrackingID() { return Settings::get(TRACKING_ID_SETTING, DEFAULT_TRACKING_ID); }

std::string GAConfig::getBaseURL() {
    auto url = Settings::get(COLLECT_URL_SETTING, "");
    if (!url.empty()) return url;
    return "https://" + Settings::get(CoreService::HOST_SETTING, CoreService::DEFAULT_HOST) + COLLECT_PATH;
}

std::string GAConfig::getClientID() {
    auto& id = cached();
    if (id) return *id;
    auto folder = story::FileUtils::getCacheDir(true, "data");
    std::optional<runtime::File> file;
    if (folder) file = folder->resolveName(CLIENT_ID_FILE);
    if (file) {
        if (auto bytes = story::FileUtils::readByteArray(*file)) {
            auto text = AnxUtil::trim(*bytes);
            if (!text.empty()) return keep(text);
        }
    }
    const std::string& made = keep(EncryptionUtils::generateUuid());
    // A failed write leaves this run with the new id; the next run makes another.
    if (file) story::FileUtils::writeByteArray(*file, made);
    return made;
}

void GAConfig::reset() {
    clientId.cleared();
    cached().reset();
}

}  // namespace core
