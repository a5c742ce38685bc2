#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Singleton.h"
#include "story/model/AudioModel.h"
#include "story/model/PageModel.h"
#include "story/model/VarModel.h"

namespace story {

// The story document: the in-memory form of one story's JSON description,
// its pages in book order, the file sizes behind the download progress, the
// files already downloaded and the page variables set while the story plays.
class StoryModel {
public:
    // Why a description reply failed; the story bus carries it as SERVICE_ERROR data.
    struct ServiceFailureInfo {
        nlohmann::ordered_json error;
        nlohmann::ordered_json errorCode;
        nlohmann::ordered_json country;
        std::string slug;
        nlohmann::ordered_json toObject() const;
    };

    // The address of a file inside a story's folder (story folder name, then a
    // path whose part from its last "/" on is appended). The device-folder
    // helpers install it; without one video stories get no stored location.
    using AssetLocationResolver = std::function<std::string(const std::string& storyName, const std::string& path)>;
    static void setAssetLocationResolver(AssetLocationResolver resolver);

    static constexpr const char* IXO_ASSETS_PREFIX = "app:/ixo-pivvora/assets/";

    explicit StoryModel(runtime::SingletonKey<StoryModel>) {}
    StoryModel(const StoryModel&) = delete;
    StoryModel& operator=(const StoryModel&) = delete;

    static StoryModel& getInstance();
    // A handle that answers "gone" once the document has been destroyed.
    static std::weak_ptr<StoryModel> getHandle();
    static void destroySingleton();

    // Fills the document from a parsed description; bad data is logged and
    // skipped, a failed reply recorded. The path and modes are not used.
    void init(const nlohmann::ordered_json& description, const std::string& filePath = {},
              const std::vector<std::string>& modes = {});
    // Destroys every page and clears the singleton, so the next
    // getInstance() is an empty document. Nothing may touch this object after.
    void destroy();

    const std::vector<std::shared_ptr<PageModel>>& sections() const { return _sections; }
    const std::string& storyName() const { return _name; }
    const std::string& assets() const { return _assets; }
    // The base URL of the story's files, always ending in exactly one "/".
    const std::string& assetsDir() const { return _assetsDir; }
    const std::string& storedVideoLocation() const { return _storedVideoLocation; }
    const std::string& textStyle() const { return _textStyle; }
    const std::string& textAlignment() const { return _textAlignment; }
    const std::string& endScreenPageBack() const { return _endScreenPageBack; }
    const std::string& readToMeLastPage() const { return _readToMeLastPage; }
    const std::string& playAlongStartPage() const { return _playAlongStartPage; }
    const std::string& pveVersion() const { return _pveVersion; }
    std::int32_t version() const { return _version; }
    const std::vector<AudioModel>& audio() const { return _audio; }
    bool promptAudioActive() const { return _promptAudioActive; }
    bool serviceFailure() const { return _serviceFailure; }
    const std::optional<ServiceFailureInfo>& serviceFailureInfo() const { return _serviceFailureInfo; }

    static bool isVideoURL(const std::string& location);

    std::string getPageIdFromIndex(std::int32_t index) const;
    std::int32_t getPageIndexFromPageId(const std::string& id) const;

    void addPageVar(const std::string& name, const std::string& value);
    std::string getPageVarAudioName() const;
    std::string getPageVarTextboxName() const;
    std::vector<std::string> getListOfPageVarFileNames() const;

    bool addAssetToLoadedList(const std::string& fileName);
    bool isAssetNotInLoadedList(const std::string& fileName) const;

    // Bytes of the page's files by the description's size table; 0 when any is missing.
    double getSizeOfPage(std::int32_t pageIndex) const;
    // The byte count the description's "files" lists for that file (the
    // page files' table, then the other files'), 0 when it lists 0; nullopt
    // when it lists none that is a byte count.
    std::optional<std::uint64_t> listedFileSize(const std::string& fileName) const;

private:
    using SizeTable = std::unordered_map<std::string, nlohmann::ordered_json>;
    void fail(const std::string& message);
    void readStoryValues(const nlohmann::ordered_json& data);
    void buildPages(const nlohmann::ordered_json& data);
    void resolveStoredVideoLocation();
    static std::optional<SizeTable> readSizeTable(const nlohmann::ordered_json& list);
    void destroyPages();

    std::vector<std::shared_ptr<PageModel>> _sections;
    std::string _name;
    std::string _assets;
    std::string _assetsDir;
    std::string _storedVideoLocation;
    std::string _textStyle;
    std::string _textAlignment;
    std::string _endScreenPageBack;
    std::string _readToMeLastPage;
    std::string _playAlongStartPage;
    std::string _pveVersion;
    std::int32_t _version = 0;
    bool _promptAudioActive = false;
    bool _serviceFailure = false;
    std::optional<ServiceFailureInfo> _serviceFailureInfo;
    std::vector<AudioModel> _audio;
    std::optional<SizeTable> _bookFileSizes;
    std::optional<SizeTable> _miscFileSizes;
    std::vector<std::string> _assetsLoaded;
    std::unordered_set<std::string> _assetsLoadedSet;
    std::vector<VarModel> _pageVars;

    static std::shared_ptr<StoryModel> _instance;
};

}  // namespace story
