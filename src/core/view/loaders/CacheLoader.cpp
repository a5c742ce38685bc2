/*
 * Loads pictures and clips from the bundle, the app's storage or the network, and keeps a static
 * index of the media files found in the two local places. loadUrl resolves a URL through the
 * index, then sends clips to loadClip and the rest through preloadMedia, afterPreload and
 * showBytes, which add the result as a child. Downloads are written to storage and indexed on the
 * way. Every new loadUrl or destroy raises _generation, and pending callbacks compare their own
 * number with it, so answers to an earlier request are dropped.
 */
#include "core/view/loaders/CacheLoader.h"

#include <algorithm>
#include <exception>
#include <map>

#include "runtime/core/ClassState.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/view/loaders/URLLoaderExt.h"
#include "runtime/core/Log.h"
#include "runtime/fs/PathError.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemUtils.h"

namespace core {

using runtime::File;

namespace {

// This stem both forms the data file's name and marks the files that clean-up and media saving
// must leave alone.
constexpr const char* kDataCacheStem = "datacache";

void log(const std::string& line) { runtime::logLine("[ CacheLoader ] " + line); }

struct Index {
    bool built = false;
    std::map<std::string, FileUrlInfo> entries;
};

Index& index() {
    static Index i;
    return i;
}

// The index is listed from the content folders on first use; a test's root
// drops it, and the next use lists the folders again.
runtime::ClassState indexState{"CacheLoader index", &CacheLoader::resetIndex};

std::string& dataBaseName() {
    static std::string name;
    return name;
}

// Gives the text after the last dot in lower case, so "a/b.SWF" gives "swf", and an empty string
// when there is no dot. The unsigned char parameter matters because tolower is undefined for
// negative values.
std::string lowerExtension(const std::string& url) {
    auto dot = url.rfind('.');
    std::string ext = dot == std::string::npos ? "" : url.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Any location other than BUNDLE means the cache folder. A folder that cannot be resolved is
// logged and becomes an empty result, so callers need no exception handling for it.
std::optional<File> contentRoot(const std::string& location) {
    try {
        File root = location == FileUrlInfo::BUNDLE ? story::FileUtils::getBundleDir() : story::FileUtils::getCacheDir(false);
        return root.resolvePath(CacheLoader::FILE_SUBDIR);
    } catch (const std::exception& e) {
        log(std::string("no content folder: ") + e.what());
        return std::nullopt;
    }
}

// An identical file in both places stays entered as the first one seen (the
// package's); another stamp replaces it.
void addToIndex(const FileUrlInfo& info) {
    auto& entries = index().entries;
    auto it = entries.find(info.key());
    if (it == entries.end()) entries.emplace(info.key(), info);
    else if (it->second.fullName() != info.fullName()) it->second = info;
}

// Media sits exactly one folder deep: files directly under the root and files in deeper folders
// are not indexed, nor are names that do not parse as valid.
void listInto(const std::string& location) {
    auto root = contentRoot(location);
    if (!root) return;
    for (const File& folder : root->getDirectoryListing()) {
        if (!folder.isDirectory()) continue;
        for (const File& file : folder.getDirectoryListing()) {
            if (file.isDirectory()) continue;
            FileUrlInfo info;
            info.setFullName(file.name());
            info.path = folder.name() + "/";
            info.location = location;
            if (info.valid()) addToIndex(info);
        }
    }
}

void ensureIndex() {
    auto& i = index();
    if (i.built) return;
    // The flag is set before listing, so a place that could not be opened is not tried again until
    // resetIndex.
    i.built = true;
    indexState.set();
    // The bundle goes first, so a stored file with another stamp replaces its entry, while an
    // identical stored file leaves the bundle's entry in place.
    listInto(FileUrlInfo::BUNDLE);
    listInto(FileUrlInfo::APP_STORAGE);
}

// The pointer leads into the map. It survives later insertions but not resetIndex, so use it at
// once and do not keep it.
const FileUrlInfo* lookup(const FileUrlInfo& info) {
    if (!info.valid()) return nullptr;
    ensureIndex();
    auto& entries = index().entries;
    auto it = entries.find(info.key());
    return it == entries.end() ? nullptr : &it->second;
}

// The local file standing for a URL, when the index has one.
std::optional<File> localCopy(const std::string& url) {
    // The match is by key alone, so a local file with a different stamp is accepted here.
    // isMediaLocal is the stricter test.
    const FileUrlInfo* entry = lookup(FileUrlInfo(url));
    if (!entry) return std::nullopt;
    return CacheLoader::mediaFile(*entry);
}

// The size is checked before reading, so an oversized file never reaches memory. A file of exactly
// maxBytes is still read.
std::optional<std::string> readLimited(const File& file, std::size_t maxBytes) {
    try {
        if (!file.exists() || file.isDirectory()) return std::nullopt;
        if (file.size() > maxBytes) {
            log(file.nativePath() + " is larger than " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
        return file.read();
    } catch (const std::exception& e) {
        log("cannot read " + file.nativePath() + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace

CacheLoader::CacheLoader() {
    if (dataBaseName().empty()) classInit();
}

CacheLoader::~CacheLoader() {
    // The loaders' callbacks hold a bare pointer to this object, so the loaders are shut down
    // along with it.
    if (_urlLoader) _urlLoader->destroy();
    if (_clipLoader) _clipLoader->destroy();
}

void CacheLoader::classInit() { dataBaseName() = std::string("data/") + kDataCacheStem; }

const std::string& CacheLoader::bundleDataBaseName() {
    if (dataBaseName().empty()) classInit();
    return dataBaseName();
}

// Builds the path only, without checking that the file exists. Folder and file name are resolved
// as single names, and one that is refused with a PathError gives no file instead of an exception.
std::optional<File> CacheLoader::mediaFile(const FileUrlInfo& info) {
    if (!info.valid()) return std::nullopt;
    auto root = contentRoot(info.location == FileUrlInfo::BUNDLE ? FileUrlInfo::BUNDLE : FileUrlInfo::APP_STORAGE);
    if (!root) return std::nullopt;
    try {
        return root->resolveName(info.folder()).resolveName(info.fullName());
    } catch (const runtime::PathError& e) {
        log("refused media name: " + info.path + info.fullName());
        return std::nullopt;
    }
}

void CacheLoader::resetIndex() {
    indexState.cleared();
    index() = Index{};
}

std::optional<FileUrlInfo> CacheLoader::indexEntry(const std::string& key) {
    ensureIndex();
    auto& entries = index().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
}

// Returns the URL of the indexed file, or the given URL unchanged when the index has none. The
// file itself is not checked again.
std::string CacheLoader::getCachedURL(const std::string& url) {
    auto file = localCopy(url);
    return file ? file->url() : url;
}

// The stamp must match too: a local file with the same key but another full name does not count,
// so preloadMedia downloads the wanted one.
bool CacheLoader::isMediaLocal(const std::string& url) {
    FileUrlInfo info(url);
    const FileUrlInfo* entry = lookup(info);
    return entry && entry->fullName() == info.fullName();
}

bool CacheLoader::playAudioFromCachedUrl(const std::string& url) {
    const std::string resolved = getCachedURL(url);
    if (resolved.empty()) return false;
    auto& player = story::AudioPlayer::getInstance();
    // A name without any slash is played as an internal sound, and everything else as an external
    // one.
    if (resolved.find('/') == std::string::npos) return player.playInternalSound(resolved) != nullptr;
    return player.playExternalSound(resolved) != nullptr;
}

// Deletes stored files that the index does not point to. The index needs no update afterwards,
// because an entry that names the stored file itself is what keeps that file.
void CacheLoader::cleanUpFileCache() {
    ensureIndex();
    auto root = contentRoot(FileUrlInfo::APP_STORAGE);
    if (!root) return;
    const bool desktop = story::SystemUtils::isFbSimulator();
    for (const File& folder : root->getDirectoryListing()) {
        if (!folder.isDirectory()) continue;
        for (const File& file : folder.getDirectoryListing()) {
            if (file.isDirectory()) continue;
            // The data-cache file is the catalogue of the next launch, whatever the index says.
            if (file.name().find(kDataCacheStem) != std::string::npos) continue;
            FileUrlInfo info;
            info.setFullName(file.name());
            info.path = folder.name() + "/";
            // A stored file goes when its key is unknown, when its entry has another stamp, or
            // when the bundle holds the identical file. In the simulator that last case is kept.
            auto it = index().entries.find(info.key());
            bool remove = it == index().entries.end() || !it->second.valid() ||
                          (it->second.location == FileUrlInfo::BUNDLE && !desktop) ||
                          it->second.fullName() != file.name();
            if (remove && !file.deleteFile()) log("cannot delete " + file.nativePath());
        }
    }
}

bool CacheLoader::saveToCache(const std::string& url, std::string_view bytes) {
    FileUrlInfo info(url, FileUrlInfo::APP_STORAGE);
    // Only the exact URL "data/datacache.bin" may write the data cache. Any other URL whose file
    // name contains the stem is refused, as it could overwrite that file or be mistaken for it
    // during clean-up.
    const bool dataCache = url == bundleDataBaseName() + ".bin";
    if (!dataCache && info.fullName().find(kDataCacheStem) != std::string::npos) {
        log("refused to store media over the data cache: " + url);
        return false;
    }
    auto file = mediaFile(info);
    if (!file) return false;
    try {
        file->write(bytes);
    } catch (const std::exception& e) {
        log("cannot save " + url + ": " + e.what());
        return false;
    }
    // Once indexed, a saved file with a new stamp takes over its key, so later lookups find it
    // instead of the older copy.
    ensureIndex();
    addToIndex(info);
    return true;
}

// Looks at the disk without using the index, storage before bundle unless the location forces one
// of them. A stored file that exists ends the search: if it is too large or unreadable, the result
// is empty and the bundle is not tried.
std::optional<std::string> CacheLoader::loadFromCache(const std::string& url, int location, std::size_t maxBytes) {
    FileUrlInfo info(url, FileUrlInfo::APP_STORAGE);
    if (!info.valid()) return std::nullopt;
    if (location != FORCE_BUNDLE_STORAGE) {
        auto file = mediaFile(info);
        if (file && file->exists()) return readLimited(*file, maxBytes);
    }
    if (location != FORCE_APP_STORAGE) {
        info.location = FileUrlInfo::BUNDLE;
        if (auto file = mediaFile(info)) return readLimited(*file, maxBytes);
    }
    return std::nullopt;
}

// Returns true when the URL is used as given and false when a local copy with another URL takes
// its place. It says nothing about success, which is reported through the callbacks.
bool CacheLoader::loadUrl(const std::string& url, SuccessFunc onSuccess, ErrorFunc onError) {
    // One loader may be pointed at a new URL, also from its own error callback.
    ++_generation;
    if (_urlLoader) _urlLoader->destroy();
    _urlLoader.reset();
    _onSuccess = std::move(onSuccess);
    // The previous request's error callback is dropped at once. The new one is stored only for a
    // non-empty target, as the empty case below carries its own copy.
    _onError = nullptr;
    _fromLoadUrl = true;

    auto local = localCopy(url);
    const std::string target = local ? local->url() : url;
    const bool unchanged = target == url;
    if (target.empty()) {
        auto generation = _generation;
        auto alive = lifeWatch();
        // The error for an empty target is delayed, so the caller has the return value before its
        // error callback runs.
        runtime::TweenEngine::current()
            .delayedCall(0.01, [this, generation, onError] {
                auto keep = self().lock();
                if (generation == _generation && onError) onError(URL_NOT_VALID);
            }, this)
            ->guardedBy(alive);
        return unchanged;
    }
    _onError = std::move(onError);
    // Compiled clips: the platform's name and this runtime's clip libraries.
    if (const std::string ext = lowerExtension(target); ext == "swf" || ext == "clip") {
        // A local clip goes in as a native path and a remote one as its URL, which is how loadClip
        // tells the two apart.
        loadClip(local ? local->nativePath() : url);
        return unchanged;
    }
    preloadMedia(target, true);
    return unchanged;
}

void CacheLoader::loadClip(const std::string& target) {
    clearContent();
    // A clip answers only through the two listeners below, whether it was read from a path or from
    // downloaded bytes.
    _clipLoader = std::make_shared<runtime::Loader>();
    auto generation = _generation;
    _clipLoader->addEventListener(runtime::Event::COMPLETE, runtime::Listener::function(this, "clip.complete", [this, generation](runtime::Event&) {
        auto keep = self().lock();
        // The loader may have been pointed elsewhere or destroyed since. In the second case
        // _clipLoader is empty, so both are checked before it is used.
        if (generation != _generation || !_clipLoader) return;
        if (_clipLoader->content()) addChild(_clipLoader->content());
        if (auto done = _onSuccess) done();
    }));
    _clipLoader->addEventListener(runtime::LoaderEvent::IO_ERROR, runtime::Listener::function(this, "clip.error", [this, generation](runtime::Event&) {
        auto keep = self().lock();
        if (generation != _generation || !_clipLoader) return;
        fail(_clipLoader->error());
    }));
    // Whatever does not begin with "http" is taken as a local path and needs no download.
    if (target.rfind("http", 0) != 0) {
        _clipLoader->load(target);
        return;
    }
    // A clip from the network comes through the app's loader (offline
    // short-cut, no indicator) and is never held to the size minimum or saved.
    _downloadedUrl = target;
    _urlLoader = std::make_shared<URLLoaderExt>();
    runtime::URLRequest request(target);
    request.maxBodyBytes = MAX_MEDIA_BYTES;
    // The callback gets a weak pointer, so that the URL loader is not kept alive by a callback it
    // holds itself.
    std::weak_ptr<URLLoaderExt> weak = _urlLoader;
    // Held here too: an offline failure runs inside loadExt and may drop this loader.
    auto urlLoader = _urlLoader;
    urlLoader->loadExt(
        request,
        [this, weak, generation, target](runtime::Event&) {
            auto l = weak.lock();
            auto keep = self().lock();
            if (!l || generation != _generation || !_clipLoader) return;
            const std::string& body = l->data();
            // The download's end is not yet success: the bytes must still load as a clip, and the
            // listeners above report that.
            _clipLoader->loadBytes(std::vector<std::uint8_t>(body.begin(), body.end()), target);
        },
        [this, generation](runtime::Event& e) {
            auto keep = self().lock();
            if (generation != _generation) return;
            fail(URLLoaderExt::errorText(e));
        },
        0, false);
}

// With showAfterwards false the media is only brought into the cache and the outcome goes out as
// an event. Clearing _fromLoadUrl keeps such a failure away from the error callback.
void CacheLoader::preloadMedia(const std::string& url, bool showAfterwards) {
    if (!showAfterwards) _fromLoadUrl = false;
    if (isMediaLocal(url)) {
        afterPreload(url, showAfterwards);
        return;
    }
    if (_urlLoader) _urlLoader->destroy();
    _downloadedUrl = url;
    _urlLoader = std::make_shared<URLLoaderExt>();
    runtime::URLRequest request(url);
    request.maxBodyBytes = MAX_MEDIA_BYTES;
    std::weak_ptr<URLLoaderExt> weak = _urlLoader;
    auto generation = _generation;
    // Held here too: an offline failure runs inside loadExt and may drop this loader.
    auto urlLoader = _urlLoader;
    urlLoader->loadExt(
        request,
        [this, weak, generation, url, showAfterwards](runtime::Event&) {
            auto l = weak.lock();
            auto keep = self().lock();
            if (!l || generation != _generation) return;
            // The bytes are kept in memory so that the display step need not read back the file
            // that is about to be saved.
            _pendingBytes = l->data();
            onDownloaded(url, showAfterwards);
        },
        [this, generation, showAfterwards](runtime::Event& e) {
            auto keep = self().lock();
            if (generation != _generation) return;
            onDownloadFailed(URLLoaderExt::errorText(e), showAfterwards);
        },
        0, false);
}

void CacheLoader::onDownloaded(const std::string& url, bool showAfterwards) {
    // A download of exactly MIN_DOWNLOAD_BYTES still counts as too short. It is neither saved nor
    // shown.
    if (_pendingBytes.size() <= MIN_DOWNLOAD_BYTES) {
        _pendingBytes.clear();
        onDownloadFailed("download of " + url + " is too short to be a media file", showAfterwards);
        return;
    }
    // A failed save is only logged, because the picture can still be shown from the bytes in
    // memory.
    saveToCache(url, _pendingBytes);
    if (!showAfterwards) _pendingBytes.clear();
    afterPreload(url, showAfterwards);
}

// Each callback below holds the loader while it runs (self().lock()): the
// callbacks it calls and the bus listeners may drop the last reference.
std::weak_ptr<CacheLoader> CacheLoader::self() {
    // Empty for a loader that no shared pointer holds; the events then name none.
    return std::static_pointer_cast<CacheLoader>(weak_from_this().lock());
}

// The event goes out first and the error callback second. A bus listener may start another load or
// destroy this loader, and the second generation check then keeps this error from reaching the
// callback of a newer request.
void CacheLoader::onDownloadFailed(const std::string& text, bool forDisplay) {
    story::EventRefs refs;
    refs.setWeak("loader", self());
    GenericDataEvent event(MEDIA_LOAD_ERROR, {{"error", text}}, std::move(refs));
    auto generation = _generation;
    CoreEventDispatcher::dispatchEvent(event);
    if (forDisplay && _fromLoadUrl && generation == _generation) fail(text);
}

void CacheLoader::afterPreload(const std::string& url, bool showAfterwards) {
    auto generation = _generation;
    auto alive = lifeWatch();
    if (!showAfterwards) {
        // The event is sent after a short delay even when the file was already local, so a
        // listener added right after the preload call can still receive it.
        runtime::TweenEngine::current()
            .delayedCall(0.001, [loader = self()] {
                story::EventRefs refs;
                refs.setWeak("loader", loader);
                GenericDataEvent event(MEDIA_PRELOADED, nullptr, std::move(refs));
                CoreEventDispatcher::dispatchEvent(event);
            }, this)
            ->guardedBy(alive);
        return;
    }
    // Pictures decode on the next frame, as the platform's content loader
    // reports its completion later.
    runtime::TweenEngine::current()
        .delayedCall(0, [this, generation, url] {
            auto keep = self().lock();
            if (generation != _generation) return;
            // Bytes from a fresh download are used first. They are empty when the media was
            // already local, and the file is then read from disk.
            std::string bytes = std::move(_pendingBytes);
            _pendingBytes.clear();
            if (bytes.empty()) {
                auto local = localCopy(url);
                auto read = local ? readLimited(*local, MAX_MEDIA_BYTES) : std::nullopt;
                if (!read) {
                    fail("cannot read the local copy of " + url);
                    return;
                }
                bytes = std::move(*read);
            }
            showBytes(std::move(bytes));
        }, this)
        ->guardedBy(alive);
}

// Decoding comes before clearContent, so bytes that cannot be decoded leave the earlier picture on
// display and only report the error.
void CacheLoader::showBytes(std::string bytes) {
    std::shared_ptr<runtime::BitmapData> data;
    try {
        data = runtime::BitmapData::fromBytes(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    }
    clearContent();
    _bitmap = runtime::Bitmap::create(std::move(data));
    addChild(_bitmap);
    // A copy of the callback is run, since the callback may call loadUrl or destroy, which replace
    // the stored function while it is still executing.
    if (auto done = _onSuccess) done();
}

void CacheLoader::fail(const std::string& text) {
    // Copied for the same reason: an error handler may start the next load on this loader.
    if (auto onError = _onError) onError(text);
}

void CacheLoader::clearContent() {
    // The clip's content is a child of this object, so it is taken off before the loader that owns
    // it is destroyed.
    removeChildren();
    _bitmap.reset();
    if (_clipLoader) _clipLoader->destroy();
    _clipLoader.reset();
}

// Empty until a clip has loaded, and also when the loaded content is not a movie clip.
runtime::MovieClipPtr CacheLoader::getLoadedSwf() const {
    if (!_clipLoader) return nullptr;
    return std::dynamic_pointer_cast<runtime::MovieClip>(_clipLoader->content());
}

std::shared_ptr<runtime::BitmapData> CacheLoader::getLoadedBitmapData() const {
    return _bitmap ? _bitmap->bitmapData() : nullptr;
}

// Hands out the bitmap this loader displays, not a second one, so the smoothing chosen by the
// latest call applies everywhere it is shown.
runtime::BitmapPtr CacheLoader::getLoadedBitmap(bool smoothing) const {
    if (!_bitmap) return nullptr;
    _bitmap->setSmoothing(smoothing);
    return _bitmap;
}

void CacheLoader::destroy() {
    // Raising the number makes callbacks that are already scheduled return without effect. The
    // loader itself stays usable, and a later loadUrl starts afresh.
    ++_generation;
    if (_urlLoader) _urlLoader->destroy();
    _urlLoader.reset();
    if (_clipLoader) {
        // A clip from the network is stopped completely, sounds and timers too.
        if (lowerExtension(_downloadedUrl) == "swf") _clipLoader->unloadAndStop();
        _clipLoader->destroy();
    }
    _clipLoader.reset();
    removeChildren();
    _bitmap.reset();
    // Dropping the callbacks also frees what they captured, which may include a shared pointer to
    // this very loader, as in BookPagesBgLoader::fetchImage.
    _onSuccess = nullptr;
    _onError = nullptr;
    _pendingBytes.clear();
}

}  // namespace core
