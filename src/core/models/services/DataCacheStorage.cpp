#include "core/models/services/DataCacheStorage.h"

#include <exception>

#include "core/view/loaders/CacheLoader.h"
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

namespace {
std::string dataCacheName() { return CacheLoader::bundleDataBaseName() + ".bin"; }
}  // namespace

std::optional<std::string> DataCacheStorage::load(Copy copy, std::size_t maxBytes) {
    return CacheLoader::loadFromCache(dataCacheName(),
                                      copy == Copy::Bundle ? CacheLoader::FORCE_BUNDLE_STORAGE : CacheLoader::FORCE_APP_STORAGE,
                                      maxBytes);
}

bool DataCacheStorage::save(std::string_view bytes) { return CacheLoader::saveToCache(dataCacheName(), bytes); }

}  // namespace core
