#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fs/File.h"

namespace core {

// Where the data-cache file lives and how its bytes are read and written:
// "content/data/datacache.bin" under the writable cache root and, read-only,
// under the app package's copy of the cache folder (FileUtils), both through
// the media cache's file storage (CacheLoader.loadFromCache and saveToCache
// under its data base name "data/datacache" with ".bin"). Tests may install
// a subclass.
class DataCacheStorage {
public:
    // Which copy to read (CacheLoader.FORCE_BUNDLE_STORAGE and FORCE_APP_STORAGE).
    enum class Copy { Bundle = 1, AppStorage = 2 };

    static constexpr const char* FOLDER = "content/data";
    static constexpr const char* FILE_NAME = "datacache.bin";

    virtual ~DataCacheStorage() = default;

    static DataCacheStorage& get();
    static void use(std::unique_ptr<DataCacheStorage> storage);

    // The file of that copy (it may not exist).
    virtual runtime::File file(Copy copy);
    // The whole file, or nullopt when it is missing, unreadable or larger
    // than maxBytes.
    virtual std::optional<std::string> load(Copy copy, std::size_t maxBytes);
    // Replaces the app-storage copy; false when that fails.
    virtual bool save(std::string_view bytes);
};

}  // namespace core
