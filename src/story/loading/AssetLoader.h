#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/fs/File.h"

namespace runtime {
class URLLoader;
}

namespace story {

// Downloads one file (a story's cover art or title audio) into memory and
// saves it into a folder on request. An error reply is a failed download:
// its body is never kept or saved.
class AssetLoader {
public:
    static constexpr const char* ORIGIN = "[ AssetLoader ]";

    struct Progress {
        std::string name;
        std::uint64_t loaded = 0;
        // -1 when the server does not say.
        std::int64_t total = -1;
    };
    using Callback = std::function<void()>;
    using ProgressCallback = std::function<void(const Progress&)>;

    // Starts at once; an empty URL is logged and nothing follows.
    explicit AssetLoader(std::string url, Callback complete = nullptr, Callback error = nullptr,
                         ProgressCallback progress = nullptr);
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // Writes the bytes as the file's name in the folder (through the checked
    // join), replacing a file of that name; false before the download
    // completed or when the write fails.
    bool saveAsset(const runtime::File& folder) const;
    const std::string& getAssetLocation() const { return _assetLocation; }
    const std::string& getAssetName() const { return _assetName; }
    bool loaded() const { return _assetData.has_value(); }
    void destroy();

private:
    std::shared_ptr<runtime::URLLoader> _loader;
    std::optional<std::string> _assetData;
    std::string _assetLocation;
    std::string _assetName;
    Callback _completeCallBack;
    Callback _errorCallBack;
    ProgressCallback _progressCallBack;
};

}  // namespace story
