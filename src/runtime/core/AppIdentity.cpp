/*
 * Keeps one process-wide identity, which set() replaces before the fonts are registered and
 * package() reads to locate the assets.
 */
#include "runtime/core/AppIdentity.h"

#include "runtime/text/FontLibrary.h"

#include <mutex>
#include <system_error>

namespace runtime {

namespace {
std::mutex g_mutex;
AppIdentity& current() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

const AppIdentity& AppIdentity::get() { return current(); }

void AppIdentity::set(AppIdentity identity) {
    {
        std::lock_guard lock(g_mutex);
        current() = std::move(identity);
    }
    FontLibrary::registerIdentityFonts();
}

std::filesystem::path AppIdentity::package() {
    // A relative folder resolves against the working directory at each call.
    if (!get().packageDir.empty()) return std::filesystem::absolute(get().packageDir);
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::absolute("assets");
    // An executable at /opt/demo/run gives /opt/demo/assets, whatever the working directory.
    return exe.parent_path() / "assets";
}

}  // namespace runtime
