#pragma once
// Shared set-up of the story engine tests: fresh engine singletons per test
// and a capture of the engine's log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/SystemUtils.h"
#include "support/AttachedSince.h"

namespace storytest {

inline std::vector<std::string>& capturedLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void captureSink(std::string_view line) { capturedLines().emplace_back(line); }

// Engine singletons start fresh, and log lines are kept instead of printed.
// Points the device folders at a temporary root (the package under app/,
// the app's private storage under storage/) on an Android-like host.
inline void useDeviceFoldersUnder(const std::filesystem::path& tmp) {
    runtime::FolderRoots roots;
    roots.application = tmp / "app";
    roots.storage = tmp / "storage";
    roots.cache = tmp / "cache";
    roots.documents = tmp / "documents";
    roots.pictures = tmp / "pictures";
    runtime::DeviceFolders::setRoots(roots);
    story::SystemUtils::setHostTexts("AND 1,0,0,0", "Linux 6.1");
}

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        capturedLines().clear();
        _previousSink = runtime::setLogSink(&captureSink);
    }
    // A fixture built on this one ends its own TearDown here: the engine
    // singletons the test made go after what the fixture made on top.
    void TearDown() override {
        made.tearDown();
        story::StoryModel::setAssetLocationResolver(nullptr);
        runtime::setLogSink(_previousSink);
    }

    static bool logged(std::string_view needle) {
        for (const auto& line : capturedLines()) {
            if (line.find(needle) != std::string::npos) return true;
        }
        return false;
    }

    static nlohmann::ordered_json loadFixture(const std::string& name) {
        std::ifstream in(std::string(PIVVORA_TEST_DATA) + "/stories/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::ordered_json::parse(text.str());
    }

    // What the test makes that attaches itself (the engine's singletons).
    testsupport::AttachedSince made;

private:
    runtime::LogSink _previousSink = nullptr;
};

}  // namespace storytest
