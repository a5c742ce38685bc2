/*
 * Works out the app's five folders on first use and answers from the cached result afterwards.
 * Environment defaults are overlaid by a temporary data root in test runs, then by the folder
 * flags among the application's arguments; setRoots(), which setDataRoot() and configureFromArgs()
 * end in, overlays that result later. One mutex guards the cached roots and the canonical
 * application path that isReadOnly() compares against, and reset() makes the next use resolve
 * afresh.
 */
#include "runtime/fs/DeviceFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "runtime/core/AppIdentity.h"
#include "runtime/core/ClassState.h"
#include "runtime/core/Application.h"

namespace runtime {

namespace fsys = std::filesystem;

namespace {

std::mutex g_mutex;
bool g_resolved = false;
FolderRoots g_roots;
// The application folder's canonical form, and the folder it was made for:
// the read-only check runs for every file opened for writing, and the
// folder does not move while the app runs.
fsys::path g_canonicalApp;
fsys::path g_canonicalAppOf;
// Overridden roots are class state a test's guard puts back; the app keeps
// its own for the process.
ClassState overridden{"DeviceFolders", &DeviceFolders::reset};

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return v && *v ? std::string(v) : fallback;
}

fsys::path homeDir() {
    // HOME wins, then the account's passwd entry, then a temporary folder whose uid keeps users
    // apart.
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fsys::temp_directory_path() / (AppIdentity::get().folderName + "-home-" + std::to_string(::getuid()));
}

// One entry of user-dirs.dirs, such as XDG_DOCUMENTS_DIR="$HOME/Documents".
fsys::path userDir(const char* key, const fsys::path& home, const char* fallback) {
    if (const char* v = std::getenv(key); v && *v) return v;
    fsys::path config = envOr("XDG_CONFIG_HOME", (home / ".config").string());
    // If the file cannot be opened, the loop below reads nothing and the fallback is used.
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With home /home/u, the value $HOME/Documents leaves "/Documents" after substr(5).
        // relative_path() drops the leading slash, since appending an absolute path would replace
        // home; the result is /home/u/Documents.
        if (value.rfind("$HOME", 0) == 0) return home / fsys::path(value.substr(5)).relative_path();
        if (!value.empty() && value[0] == '/') return value;
    }
    return home / fallback;
}

// An empty member means "not given", so a merge can replace a root but never clear one.
void mergeInto(FolderRoots& into, const FolderRoots& from) {
    if (!from.application.empty()) into.application = from.application;
    if (!from.storage.empty()) into.storage = from.storage;
    if (!from.cache.empty()) into.cache = from.cache;
    if (!from.documents.empty()) into.documents = from.documents;
    if (!from.pictures.empty()) into.pictures = from.pictures;
}

FolderRoots dataRootLayout(const fsys::path& root) {
    // The application member stays empty, so merging this layout keeps the current application
    // folder.
    FolderRoots r;
    r.storage = root / "storage";
    r.cache = root / "cache";
    r.documents = root / "documents";
    r.pictures = root / "pictures";
    return r;
}

FolderRoots parseArgs(const std::vector<std::string>& args) {
    FolderRoots r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        fsys::path* target = nullptr;
        bool dataRoot = a == "--data-root";
        if (a == "--app-dir") target = &r.application;
        else if (a == "--storage-dir") target = &r.storage;
        else if (a == "--cache-dir") target = &r.cache;
        else if (a == "--documents-dir") target = &r.documents;
        else if (a == "--pictures-dir") target = &r.pictures;
        // Arguments that are not folder flags are passed over, as they may belong to something
        // else.
        if (!target && !dataRoot) continue;
        if (i + 1 >= args.size() || args[i + 1].empty()) throw std::invalid_argument(a + " needs a folder");
        // Made absolute now, so a later change of working directory does not move the folder; ++i
        // steps over the value so it is not read as a flag.
        fsys::path value = fsys::absolute(args[++i]);
        // Order decides: --data-root /d --cache-dir /c ends with cache at /c, while the reverse
        // order ends with /d/cache.
        if (dataRoot) mergeInto(r, dataRootLayout(value));
        else *target = value;
    }
    return r;
}

