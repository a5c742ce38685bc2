#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/view/loaders/FileUrlInfo.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/fs/File.h"
#include "runtime/loader/Loader.h"

namespace core {

class URLLoaderExt;

// Every server picture, clip library and sound goes through here: a local
// copy (the app package's "content/" or the cache root's) is preferred over
// the network, and downloads are kept in the cache root's "content/", one
// sub-folder per last URL folder. The loader is itself a display object
// that shows what it loaded.
//
// Names from URLs reach the disk only through the runtime's checked join; a
// URL whose folder or file name is not a plain name is never saved or looked
// up, and no media may take the data-cache file's place. Clip libraries are
// data for the runtime's loader, never code.
//
// Hold a CacheLoader by std::shared_ptr (create()); its callbacks may
// destroy it.
class CacheLoader : public runtime::Sprite {
public:
    static constexpr const char* FILE_SUBDIR = "content/";
    static constexpr int FORCE_BUNDLE_STORAGE = 1;
    static constexpr int FORCE_APP_STORAGE = 2;
    // Core-bus events: {} with refs "loader" (weak), and {error} with refs "loader".
    static constexpr const char* MEDIA_PRELOADED = "MEDIA_PRELOADED";
    static constexpr const char* MEDIA_LOAD_ERROR = "MEDIA_LOAD_ERROR";
    // A body must be longer than this to count as a file (shorter ones are
    // error pages and placeholders).
    static constexpr std::size_t MIN_DOWNLOAD_BYTES = 64;
    // Larger downloads are refused.
    static constexpr std::size_t MAX_MEDIA_BYTES = 64u << 20;
    static constexpr const char* URL_NOT_VALID = "url not valid";

    using SuccessFunc = std::function<void()>;
    using ErrorFunc = std::function<void(const std::string& error)>;

    CacheLoader();
    ~CacheLoader() override;
    static std::shared_ptr<CacheLoader> create() { return std::make_shared<CacheLoader>(); }

    // Fixes the data-cache file's folder and stem.
    static void classInit();
    // "data/datacache": the data-cache file is this followed by ".bin".
    static const std::string& bundleDataBaseName();

    // The local file URL of the media when the index holds its key (whatever
    // its stamp), else the URL unchanged.
    static std::string getCachedURL(const std::string& url);
    // The index holds exactly this file (same stamp and extension).
    static bool isMediaLocal(const std::string& url);
    // A packaged sound for a name without "/", else the sound at the
    // resolved URL; false when nothing was played.
    static bool playAudioFromCachedUrl(const std::string& url);
    // Deletes from the cache root every media file the index does not point
    // to (and, but on a desktop, copies shadowed by the package); the
    // data-cache file stays.
    static void cleanUpFileCache();
    // The file a media URL maps to under the cache root ("appStorage") or
    // the package ("bundle"), or nullopt when its names are not plain.
    static std::optional<runtime::File> mediaFile(const FileUrlInfo& info);
    // Forgets the index so the next lookup lists the folders again (tests,
    // re-pointed device folders).
    static void resetIndex();
    // The index entry for a key, if any.
    static std::optional<FileUrlInfo> indexEntry(const std::string& key);

    // Loads a picture or clip library for display; true when the URL is not
    // local (callers show a loading animation).
    bool loadUrl(const std::string& url, SuccessFunc onSuccess = nullptr, ErrorFunc onError = nullptr);
    // Makes sure the file is in the cache; without showAfterwards the result
    // is announced on the core bus.
    void preloadMedia(const std::string& url, bool showAfterwards = false);

    // Replaces the cache root's copy and enters it in the index; false when
    // the name is refused or the write fails.
    static bool saveToCache(const std::string& url, std::string_view bytes);
    // The cache root's copy (unless FORCE_BUNDLE_STORAGE), else the
    // package's (unless FORCE_APP_STORAGE); nullopt when missing or larger
    // than maxBytes.
    static std::optional<std::string> loadFromCache(const std::string& url, int location = 0,
                                                    std::size_t maxBytes = MAX_MEDIA_BYTES);

    runtime::MovieClipPtr getLoadedSwf() const;
    std::shared_ptr<runtime::BitmapData> getLoadedBitmapData() const;
    runtime::BitmapPtr getLoadedBitmap(bool smoothing = true) const;

    void destroy();

private:
    void download(const std::string& url, bool forDisplay);
    void onDownloaded(const std::string& url, bool showAfterwards);
    void onDownloadFailed(const std::string& text, bool forDisplay);
    void afterPreload(const std::string& url, bool showAfterwards);
    void showBytes(std::string bytes);
    void loadClip(const std::string& target);
    void fail(const std::string& text);
    void clearContent();
    std::weak_ptr<CacheLoader> self();

    SuccessFunc _onSuccess;
    ErrorFunc _onError;
    bool _fromLoadUrl = false;
    std::shared_ptr<URLLoaderExt> _urlLoader;
    std::string _downloadedUrl;
    std::shared_ptr<runtime::Loader> _clipLoader;
    runtime::BitmapPtr _bitmap;
    // Bytes of a fresh download, shown without fetching them again.
    std::string _pendingBytes;
    // Bumped by every loadUrl and destroy so that the calls of an earlier
    // load that are still scheduled do nothing.
    unsigned _generation = 0;
};

using CacheLoaderPtr = std::shared_ptr<CacheLoader>;

}  // namespace core
