/*
 * Checks where DeviceFolders places the storage, cache, documents, pictures and application
 * folders, whether they come from the environment, one data root, command-line flags or the
 * running application's arguments. These settings are static, so the fixture resets DeviceFolders
 * and sets an identity before each test, then clears the identity afterwards. Environment changes
 * go through ScopedEnv, a local of the test body, so they are undone before TearDown runs.
 */
#include "runtime/core/AppIdentity.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "runtime/core/Application.h"
#include "runtime/fs/DeviceFolders.h"
#include "support/AttachedSince.h"
#include "support/TempFolder.h"

using namespace runtime;
namespace fsys = std::filesystem;

namespace {
// Sets environment variables for one test and puts them back after.
class ScopedEnv {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The old value is copied because setenv may overwrite the text getenv points to. Null
        // becomes nullopt, which keeps an unset variable apart from one set to empty text.
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        const char* old = std::getenv(name);
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::unsetenv(name);
    }
    ~ScopedEnv() {
        // Reverse order matters when one name is changed twice: going from a to b to c saves a,
        // then b, and the last restore has to be a.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

class DeviceFoldersTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so made goes before the temporary folder does.
    testsupport::TempFolder tmp;
    testsupport::AttachedSince made;
    void SetUp() override {
        // Defaults another test resolved under its own environment.
        DeviceFolders::reset();
        runtime::AppIdentity id;
        id.folderName = "storyapp";
        runtime::AppIdentity::set(id);
    }
    void TearDown() override { runtime::AppIdentity::set({}); }
};
}  // namespace

TEST_F(DeviceFoldersTest, DefaultsFollowTheXdgFolders) {
    ScopedEnv env;
    env.set("HOME", tmp.path().string());
    env.unset("XDG_DATA_HOME");
    env.unset("XDG_CACHE_HOME");
    env.unset("XDG_DOCUMENTS_DIR");
    env.unset("XDG_PICTURES_DIR");
    // A host value here would lead the lookup away from the .config/user-dirs.dirs file that this
    // test writes below HOME.
    env.unset("XDG_CONFIG_HOME");
    FolderRoots r = DeviceFolders::defaultRoots();
    EXPECT_EQ(r.storage, tmp / ".local/share/storyapp");
    EXPECT_EQ(r.cache, tmp / ".cache/storyapp");
    EXPECT_EQ(r.documents, tmp / "Documents");
    EXPECT_EQ(r.pictures, tmp / "Pictures");
    // The package sits next to the program: the build folder links it.
    EXPECT_TRUE(fsys::equivalent(r.application, fsys::path(PIVVORA_ASSETS_DIR)));

    fsys::create_directories(tmp / ".config");
    std::ofstream(tmp / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                     "XDG_PICTURES_DIR=\"/srv/bilder\"\n";
    env.set("XDG_DATA_HOME", (tmp / "data").string());
    env.set("XDG_CACHE_HOME", (tmp / "cache").string());
    // The roots are asked for again in the same process, so defaultRoots has to work them out
    // afresh instead of returning its earlier answer.
    r = DeviceFolders::defaultRoots();
    EXPECT_EQ(r.storage, tmp / "data/storyapp");
    EXPECT_EQ(r.cache, tmp / "cache/storyapp");
    // $HOME inside user-dirs.dirs expands to the test's HOME, while the absolute /srv/bilder is
    // taken as it stands.
    EXPECT_EQ(r.documents, tmp / "Dokumente");
    EXPECT_EQ(r.pictures, fsys::path("/srv/bilder"));
}

TEST_F(DeviceFoldersTest, OneDataRootHoldsEveryWritableFolder) {
    DeviceFolders::setDataRoot(tmp.path());
    EXPECT_EQ(DeviceFolders::applicationStorageDirectory().path(), tmp / "storage");
    EXPECT_EQ(DeviceFolders::cacheDirectory().path(), tmp / "cache");
    EXPECT_EQ(DeviceFolders::documentsDirectory().path(), tmp / "documents");
    EXPECT_EQ(DeviceFolders::picturesDirectory().path(), tmp / "pictures");
    // The data root moves the writable folders only; the package stays where it was.
    EXPECT_TRUE(fsys::equivalent(DeviceFolders::applicationDirectory().path(), fsys::path(PIVVORA_ASSETS_DIR)));
}

TEST_F(DeviceFoldersTest, CommandLineFlagsOverrideLaterOnesWinning) {
    // --data-root places all the writable folders and --cache-dir then moves one of them, so
    // storage stays under the root. --story names no folder and is passed over without an error.
    DeviceFolders::configureFromArgs({"--story", "x", "--data-root", tmp.path().string(), "--cache-dir",
                                      (tmp / "fast").string(), "--app-dir", (tmp / "pkg").string()});
    EXPECT_EQ(DeviceFolders::cacheDirectory().path(), tmp / "fast");
    EXPECT_EQ(DeviceFolders::applicationStorageDirectory().path(), tmp / "storage");
    EXPECT_EQ(DeviceFolders::applicationDirectory().path(), tmp / "pkg");
    // A flag at the end of the list has no value to take, and that is an error.
    EXPECT_THROW(DeviceFolders::configureFromArgs({"--cache-dir"}), std::invalid_argument);
}

TEST_F(DeviceFoldersTest, FirstUseReadsTheRunningApplicationsFlags) {
    AppOptions options;
    options.args = {"--data-root", tmp.path().string()};
    // The application must exist before the next line: SetUp cleared the folders, so that call is
    // the first use and reads these arguments.
    Application app(options, std::make_unique<ManualClock>());
    EXPECT_EQ(DeviceFolders::cacheDirectory().path(), tmp / "cache");
}

TEST_F(DeviceFoldersTest, TestsNeverFallBackToTheUsersOwnFolders) {
    ScopedEnv env;
    env.set(DeviceFolders::TEST_RUN_VARIABLE, "1");
    env.set("HOME", (tmp / "home").string());
    EXPECT_NE(DeviceFolders::cacheDirectory().path().string().find("storyapp-test-"), std::string::npos);
}

TEST_F(DeviceFoldersTest, ThePackageFolderCanBeNamed) {
    runtime::AppIdentity id;
    id.packageDir = tmp / "pkg";
    runtime::AppIdentity::set(id);
    // Nothing creates tmp/pkg, so a named package folder is returned without a check that it
    // exists.
    EXPECT_EQ(DeviceFolders::defaultRoots().application, tmp / "pkg");
}