// Resolves the defaults once, under the lock.
void resolveLocked() {
    if (g_resolved) return;
    // g_mutex is held here and is not recursive, so defaultRoots() must not take it.
    FolderRoots r = DeviceFolders::defaultRoots();
    // A test that forgot to set its folders must not touch the user's own.
    if (std::getenv(DeviceFolders::TEST_RUN_VARIABLE))
        mergeInto(r, dataRootLayout(fsys::temp_directory_path() / (AppIdentity::get().folderName + "-test-" + std::to_string(::getpid()))));
    // Merged after the test folder, so explicit flags win even in a test run.
    if (Application* app = Application::current()) mergeInto(r, parseArgs(app->options().args));
    mergeInto(g_roots, r);
    // Set last: if parseArgs() throws, the roots stay unresolved and the next use tries again.
    g_resolved = true;
}

File rootFile(fsys::path FolderRoots::*member) {
    std::lock_guard lock(g_mutex);
    resolveLocked();
    return File(g_roots.*member);
}

}  // namespace

FolderRoots DeviceFolders::defaultRoots() {
    fsys::path home = homeDir();
    FolderRoots r;
    const std::string& name = AppIdentity::get().folderName;
    r.application = AppIdentity::package();
    r.storage = fsys::path(envOr("XDG_DATA_HOME", (home / ".local/share").string())) / name;
    r.cache = fsys::path(envOr("XDG_CACHE_HOME", (home / ".cache").string())) / name;
    r.documents = userDir("XDG_DOCUMENTS_DIR", home, "Documents");
    r.pictures = userDir("XDG_PICTURES_DIR", home, "Pictures");
    return r;
}

File DeviceFolders::applicationDirectory() { return rootFile(&FolderRoots::application); }
File DeviceFolders::applicationStorageDirectory() { return rootFile(&FolderRoots::storage); }
File DeviceFolders::cacheDirectory() { return rootFile(&FolderRoots::cache); }
File DeviceFolders::documentsDirectory() { return rootFile(&FolderRoots::documents); }
File DeviceFolders::picturesDirectory() { return rootFile(&FolderRoots::pictures); }

FolderRoots DeviceFolders::roots() {
    std::lock_guard lock(g_mutex);
    resolveLocked();
    return g_roots;
}

void DeviceFolders::setRoots(const FolderRoots& roots) {
    std::lock_guard lock(g_mutex);
    // Resolving first matters: otherwise the first later use would merge the defaults over the
    // folders set here.
    resolveLocked();
    FolderRoots abs;
    for (auto m : {&FolderRoots::application, &FolderRoots::storage, &FolderRoots::cache, &FolderRoots::documents,
                   &FolderRoots::pictures})
        if (!(roots.*m).empty()) abs.*m = fsys::absolute(roots.*m);
    mergeInto(g_roots, abs);
    // Makes isReadOnly() work out the canonical application folder again.
    g_canonicalAppOf.clear();
    overridden.set();
}

void DeviceFolders::setDataRoot(const fsys::path& root) { setRoots(dataRootLayout(fsys::absolute(root))); }

void DeviceFolders::reset() {
    std::lock_guard lock(g_mutex);
    overridden.cleared();
    g_roots = FolderRoots{};
    g_resolved = false;
    g_canonicalAppOf.clear();
}

void DeviceFolders::configureFromArgs(const std::vector<std::string>& args) { setRoots(parseArgs(args)); }

bool DeviceFolders::isReadOnly(const fsys::path& path) {
    fsys::path a;
    std::error_code ec;
    {
        std::lock_guard lock(g_mutex);
        resolveLocked();
        const fsys::path& app = g_roots.application;
        if (app.empty()) return false;
        if (app != g_canonicalAppOf || g_canonicalApp.empty()) {
            // Resolves links and dot segments in the part of the path that exists, and accepts a
            // tail that does not exist yet.
            fsys::path canonical = fsys::weakly_canonical(app, ec);
            if (ec) return false;
            g_canonicalApp = std::move(canonical);
            g_canonicalAppOf = app;
        }
        a = g_canonicalApp;
    }
    fsys::path p = fsys::weakly_canonical(fsys::absolute(path), ec);
    if (ec) return false;
    // Compares whole path components, not characters: with the application at /opt/app,
    // /opt/app/img/x.png matches to the end and is read-only, while /opt/app2/x.png differs at the
    // second name. The application folder itself counts as inside.
    auto mismatch = std::mismatch(a.begin(), a.end(), p.begin(), p.end());
    return mismatch.first == a.end();
}

}  // namespace runtime
