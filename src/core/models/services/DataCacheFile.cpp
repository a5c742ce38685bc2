#include "core/models/services/DataCacheFile.h"

#include <cmath>
#include <exception>
#include <vector>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/DataCacheStorage.h"
#include "story/controller/StoryController.h"
#include "core/settings/AppConfig.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Log.h"
#include "runtime/json/OrderedObjectBuilder.h"
#include "story/utils/ObjectUtils.h"
#include "story/utils/SystemUtils.h"

namespace core {

using story::ObjectUtils;
using story::SystemUtils;

namespace {

void log(const std::string& line) { runtime::logLine("[ DataCacheFile ] " + line); }

std::string stamp(const nlohmann::ordered_json& candidate, const char* name) {
    auto it = candidate.find(name);
    if (it == candidate.end() || !(it->is_string() || it->is_number())) return "";
    return ObjectUtils::toText(*it);
}

// The platform's loose equality of a stamp with a number: "5" equals 5.
bool looselyEquals(const nlohmann::ordered_json& value, int number) {
    if (!value.is_number() && !value.is_string()) return false;
    double v = ObjectUtils::toNumber(value);
    return !std::isnan(v) && v == number;
}

}  // namespace

std::optional<DataCacheFile::Json> DataCacheFile::decode(std::string_view bytes, std::string& problem) {
    try {
        std::size_t pos = 0;
        auto value = runtime::amf::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), pos);
        if (pos != bytes.size()) {
            problem = std::to_string(bytes.size() - pos) + " bytes after the cache object";
            return std::nullopt;
        }
        if (!value.is_object()) {
            problem = "the file holds no object";
            return std::nullopt;
        }
        return value;
    } catch (const runtime::amf::Amf3Error& e) {
        problem = e.what();
        return std::nullopt;
    }
}

std::string DataCacheFile::rejectionReason(const Json& candidate) {
    if (!candidate.is_object()) return "not an object";
    const std::string appVersion = stamp(candidate, "appVersion");
    if (appVersion.empty()) return "no appVersion";
    if (SystemUtils::compareVersionStrings(appVersion, AppConfig::APP_VERSION, 2) != 0)
        return "appVersion " + appVersion + " is of another release than " + AppConfig::APP_VERSION;
    if (SystemUtils::compareVersionStrings(appVersion, AppConfig::APP_VERSION) < 0)
        return "appVersion " + appVersion + " is older than " + AppConfig::APP_VERSION;
    const std::string pveVersion = stamp(candidate, "pveVersion");
    if (pveVersion.empty()) return "no pveVersion";
    if (SystemUtils::compareVersionStrings(pveVersion, story::StoryController::VERSION) < 0)
        return std::string("pveVersion ") + pveVersion + " is older than " + story::StoryController::VERSION;
    return "";
}

void DataCacheFile::read() {
    auto& state = CacheDataService::state();
    auto& storage = DataCacheStorage::get();
    std::optional<Json> candidate;
    std::string problem;

    if (auto bytes = storage.load(DataCacheStorage::Copy::AppStorage, MAX_FILE_BYTES)) {
        if (auto value = decode(*bytes, problem)) {
            state.prevDataCache = *value;
            problem = rejectionReason(*value);
            if (problem.empty()) candidate = std::move(value);
            else log("stored copy refused: " + problem);
        } else {
            log("stored copy unreadable: " + problem);
        }
    }
    if (!candidate) {
        if (auto bytes = storage.load(DataCacheStorage::Copy::Bundle, MAX_FILE_BYTES)) {
            if (auto value = decode(*bytes, problem)) {
                state.prevDataCache = *value;
                candidate = std::move(value);
            } else {
                log("package copy unreadable: " + problem);
            }
        }
    }
    if (!candidate) return;

    CacheDataService::addToDataCache(*candidate);
    auto partner = candidate->find("partnerId");
    if (partner == candidate->end() || !looselyEquals(*partner, AppConfig::PARTNER_ID)) {
        const std::string named = partner == candidate->end() ? "none" : ObjectUtils::toText(*partner);
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL,
                                      {{"id", ERROR_MISC_ID},
                                       {"message", "ERROR: Bundle created with incorrect partnerID: " + named +
                                                       " while code was compiled with " +
                                                       std::to_string(AppConfig::PARTNER_ID)}});
    }
}

void DataCacheFile::write() {
    auto& cache = CacheDataService::state().cache;
    cache["appVersion"] = std::make_shared<Json>(AppConfig::APP_VERSION);
    cache["pveVersion"] = std::make_shared<Json>(story::StoryController::VERSION);
    cache["partnerId"] = std::make_shared<Json>(AppConfig::PARTNER_ID);
    Json whole = Json::object();
    runtime::OrderedObjectBuilder members(whole);
    for (const auto& [key, value] : cache) members.member(key) = value ? *value : Json();
    std::vector<std::uint8_t> bytes;
    try {
        runtime::amf::encode(whole, bytes);
    } catch (const std::exception& e) {
        log(std::string("cache not written: ") + e.what());
        return;
    }
    if (!DataCacheStorage::get().save(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        log("cache not written");
}

}  // namespace core
