/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder(const std::string& prefix) {
    // mkdtemp replaces the X's in place, so tmpl holds the real name afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    _path = tmpl;
}

TempFolder::~TempFolder() {
    // Errors are collected here instead of thrown, since a destructor must not throw.
    std::error_code ec;
    // Folders made read-only by a test must not survive it.
    for (auto it = std::filesystem::recursive_directory_iterator(_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(_path, ec);
}

}  // namespace testsupport
