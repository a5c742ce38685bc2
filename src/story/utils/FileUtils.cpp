/*
 * Resolves the cache and package roots on first use, keeps them in one static Folders, and joins
 * story and file names onto them. init() creates the cache folders, and a lookup that needs
 * "stories/" runs it if that folder is not resolved yet. getStoryDir() also sets the current story
 * folder, which isStoryAssetSaved() reads, so a story has to be looked up before its assets are
 * checked. Refused names end as nullopt or false, and reset() empties the shared state.
 */
#include "story/utils/FileUtils.h"

#include <exception>

#include "runtime/core/ClassState.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/FileError.h"
#include "runtime/fs/PathError.h"
#include "story/model/StoryModel.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/SystemUtils.h"

namespace story {

using runtime::File;

namespace {

// An empty optional means not resolved yet or, for storyDir, that no story has been looked up. The
// resolvers return references into this struct, so none may be held across reset().
struct Folders {
    std::optional<File> bundleDir;
    std::optional<File> cacheDir;
    std::optional<File> contentDir;
    std::optional<File> storiesDir;
    std::optional<File> storyDir;
};

Folders& state() {
    static Folders f;
    return f;
}

// The roots resolved from the device folders of the time: a test's guard
// forgets them with the folders; the app keeps them for the process.
runtime::ClassState resolved{"FileUtils", &FileUtils::reset};

AppDebugger& log() { return AppDebugger::getInstance(); }

const File& resolveBundleDir() {
    auto& s = state();
    if (!s.bundleDir) {
        s.bundleDir = runtime::DeviceFolders::applicationDirectory().resolvePath("Library/Caches");
        resolved.set();
        log().debug("resolveBundleDir " + s.bundleDir->url(), FileUtils::ORIGIN);
    }
    return *s.bundleDir;
}

const File& resolveCacheDir() {
    auto& s = state();
    if (!s.cacheDir) {
        if (SystemUtils::isAppleIOS()) {
            File cache = runtime::DeviceFolders::cacheDirectory();
            // With no cache path from the device, the folder is taken relative to the application
            // directory: "/a/App" gives "/a/App/../Library/Caches".
            if (cache.path().empty()) cache = File(runtime::DeviceFolders::applicationDirectory().path() / "../Library/Caches");
            s.cacheDir = cache;
        } else {
            s.cacheDir = runtime::DeviceFolders::applicationStorageDirectory().resolvePath("Library/Caches");
        }
        resolved.set();
        log().debug("createCacheDir " + s.cacheDir->url(), FileUtils::ORIGIN);
    }
    return *s.cacheDir;
}

// The first use goes through init(), so merely asking for this path can create folders on disk.
const File& storiesDir() {
    auto& s = state();
    if (!s.storiesDir) FileUtils::init();
    return *s.storiesDir;
}

// A trailing "/" does not make a folder name a path.
std::string_view withoutTrailingSlashes(std::string_view name) {
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    return name;
}

void refused(std::string_view what, const std::exception& e) {
    log().error(std::string(what) + " refused: " + e.what(), FileUtils::ORIGIN);
}

}  // namespace

void FileUtils::init() {
    auto& s = state();
    resolveBundleDir();
    const File& cache = resolveCacheDir();
    // The root is created before the two folders inside it. A repeated run sets those two again
    // and leaves the current story folder alone.
    cache.createDirectory();
    s.contentDir = cache.resolvePath(CONTENT_DIR);
    s.contentDir->createDirectory();
    s.storiesDir = cache.resolvePath(STORIES_DIR);
    s.storiesDir->createDirectory();
    // The story document finds its stored video through the story folders.
    StoryModel::setAssetLocationResolver([](const std::string& storyName, const std::string& path) {
        return AssetUtils::getAssetLocation(storyName, path);
    });
}

// The flag has no effect: the root is returned whether or not it exists on disk, and init() is
// what creates it.
File FileUtils::getCacheDir(bool /*create*/) { return resolveCacheDir(); }

std::optional<File> FileUtils::getCacheDir(bool create, std::string_view subPath) {
    const File& root = resolveCacheDir();
    if (subPath.empty()) return root;
    // Only a PathError becomes nullopt here; any other exception, such as one from creating the
    // folder, passes on to the caller.
    try {
        File folder = root.resolvePath(subPath);
        // Never a folder where a file stands.
        if (create && !folder.exists()) folder.createDirectory();
        return folder;
    } catch (const runtime::PathError& e) {
        refused("getCacheDir of a sub-folder", e);
        return std::nullopt;
    }
}

File FileUtils::getBundleDir() { return resolveBundleDir(); }

std::optional<File> FileUtils::getBundleDir(std::string_view subPath) {
    const File& root = resolveBundleDir();
    if (subPath.empty()) return root;
    try {
        return root.resolvePath(subPath);
    } catch (const runtime::PathError& e) {
        refused("getBundleDir of a sub-path", e);
        return std::nullopt;
    }
}

File FileUtils::getStoriesDir() { return storiesDir(); }

std::optional<File> FileUtils::getStoryDir(std::string_view rawName, bool create) {
    auto& s = state();
    const std::string_view name = withoutTrailingSlashes(rawName);
    // Tested after trimming, so "fox/" is the story "fox" while "fox/a.mp3" is a file lookup.
    const bool fileLookup = name.find('/') != std::string_view::npos;
    const File& stories = storiesDir();
    std::optional<File> result;
    try {
        if (!fileLookup && s.storyDir && s.storyDir->name() == name) {
            result = s.storyDir;
        } else {
            File candidate = stories.resolvePath(name);
            result = candidate;
            // Without creation the cache is tried first, then the package. If neither has the
            // name, the result is still the cache path, so a returned value does not prove that
            // anything exists there. With create set, this branch never consults the package.
            if (!create && !candidate.exists()) {
                File packaged = resolveBundleDir().resolvePath(STORIES_DIR).resolvePath(name);
                if (packaged.exists()) result = packaged;
            }
        }
    } catch (const runtime::PathError& e) {
        refused("getStoryDir", e);
        return std::nullopt;
    }
    // A file lookup has to leave before the next two steps, which would create a folder under the
    // file's name and make it the current story.
    if (fileLookup) return result;
    if (create && !result->exists()) result->createDirectory();
    s.storyDir = result;
    return result;
}

std::optional<File> FileUtils::getCurStoryDir() { return state().storyDir; }

bool FileUtils::isStoryAssetSaved(std::string_view fileName, std::int32_t expectedSize) {
    const auto& current = state().storyDir;
    // An expected size of 0 counts as not saved, even if an empty file of that name is there.
    if (fileName.empty() || expectedSize == 0 || !current) {
        log().debug("isStoryAssetSaved:" + std::string(fileName) + " DOES NOT EXIST", ORIGIN);
        return false;
    }
    File file;
    try {
        file = current->resolveName(fileName);
    } catch (const runtime::PathError& e) {
        refused("isStoryAssetSaved", e);
        return false;
    }
    const std::uint64_t sizeOnDisk = file.size();
    log().debug("isStoryAssetSaved:" + std::string(fileName) + " sizeOnDisk:" + std::to_string(sizeOnDisk) +
                    " expectedSize:" + std::to_string(expectedSize),
                ORIGIN);
    // A negative size gets past the zero test above, so the sign is checked before the cast: -1
    // would turn into 18446744073709551615.
    return expectedSize > 0 && file.exists() && sizeOnDisk == static_cast<std::uint64_t>(expectedSize);
}

bool FileUtils::deleteSlugDir(std::string_view name) {
    File folder;
    try {
        // Only a story's own folder: a path would reach into or out of one.
        folder = storiesDir().resolveName(name);
    } catch (const runtime::PathError& e) {
        refused("deleteSlugDir", e);
        return false;
    }
    // deleteDirectory() counts a missing folder as success, so absence is settled here, and a name
    // with no folder gives false.
    if (!folder.isDirectory()) return false;
    return deleteDirectory(folder);
}

// The path stays resolved after the deletion, so storiesDir() will not create the folder again; a
// new init() does.
bool FileUtils::deleteStoriesDir() { return deleteDirectory(storiesDir()); }

bool FileUtils::deleteDirectory(const File& folder) {
    try {
        if (!folder.exists()) return true;
        return folder.deleteDirectory(runtime::DeleteMode::WithContents);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> FileUtils::readByteArray(const File& file) {
    auto bytes = file.exists() ? file.read() : std::nullopt;
    if (!bytes) log().debug("readByteArray file DNE " + file.url(), ORIGIN);
    return bytes;
}

bool FileUtils::writeByteArray(const File& file, std::string_view bytes) {
    // The FileError handler stands first so that its code reaches the log; other failures are
    // logged with a fixed 0.
    try {
        file.write(bytes);
        return true;
    } catch (const runtime::FileError& e) {
        log().error("writeBytes Error Writing File " + std::to_string(e.code()) + ":" + e.what(), ORIGIN);
    } catch (const std::exception& e) {
        log().error(std::string("writeBytes Error Writing File 0:") + e.what(), ORIGIN);
    }
    return false;
}

void FileUtils::reset() {
    resolved.cleared();
    state() = Folders{};
}

}  // namespace story
