#pragma once
// The device's data folders (storage, cache, documents, pictures) under a
// test's own root, the application folder with its package left as it is;
// all go back to the process's own when the scope ends.
#include <filesystem>

#include "runtime/fs/DeviceFolders.h"

namespace testsupport {

class DataRootUnder {
public:
    explicit DataRootUnder(const std::filesystem::path& root) { runtime::DeviceFolders::setDataRoot(root); }
    ~DataRootUnder() { runtime::DeviceFolders::reset(); }
    DataRootUnder(const DataRootUnder&) = delete;
    DataRootUnder& operator=(const DataRootUnder&) = delete;
};

}  // namespace testsupport
