#pragma once
// The device folders under a test's own root, and the story layer's folders
// read from them; both go back to the process's own when the scope ends.
#include <filesystem>

#include "runtime/fs/DeviceFolders.h"
#include "story/utils/FileUtils.h"

namespace testsupport {

class DeviceFoldersUnder {
public:
    // app/, storage/, cache/, docs/ and pics/ under root.
    explicit DeviceFoldersUnder(const std::filesystem::path& root) {
        runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
        story::FileUtils::reset();
        story::FileUtils::init();
    }
    ~DeviceFoldersUnder() {
        story::FileUtils::reset();
        runtime::DeviceFolders::reset();
    }
    DeviceFoldersUnder(const DeviceFoldersUnder&) = delete;
    DeviceFoldersUnder& operator=(const DeviceFoldersUnder&) = delete;
};

}  // namespace testsupport
