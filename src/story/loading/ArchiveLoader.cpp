#include "story/loading/ArchiveLoader.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/events/Listener.h"
#include "runtime/fs/File.h"
#include "runtime/fs/PathError.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/loading/StreamLoader.h"
#include "story/model/StoryModel.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/FileUtils.h"
#include "story/utils/ObjectUtils.h"

namespace story {

using runtime::DeleteMode;
using runtime::File;
using runtime::MoveMode;

namespace {

AppDebugger& log() { return AppDebugger::getInstance(); }

CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

// The story's folder under the cache's "stories/" (never the package copy);
// nothing for a name the checked join refuses.
std::optional<File> cacheStoryFolder(const std::string& name) {
    try {
        return FileUtils::getStoriesDir().resolveName(name);
    } catch (const runtime::PathError& e) {
        log().error(std::string("story folder refused: ") + e.what(), ArchiveLoader::ORIGIN);
        return std::nullopt;
    }
}

bool holdsManifest(const File& folder) {
    return folder.isDirectory() && folder.resolveName(ArchiveLoader::STORY_MANIFEST_FILENAME).exists();
}

// Whether the folder's manifest describes the story of that name, which
// tells an update's backup of "x" apart from a story whose own name is "x-prev".
bool manifestNames(const File& folder, const std::string& name) {
    std::optional<std::string> text;
    try {
        text = folder.resolveName(ArchiveLoader::STORY_MANIFEST_FILENAME).read();
    } catch (const std::exception&) {
        return false;
    }
    if (!text) return false;
    std::string joined = *text;
    std::erase(joined, '\n');
    auto doc = ObjectUtils::parseJson(joined);
    if (!doc) return false;
    const auto* data = ObjectUtils::given(*doc, "response");
    if (!data) data = &*doc;
    return ObjectUtils::givenText(*data, "name", ObjectUtils::givenText(*data, "slug")) == name;
}

bool move(const File& from, const File& to) {
    log().info("fromDirName:" + from.name() + " toDirName:" + to.name(), ArchiveLoader::ORIGIN);
    return from.moveTo(to, MoveMode::Replace);
}

// An update's backup goes back in place unless the new version completed.
void restoreInterruptedUpdate(const std::string& name) {
    auto current = cacheStoryFolder(name);
    auto prev = cacheStoryFolder(name + ArchiveLoader::PREV_SUFFIX);
    if (!current || !prev || !prev->isDirectory() || !manifestNames(*prev, name)) return;
    if (holdsManifest(*current)) {
        prev->deleteDirectory(DeleteMode::WithContents);
        return;
    }
    current->deleteDirectory(DeleteMode::WithContents);
    if (!move(*prev, *current)) log().error("cannot restore the previous version of " + name, ArchiveLoader::ORIGIN);
}

}  // namespace

ArchiveLoader::ArchiveLoader() {
    // One loader lives as long as the story controller, from the app's start.
    restoreInterruptedUpdates();
}

ArchiveLoader::~ArchiveLoader() { destroy(); }

void ArchiveLoader::restoreInterruptedUpdates() {
    const std::string suffix = PREV_SUFFIX;
    for (const File& entry : FileUtils::getStoriesDir().getDirectoryListing()) {
        const std::string name = entry.name();
        if (name.size() <= suffix.size() || !name.ends_with(suffix) || !entry.isDirectory()) continue;
        restoreInterruptedUpdate(name.substr(0, name.size() - suffix.size()));
    }
}

void ArchiveLoader::prepareToLoad(bool isNewVersion) {
    // A save still open belongs to the story before; its update must be undone first.
    if (_saveInProgress) destroy();
    _filesToLoad = 0;
    _totalFilesToLoad = 0;
    _pagesLoaded.clear();
    _aheadFailures.clear();
    _currentPageLoading = 0;
    _isNonProgressiveVideo = false;
    _saveInProgress = true;
    _isNewVersion = isNewVersion;
    _storyFolder.reset();
    const StoryModel& model = StoryModel::getInstance();
    _assetsLocation = model.assetsDir();
    _storyDirectoryName = model.storyName();
    if (!isNewVersion) return;

    _prevDirectoryName = _storyDirectoryName + PREV_SUFFIX;
    // A backup left by an earlier interrupted update is the saved version, not the folder beside it.
    restoreInterruptedUpdate(_storyDirectoryName);
    auto current = cacheStoryFolder(_storyDirectoryName);
    auto prev = cacheStoryFolder(_prevDirectoryName);
    if (current && prev && current->isDirectory()) {
        if (!move(*current, *prev)) log().error("cannot move aside " + _storyDirectoryName, ORIGIN);
    }
}

std::vector<std::string> ArchiveLoader::pageFetchList(std::size_t pageIndex) {
    const auto& model = StoryModel::getInstance();
    std::vector<std::string> names;
    if (pageIndex >= model.sections().size()) return names;
    const auto& page = *model.sections()[pageIndex];
    for (const auto* list : {&page.pageSoundAssets(), &page.pageWordAssets(), &page.pageSwfAssets()})
        for (const auto& name : *list)
            if (model.isAssetNotInLoadedList(name)) names.push_back(name);
    return names;
}

void ArchiveLoader::loadAssetsArray(const std::vector<std::string>& fileNames, std::int32_t pageIndex) {
    _currentPageLoading = pageIndex;
    // Looked up afresh for every page, and once for all the files under way then.
    _storyFolder.reset();
    // A file the page names twice (a sound that is also a word's) is fetched
    // once: two transfers at once into one file would spoil it.
    // A file already in (fetched ahead while an earlier page came) is not
    // fetched again.
    const auto& model = StoryModel::getInstance();
    _listOfPageAssets.clear();
    for (const auto& name : fileNames)
        if (std::find(_listOfPageAssets.begin(), _listOfPageAssets.end(), name) == _listOfPageAssets.end() &&
            model.isAssetNotInLoadedList(name))
            _listOfPageAssets.push_back(name);
    _filesToLoad += static_cast<std::int32_t>(_listOfPageAssets.size());
    _totalFilesToLoad = _filesToLoad;
    _nextAssetIndex = 0;
    _pageFilesDone = 0;
    const double size = model.getSizeOfPage(pageIndex);
    _totalFileSizeOfPage = std::isfinite(size) && size > 0 ? size : 0;
    // The page's files already in (fetched ahead, or shared with a page
    // before) count as done, so its share starts where it really is.
    double listed = 0;
    bool allListed = true;
    for (const auto& name : _listOfPageAssets) {
        const auto bytes = model.listedFileSize(name);
        allListed = allListed && bytes.has_value();
        if (bytes) listed += static_cast<double>(*bytes);
    }
    _currentFileSizeLoaded = allListed ? std::max(0.0, _totalFileSizeOfPage - listed) : 0;
    for (const auto& name : _listOfPageAssets)
        if (const auto* kind = aheadFailure(name)) {
            const std::string failedKind = *kind;
            onError(failedKind, name, true);
            return;
        }
    if (_listOfPageAssets.empty()) {
        // Everything came ahead: the page ends at once, as after its last file.
        if (_filesToLoad <= 0) completion();
        addPage(pageIndex);
        if (_pageFinished) _pageFinished(pageIndex);
        return;
    }
    planAhead();
    // Fetches under way that this page names now count for it; those of no
    // page still to come are dropped.
    std::erase_if(_inFlight, [this](Fetch& f) {
        f.ofPage = std::find(_listOfPageAssets.begin(), _listOfPageAssets.end(), f.fileName) != _listOfPageAssets.end();
        return !f.ofPage && std::find(_aheadFiles.begin(), _aheadFiles.end(), f.fileName) == _aheadFiles.end();
    });
    fetchMore();
}

void ArchiveLoader::planAhead() {
    _aheadFiles.clear();
    _nextAheadIndex = 0;
    const auto pages = StoryModel::getInstance().sections().size();
    for (auto p = static_cast<std::size_t>(std::max(_currentPageLoading, 0)) + 1;
         p < pages && _aheadFiles.size() < MAX_FILES_AHEAD; ++p)
        for (auto& name : pageFetchList(p)) {
            // Only page files by name; an address is another way of fetching.
            if (name.find("://") != std::string::npos) continue;
            if (std::find(_listOfPageAssets.begin(), _listOfPageAssets.end(), name) != _listOfPageAssets.end() ||
                std::find(_aheadFiles.begin(), _aheadFiles.end(), name) != _aheadFiles.end())
                continue;
            _aheadFiles.push_back(std::move(name));
        }
}

const std::string* ArchiveLoader::aheadFailure(const std::string& fileName) const {
    for (const auto& [name, kind] : _aheadFailures)
        if (name == fileName) return &kind;
    return nullptr;
}

bool ArchiveLoader::fetching(const std::string& fileName) const {
    return std::any_of(_inFlight.begin(), _inFlight.end(), [&](const Fetch& f) { return f.fileName == fileName; });
}

void ArchiveLoader::fetchMore() {
    // A fetch may fail at once and end the save: the state is read afresh each time.
    while (_inFlight.size() < MAX_FILES_AHEAD && _filesToLoad > 0) {
        if (_nextAssetIndex < _listOfPageAssets.size()) {
            const std::string location = _listOfPageAssets[_nextAssetIndex++];
            if (!fetching(location)) loadAssets(location);
        } else if (_nextAheadIndex < _aheadFiles.size()) {
            const std::string name = _aheadFiles[_nextAheadIndex++];
            if (!fetching(name) && !aheadFailure(name) && StoryModel::getInstance().isAssetNotInLoadedList(name))
                loadAssets(name);
        } else {
            break;
        }
    }
}

void ArchiveLoader::loadAssets(const std::string& location) {
    // A name from the page's file lists is one plain file name; an address
    // ("scheme://host/...") is the story's single file.
    if (location.find("://") == std::string::npos) {
        fetch(_assetsLocation + location, location, true);
    } else {
        ++_filesToLoad;
        _isNonProgressiveVideo = true;
        fetch(location, std::string(AssetUtils::fileNameOf(location)), false);
    }
}

void ArchiveLoader::fetch(const std::string& url, const std::string& fileName, bool pageFile) {
    if (!pageFile) _inFlight.clear();
    const bool ofPage = !pageFile || std::find(_listOfPageAssets.begin(), _listOfPageAssets.end(), fileName) !=
                                         _listOfPageAssets.end();
    try {
        // The name becomes a file of the story folder: a path from the
        // description is refused before anything is read.
        File::checkPlainName(fileName);
        if (!_storyFolder) _storyFolder = StreamLoader::openFolder(_storyDirectoryName);
        auto loader = std::make_unique<StreamLoader>(url, *_storyFolder);
        StreamLoader* raw = loader.get();
        // Each callback takes its own loader out of the ones under way first;
        // the loader ends right after, so dropping it there is safe.
        loader->setCallbacks(
            [this, raw, fileName, pageFile](const File&) {
                auto done = takeFetch(raw);
                if (!pageFile) return onSingleFileDone();
                onPageFileDone(fileName, done ? done->loader->bytesWritten() : 0, done && done->ofPage);
            },
            [this, raw, fileName](const std::string& kind) {
                auto failed = takeFetch(raw);
                onError(kind, fileName, !failed || failed->ofPage);
            });
        // Only the current page's files move its share.
        loader->setProgressCallback([this, raw](const runtime::ProgressEvent&) {
            for (const auto& f : _inFlight)
                if (f.loader.get() == raw && f.ofPage) return onProgress();
        });
        loader->setExpectedSize(StoryModel::getInstance().listedFileSize(fileName));
        _inFlight.push_back({fileName, std::move(loader), ofPage});
        raw->start();
    } catch (const std::exception& e) {
        log().warn(std::string("Error trying to start file loader | error: ") + e.what() + " | " + url, ORIGIN);
        // A transfer that cannot start ends the save like one that failed, so nothing waits for it.
        onError(StreamLoader::ERROR_LOAD, fileName, ofPage);
    }
}

std::optional<ArchiveLoader::Fetch> ArchiveLoader::takeFetch(const StreamLoader* loader) {
    auto it = std::find_if(_inFlight.begin(), _inFlight.end(), [loader](const Fetch& f) { return f.loader.get() == loader; });
    if (it == _inFlight.end()) return std::nullopt;
    Fetch taken = std::move(*it);
    _inFlight.erase(it);
    return taken;
}

void ArchiveLoader::onProgress() {
    if (_isNonProgressiveVideo) return;
    double fraction;
    if (_totalFileSizeOfPage > 0) {
        // Finished files count by what they really held, added once when each
        // completes, so a reply without a total or a restarted read counts
        // its bytes once.
        double underWay = 0;
        for (const auto& f : _inFlight)
            if (f.ofPage) underWay += static_cast<double>(f.loader->bytesWritten());
        fraction = (_currentFileSizeLoaded + underWay) / _totalFileSizeOfPage;
    } else {
        fraction = static_cast<double>(_totalFilesToLoad - _filesToLoad) / _totalFilesToLoad;
    }
    postProgress(std::min(fraction, PROGRESS_CEILING));
}

void ArchiveLoader::postProgress(double fraction) {
    PlaybackEngineApplicationEvent event(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS, fraction);
    bus().dispatchEvent(event);
}

void ArchiveLoader::onPageFileDone(const std::string& fileName, std::uint64_t bytes, bool ofPage) {
    StoryModel::getInstance().addAssetToLoadedList(fileName);
    if (!ofPage) {
        // A later page's file: its page leaves it out of its list when asked for.
        fetchMore();
        return;
    }
    _currentFileSizeLoaded += static_cast<double>(bytes);
    ++_pageFilesDone;
    --_filesToLoad;
    // Files finish in any order, some in the same frame: each finished one
    // reports the page's new share itself.
    if (_filesToLoad > 0) onProgress();
    if (_filesToLoad <= 0) completion();
    const auto count = _listOfPageAssets.size();
    if (_pageFilesDone < count) {
        fetchMore();
    } else if (count > 0) {
        addPage(_currentPageLoading);
        if (_pageFinished) _pageFinished(_currentPageLoading);
    }
}

void ArchiveLoader::onSingleFileDone() {
    --_filesToLoad;
    if (_filesToLoad <= 0) completion();
}

void ArchiveLoader::completion() {
    if (_saveInProgress) postProgress(1.0);
    else destroy();
}

void ArchiveLoader::onError(const std::string& kind, const std::string& fileName, bool ofPage) {
    if (!ofPage && fileName.find("PROMPTS") == std::string::npos) {
        _aheadFailures.emplace_back(fileName, kind);
        fetchMore();
        return;
    }
    if (kind == StreamLoader::ERROR_WRITE) {
        outOfSpace();
        return;
    }
    if (!_isNonProgressiveVideo && fileName.find("PROMPTS") != std::string::npos) {
        // Prompt audio that cannot be fetched never stops a story.
        onPageFileDone(fileName, 0, ofPage);
        return;
    }
    StoryEvent toTitle(StoryEvent::RETURN_TO_TITLE_SCREEN, {{"fromStory", true}});
    bus().dispatchEvent(toTitle);
    StoryEvent streamError(StoryEvent::STREAM_ERROR);
    bus().dispatchEvent(streamError);
    destroy();
}

void ArchiveLoader::outOfSpace() {
    try {
        const auto mb = static_cast<std::int64_t>(FileUtils::getStoriesDir().spaceAvailable() / 1000000);
        if (mb != _spaceAvailable) {
            _spaceAvailable = mb;
            log().info("spaceAvailable: " + std::to_string(mb) + "MB", ORIGIN);
        }
        StoryEvent outOfDisk(StoryEvent::OUT_OF_DISK_SPACE);
        bus().dispatchEvent(outOfDisk);
        destroy();
    } catch (const std::exception& e) {
        log().error(std::string("outOfSpace CATCH: ") + e.what(), ORIGIN);
    }
}

void ArchiveLoader::listenForVideoSave() {
    if (_listeningForVideoSave) return;
    _listeningForVideoSave = true;
    bus().addEventListener(PlaybackEngineApplicationEvent::PROGRESSIVE_VIDEO_SAVED,
                           runtime::Listener::member(this, &ArchiveLoader::onVideoSaved));
}

void ArchiveLoader::onVideoSaved(PlaybackEngineApplicationEvent&) {
    stopListeningForVideoSave();
    saveManifestFile();
}

void ArchiveLoader::stopListeningForVideoSave() {
    if (!_listeningForVideoSave) return;
    _listeningForVideoSave = false;
    bus().removeEventListener(PlaybackEngineApplicationEvent::PROGRESSIVE_VIDEO_SAVED,
                              runtime::Listener::member(this, &ArchiveLoader::onVideoSaved));
}

void ArchiveLoader::saveManifestFile() {
    // Only the open save's own story gets a manifest (a late report after the story was left writes nothing).
    if (!_saveInProgress) {
        log().warn("saveManifestFile without an open save", ORIGIN);
        return;
    }
    try {
        // Always the cache's folder, never a package copy the last lookup may have found.
        auto folder = cacheStoryFolder(_storyDirectoryName);
        if (!folder) throw runtime::PathError("story folder refused: " + _storyDirectoryName);
        folder->createDirectory();
        // Written whole or not at all: a torn manifest would pass a partial story for a saved one.
        folder->resolveName(STORY_MANIFEST_FILENAME).write(_manifestDataString);
    } catch (const std::exception& e) {
        log().warn(std::string("Error trying to write ") + STORY_MANIFEST_FILENAME + " | error: " + e.what() + " | " +
                       _storyDirectoryName,
                   ORIGIN);
        // The save is still open, so the failure's clean-up puts an update's previous version back.
        outOfSpace();
        return;
    }
    _saveInProgress = false;
    destroy();
    PlaybackEngineApplicationEvent saved(PlaybackEngineApplicationEvent::ASSETS_SAVED);
    dispatchEvent(saved);
}

void ArchiveLoader::addPage(std::int32_t pageIndex) {
    if (!isPageLoaded(pageIndex)) _pagesLoaded.push_back(pageIndex);
}

bool ArchiveLoader::isPageLoaded(std::int32_t pageIndex) const {
    return std::find(_pagesLoaded.begin(), _pagesLoaded.end(), pageIndex) != _pagesLoaded.end();
}

std::int32_t ArchiveLoader::getLastPageLoaded() const { return _pagesLoaded.empty() ? -1 : _pagesLoaded.back(); }

void ArchiveLoader::destroy() {
    // Every file under way stops and removes what it wrote; the last asked
    // for first, so that no waiting one takes a place an earlier one frees.
    while (!_inFlight.empty()) _inFlight.pop_back();
    _listOfPageAssets.clear();
    _nextAssetIndex = 0;
    _aheadFiles.clear();
    _nextAheadIndex = 0;
    _aheadFailures.clear();
    stopListeningForVideoSave();
    _assetsLocation.clear();
    _storyFolder.reset();
    if (_saveInProgress && _isNewVersion) {
        auto current = cacheStoryFolder(_storyDirectoryName);
        auto prev = cacheStoryFolder(_storyDirectoryName + PREV_SUFFIX);
        if (current && prev && prev->isDirectory()) {
            current->deleteDirectory(DeleteMode::WithContents);
            if (!move(*prev, *current)) log().error("cannot restore the previous version of " + _storyDirectoryName, ORIGIN);
        } else if (current) {
            current->deleteDirectory(DeleteMode::WithContents);
        }
    }
    if (!_prevDirectoryName.empty()) {
        if (auto prev = cacheStoryFolder(_prevDirectoryName); prev && prev->isDirectory())
            prev->deleteDirectory(DeleteMode::WithContents);
    }
    _saveInProgress = false;
}

}  // namespace story
