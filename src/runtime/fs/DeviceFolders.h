#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/fs/File.h"

namespace runtime {

// Where the device keeps the app's files. Defaults follow the XDG folders:
//   application  the read-only app package (assets/ in the source tree)
//   storage      $XDG_DATA_HOME/NAME       (~/.local/share/NAME)
//   cache        $XDG_CACHE_HOME/NAME      (~/.cache/NAME)
// where NAME is the app's folder name (AppIdentity::folderName).
//   documents    the XDG documents folder  (~/Documents)
//   pictures     the XDG pictures folder   (~/Pictures), home of the photo roll
// Each can be overridden, from the command line or by tests.
struct FolderRoots {
    std::filesystem::path application;
    std::filesystem::path storage;
    std::filesystem::path cache;
    std::filesystem::path documents;
    std::filesystem::path pictures;
};

class DeviceFolders {
public:
    // Set in the environment of a test run: folders not set by the test go to
    // a temporary folder, never the user's own.
    static constexpr const char* TEST_RUN_VARIABLE = "RUNTIME_TEST_RUN";

    static File applicationDirectory();
    static File applicationStorageDirectory();
    static File cacheDirectory();
    static File documentsDirectory();
    static File picturesDirectory();

    // The folders as they are now (resolving the defaults on first use).
    static FolderRoots roots();
    // Replaces every root; empty members keep their current value.
    static void setRoots(const FolderRoots& roots);
    // storage, cache, documents and pictures become root/storage, root/cache,
    // root/documents and root/pictures; the application folder stays.
    static void setDataRoot(const std::filesystem::path& root);
    // Forgets every override; the next use resolves the defaults again.
    static void reset();

    // Reads the folder flags out of a command line's leftover arguments:
    //   --data-root DIR  (as setDataRoot)
    //   --app-dir DIR, --storage-dir DIR, --cache-dir DIR,
    //   --documents-dir DIR, --pictures-dir DIR
    // Later flags win. Throws std::invalid_argument for a flag without a
    // value. Without an explicit call the first use reads these flags from
    // the running Application's options.
    static void configureFromArgs(const std::vector<std::string>& args);

    // The defaults for this user, from the environment.
    static FolderRoots defaultRoots();

    // True for paths inside the application folder, which is never written.
    static bool isReadOnly(const std::filesystem::path& path);
};

}  // namespace runtime
