#include "core/models/services/DataCacheStorage.h"

#include <exception>

#include "runtime/core/Log.h"
#include "story/utils/FileUtils.h"

namespace core {

namespace {
std::unique_ptr<DataCacheStorage>& installed() {
    static std::unique_ptr<DataCacheStorage> storage = std::make_unique<DataCacheStorage>();
    return storage;
}
}  // namespace

DataCacheStorage& DataCacheStorage::get() { return *installed(); }

void DataCacheStorage::use(std::unique_ptr<DataCacheStorage> storage) {
    installed() = storage ? std::move(storage) : std::make_unique<DataCacheStorage>();
}

runtime::File DataCacheStorage::file(Copy copy) {
    runtime::File root = copy == Copy::Bundle ? story::FileUtils::getBundleDir() : story::FileUtils::getCacheDir(false);
    return root.resolvePath(FOLDER).resolveName(FILE_NAME);
}

std::optional<std::string> DataCacheStorage::load(Copy copy, std::size_t maxBytes) {
    try {
        runtime::File f = file(copy);
        if (f.size() > maxBytes) {
            runtime::logLine("[ DataCacheStorage ] " + f.nativePath() + " is larger than " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
        return story::FileUtils::readByteArray(f);
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ DataCacheStorage ] read failed: ") + e.what());
        return std::nullopt;
    }
}

bool DataCacheStorage::save(std::string_view bytes) {
    return story::FileUtils::writeByteArray(file(Copy::AppStorage), bytes);
}

}  // namespace core
