#pragma once
// The device folders under a test's own root, and the story layer's folders
// read from them; both go back to the process's own when the scope ends.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "runtime/core/Attachments.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/utils/FileUtils.h"

namespace testsupport {

class DeviceFoldersUnder {
public:
    // app/, storage/, cache/, docs/ and pics/ under root.
    explicit DeviceFoldersUnder(const std::filesystem::path& root) {
        const auto before = runtime::Attachments::entries();
        runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
        // Roots read from the earlier folders are read again from these.
        story::FileUtils::reset();
        story::FileUtils::init();
        for (const auto& e : runtime::Attachments::entries())
            if (!holds(before, e)) _own.push_back(e);
    }
    // Ends what it attached itself (the folders, the roots read from them),
    // newest first; what the test made after it is its own guard's.
    ~DeviceFoldersUnder() {
        runtime::Attachments::tearDown([this](const runtime::Attachments::Entry& e) { return holds(_own, e); });
    }
    DeviceFoldersUnder(const DeviceFoldersUnder&) = delete;
    DeviceFoldersUnder& operator=(const DeviceFoldersUnder&) = delete;

private:
    static bool holds(const std::vector<runtime::Attachments::Entry>& list, const runtime::Attachments::Entry& e) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& b) { return b.role == e.role && b.implementer == e.implementer; });
    }
    std::vector<runtime::Attachments::Entry> _own;
};

}  // namespace testsupport
