// datacache-pack: writes the app package's copy of the data-cache file from
// the sample library, with the app's own writer, so that the app starts
// with a catalogue, its dialog copy and its onboarding offline:
//
//   datacache-pack --root content/sample --out build/assets/Library/Caches/content/data/datacache.bin
//                  [--base https://127.0.0.1:8443] [--media build/content]
//
// Each entry is the reply the local content service gives for it. Media
// addresses name --base, the address the package is made for. Every entry is
// stamped one second older than the library, so the first update check
// against a running service reports all of it changed and fetches it again
// with that service's own addresses. --media names the build's generated
// media, so that the records give the sizes of the files the service serves.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content-service/ContentService.h"
#include "content-service/SampleLibrary.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/DataCacheFile.h"
#include "core/models/services/DataCacheStorage.h"

namespace {

using Json = nlohmann::ordered_json;

// Gives the cache-building calls of the data cache to this tool.
struct PackageCache : core::CacheDataService {
    using CacheDataService::addToDataCache;
};

// Writes the file where the tool is told to, in place of the app's storage.
class OutputStorage : public core::DataCacheStorage {
public:
    explicit OutputStorage(std::string path) : _path(std::move(path)) {}
    // The package lies inside the app's read-only folder, which the
    // runtime's File refuses to write; this build step writes it directly.
    bool save(std::string_view bytes) override {
        std::filesystem::create_directories(std::filesystem::path(_path).parent_path());
        std::ofstream file(_path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        saved = static_cast<bool>(file);
        return saved;
    }
    bool saved = false;

private:
    std::string _path;
};

}  // namespace

int main(int argc, char** argv) {
    std::string root, out, media, base = "https://127.0.0.1:8443";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--root") root = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--base") base = argv[i + 1];
        else if (a == "--media") media = argv[i + 1];
        else root.clear(), out.clear(), i = argc;
    }
    if (root.empty() || out.empty()) {
        std::fprintf(stderr, "usage: datacache-pack --root DIR --out FILE [--base URL] [--media DIR]\n");
        return 2;
    }
    try {
        contentservice::SampleLibrary library(root, media.empty() ? std::vector<std::string>{} : std::vector<std::string>{media});
        contentservice::ContentService service(library);
        using S = core::CacheDataService;
        struct Entry {
            const char* method;
            std::string slugOrAlias;
            const char* field;
        };
        const Entry entries[] = {
            {"updatedsince", "", ""},
            {"getgenericcontent", S::TEXT_INFO_SLUG, "slug"},
            {"getgenericcontent", S::PIVVORA_STORY_SLUG, "slug"},
            {"getgenericcontent", S::HELP_FAQS_SLUG, "slug"},
            {"getgenericcontent", S::PRIVACY_POLICY_SLUG, "slug"},
            {"getgenericcontent", S::TERMS_OF_USE_SLUG, "slug"},
            {"getonboardingconfig", "", ""},
            {"getonboardingconfig", S::ONBOARDING_ALIAS_QVT, "alias"},
            {"getappconfig", "", ""},
            {"getcategories", "", ""},
            {"getstories", "", ""},
        };
        S::classInit();
        Json cache = Json::object();
        for (const auto& e : entries) {
            contentservice::ContentService::Params fields = {{"method", e.method}, {"format", "json"}};
            if (*e.field) fields.emplace_back(e.field, e.slugOrAlias);
            Json reply = service.call(fields, base)["response"];
            if (reply.value("status", "") != "ok")
                throw std::runtime_error(std::string(e.method) + " " + e.slugOrAlias + ": " + reply.value("error", ""));
            reply["timestamp"] = library.timestamp() - 1;
            cache[S::cacheKey(e.method, e.slugOrAlias)] = std::move(reply);
        }
        PackageCache::addToDataCache(cache);
        auto storage = std::make_unique<OutputStorage>(out);
        OutputStorage* written = storage.get();
        core::DataCacheStorage::use(std::move(storage));
        core::DataCacheFile::write();
        if (!written->saved) throw std::runtime_error("cannot write " + out);
        std::printf("datacache-pack: %zu entries written to %s\n", cache.size(), out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datacache-pack: %s\n", e.what());
        return 1;
    }
}
