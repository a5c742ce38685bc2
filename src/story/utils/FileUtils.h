#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fs/File.h"

namespace story {

// Where the app keeps its files: a writable cache root with "stories/" (one
// folder per story) and "content/", and the app package's read-only copy of
// the same layout. All static; the roots are resolved once per process.
//
// Names from story descriptions and the server (story names, slugs, file
// names, sub-folder paths) reach the disk only through the runtime's checked
// join; a refused name is logged and the lookup answers nothing.
class FileUtils {
public:
    static constexpr const char* STORIES_DIR = "stories/";
    static constexpr const char* CONTENT_DIR = "content/";
    static constexpr const char* ORIGIN = "[ Fileutils ]";

    // Resolves both roots (once), creates the cache root, "content/" and
    // "stories/" when missing. Runs before any other file work; may run again.
    static void init();

    // The cache root.
    static runtime::File getCacheDir(bool create = true);
    // subPath (one or more "/"-separated names) under the cache root, created
    // when missing and asked to; the root itself for an empty subPath.
    static std::optional<runtime::File> getCacheDir(bool create, std::string_view subPath);
    // The package root, or subPath under it; never created.
    static runtime::File getBundleDir();
    static std::optional<runtime::File> getBundleDir(std::string_view subPath);
    static runtime::File getStoriesDir();

    // The story-folder lookup. A plain story name gives its folder under the
    // cache's "stories/" (the remembered current folder when it has that
    // name); without creation a folder missing from the cache is taken from
    // the package when the package has it. The result becomes the current
    // story folder and, with create, is created when missing.
    // A name holding "/" (the story name, "/" and a file) looks up that file
    // the same way, but it is never created and does not replace the current
    // story folder.
    static std::optional<runtime::File> getStoryDir(std::string_view name, bool create = true);
    static std::optional<runtime::File> getCurStoryDir();

    // A file of that name in the current story folder holds exactly
    // expectedSize bytes.
    static bool isStoryAssetSaved(std::string_view fileName, std::int32_t expectedSize);
    // Deletes the story's folder under the cache's "stories/" with everything
    // in it; true only when it existed and is gone. Never touches the package.
    static bool deleteSlugDir(std::string_view name);
    static bool deleteStoriesDir();
    // True when the folder is gone afterwards (missing counts); false when the
    // file system refuses.
    static bool deleteDirectory(const runtime::File& folder);

    // The whole file; nothing when it does not exist. A file that exists but
    // cannot be read throws runtime::FileError.
    static std::optional<std::string> readByteArray(const runtime::File& file);
    // Replaces the file's content; false (logged) on any failure.
    static bool writeByteArray(const runtime::File& file, std::string_view bytes);

    // Forgets the resolved roots and the current story folder, so the next
    // use resolves them again (tests, re-pointed device folders).
    static void reset();
};

}  // namespace story
