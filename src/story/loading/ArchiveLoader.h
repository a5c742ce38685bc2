#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "runtime/events/EventDispatcher.h"
#include "runtime/fs/File.h"

namespace story {

class PlaybackEngineApplicationEvent;
class StreamLoader;

// Fetches a story's files into its folder page by page, with the page's
// download share on the story bus, and writes the story's
// manifest ("storyManifest.json", the description exactly as received) only
// once every file is in: a story folder holding the manifest is a complete
// story. Page files are whatever the page's file lists name; each must
// arrive with the size the description lists for it, or the download fails. While a saved story is updated its previous version waits as
// "<name>-prev" and comes back whenever the new version does not complete.
//
// The page's files, and after them the following pages' files, are handed
// to the network layer together as bulk requests: the network thread runs a
// few at once per host and starts the next the moment one ends, so the
// download never waits for the loop's frames. Pages still finish in order:
// a later page's file that is in early only joins the story's list of
// fetched files, and its page finishes when the story controller asks for it.
class ArchiveLoader : public runtime::EventDispatcher {
public:
    static constexpr const char* STORY_MANIFEST_FILENAME = "storyManifest.json";
    static constexpr const char* PREV_SUFFIX = "-prev";
    // The story screen ends its wait at the first value above 0.9999, so a
    // page still downloading never reports more than this.
    static constexpr double PROGRESS_CEILING = 0.999;
    static constexpr const char* ORIGIN = "[ ArchiveLoader ]";
    // Files handed to the network layer at once (each holds an open file
    // while it waits); the network thread bounds how many run per host.
    // Enough for a whole story of the usual size: a file handed over later
    // waits for the loop, which may be busy with a page turn's drawing.
    static constexpr std::size_t MAX_FILES_AHEAD = 96;

    // Called after every page whose files are all in; it asks for the next
    // page or, after the last, for saveManifestFile(). The story controller
    // installs it.
    using PageFinishedHandler = std::function<void(std::int32_t pageIndex)>;

    // Puts back the previous versions that an interrupted update left aside.
    ArchiveLoader();
    ~ArchiveLoader() override;

    void setPageFinishedHandler(PageFinishedHandler handler) { _pageFinished = std::move(handler); }

    void storeManifestFile(std::string manifest) { _manifestDataString = std::move(manifest); }
    // Opens a save for the story in the story document; an update moves the
    // saved version aside first.
    void prepareToLoad(bool isNewVersion);
    // Fetches one page's files, and the following pages' ahead of time, in
    // that order; the page is finished once every one of its files is in.
    void loadAssetsArray(const std::vector<std::string>& fileNames, std::int32_t pageIndex);
    // A page file (a bare name, whatever its kind, under the assets
    // location) or, for an address, the story's single file there.
    void loadAssets(const std::string& location);
    // Writes the manifest once the native player reports the video saved.
    void listenForVideoSave();
    // Writes the manifest and completes the save; a manifest that cannot be
    // written fails the save like a full disk.
    void saveManifestFile();

    void addPage(std::int32_t pageIndex);
    bool isPageLoaded(std::int32_t pageIndex) const;
    std::int32_t getLastPageLoaded() const;
    bool videoLoaderActive() const { return !_inFlight.empty(); }
    bool saveInProgress() const { return _saveInProgress; }

    // Stops the transfer and ends the save; an unfinished update's previous
    // version is put back.
    void destroy();

    // For every "<name>-prev" whose manifest names the story <name>: the
    // previous version goes back in place when "<name>" holds no manifest
    // (the update never completed), and is removed otherwise.
    static void restoreInterruptedUpdates();

    // The page's files not yet fetched for this story, in the order they are
    // asked for: its sounds, its word sounds, then its library.
    static std::vector<std::string> pageFetchList(std::size_t pageIndex);

private:
    struct Fetch {
        std::string fileName;
        std::unique_ptr<StreamLoader> loader;
        // One of the current page's files (or a later page's, fetched ahead).
        bool ofPage = false;
    };

    void fetch(const std::string& url, const std::string& fileName, bool pageFile);
    // Hands the network layer the page's next files, then the later pages',
    // while fewer than MAX_FILES_AHEAD are under way.
    void fetchMore();
    // The later pages' files to fetch ahead, from the page being fetched on.
    void planAhead();
    bool fetching(const std::string& fileName) const;
    const std::string* aheadFailure(const std::string& fileName) const;
    // Takes a finished or failed fetch out of the ones under way.
    std::optional<Fetch> takeFetch(const StreamLoader* loader);
    void onProgress();
    void onPageFileDone(const std::string& fileName, std::uint64_t bytes, bool ofPage);
    void onSingleFileDone();
    void onError(const std::string& kind, const std::string& fileName, bool ofPage);
    void onVideoSaved(PlaybackEngineApplicationEvent& event);
    void stopListeningForVideoSave();
    void completion();
    void postProgress(double fraction);
    void outOfSpace();

    std::string _manifestDataString;
    std::string _storyDirectoryName;
    std::string _prevDirectoryName;
    std::string _assetsLocation;
    // The story's folder, looked up and created for the files under way.
    std::optional<runtime::File> _storyFolder;
    bool _saveInProgress = false;
    bool _isNewVersion = false;
    std::vector<Fetch> _inFlight;
    std::vector<std::string> _listOfPageAssets;
    std::vector<std::string> _aheadFiles;
    std::size_t _nextAheadIndex = 0;
    // Later pages' files that failed ahead (name, error kind): the failure
    // is told when their page is asked for, after the pages before it.
    std::vector<std::pair<std::string, std::string>> _aheadFailures;
    // The page's next file to ask for, and how many of its files are in.
    std::size_t _nextAssetIndex = 0;
    std::size_t _pageFilesDone = 0;
    std::int32_t _currentPageLoading = 0;
    std::int32_t _filesToLoad = 0;
    std::int32_t _totalFilesToLoad = 0;
    std::vector<std::int32_t> _pagesLoaded;
    double _totalFileSizeOfPage = 0;
    double _currentFileSizeLoaded = 0;
    bool _isNonProgressiveVideo = false;
    bool _listeningForVideoSave = false;
    std::int64_t _spaceAvailable = -1;
    PageFinishedHandler _pageFinished;
};

}  // namespace story
