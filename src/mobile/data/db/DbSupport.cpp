#include "mobile/data/db/DbSupport.h"

#include <cctype>

#include "story/utils/FileUtils.h"

namespace mobile {

runtime::File DbSupport::cacheDir() {
    runtime::File root = story::FileUtils::getCacheDir();
    root.createDirectory();
    return root;
}

runtime::File DbSupport::databaseFile(std::string_view dbName) { return cacheDir().resolvePath(dbName); }

bool DbSupport::isPopulated(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return true;
    return false;
}

}  // namespace mobile
