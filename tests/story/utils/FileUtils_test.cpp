/*
 * Exercises the story file helpers against real folders in a temporary root, where a writable
 * cache and a read-only package share the same layout. Lookups by story name try the cache first
 * and then the package, and a folder lookup also sets the current story folder that the
 * saved-asset check relies on. FileUtils::init() lays out the cache, so the folder tests call it
 * before anything else. Results are checked on disk as well as by return value, since a refused or
 * read-only request must leave no trace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "story/StoryTestSupport.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/model/StoryModel.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/FileUtils.h"
#include "story/utils/FileUtilsWebSafe.h"
#include "story/utils/SystemUtils.h"
#include "support/TempFolder.h"

using namespace story;
namespace fsys = std::filesystem;
using runtime::File;

namespace {

// Device folders in a temporary root: the package under app/, the app's
// private storage under storage/.
class FileUtilsTest : public storytest::StoryTest {
protected:
    // The device folders are redirected before any test body runs, so that init() works inside the
    // temporary root. The two paths are only computed here; nothing is created for them.
    void SetUp() override {
        StoryTest::SetUp();
        storytest::useDeviceFoldersUnder(tmp.path());
        cacheRoot = tmp / "storage/Library/Caches";
        bundleRoot = tmp / "app/Library/Caches";
    }

    // Creates missing parent folders, then replaces the file with the given number of bytes, so a
    // test can set up a file of known size in one call.
    static void put(const fsys::path& file, std::size_t bytes) {
        fsys::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    }

    testsupport::TempFolder tmp;
    fsys::path cacheRoot, bundleRoot;
};

TEST_F(FileUtilsTest, InitLaysOutTheCacheRootAndLeavesThePackageAlone) {
    FileUtils::init();
    EXPECT_TRUE(fsys::is_directory(cacheRoot / "content"));
    EXPECT_TRUE(fsys::is_directory(cacheRoot / "stories"));
    EXPECT_EQ(FileUtils::getCacheDir().path(), cacheRoot);
    EXPECT_EQ(FileUtils::getStoriesDir().path(), cacheRoot / "stories");
    EXPECT_EQ(FileUtils::getBundleDir().path(), bundleRoot);
    // Resolving the package folder yields a path but must not create it.
    EXPECT_FALSE(fsys::exists(bundleRoot));
    EXPECT_TRUE(logged("createCacheDir file://"));
    EXPECT_TRUE(logged("resolveBundleDir file://"));

    // Running again only brings back what is missing.
    fsys::remove_all(cacheRoot / "content");
    // Stands for content already stored: the second init() must restore "content" without clearing
    // "stories".
    put(cacheRoot / "stories/abc/keep.bin", 3);
    FileUtils::init();
    EXPECT_TRUE(fsys::is_directory(cacheRoot / "content"));
    EXPECT_TRUE(fsys::exists(cacheRoot / "stories/abc/keep.bin"));
}

TEST_F(FileUtilsTest, SubFoldersAreCreatedOnlyWhenAsked) {
    FileUtils::init();
    auto data = FileUtils::getCacheDir(true, "data");
    ASSERT_TRUE(data);
    EXPECT_TRUE(fsys::is_directory(cacheRoot / "data"));

    auto media = FileUtils::getCacheDir(false, "content/misc_media/promo/");
    ASSERT_TRUE(media);
    // The trailing slash is gone from the result. The comparison would notice, because filesystem
    // paths with and without a final slash are unequal.
    EXPECT_EQ(media->path(), cacheRoot / "content/misc_media/promo");
    EXPECT_FALSE(fsys::exists(media->path()));
    // The return value isn't needed: the handle from the earlier call names the same path, and the
    // next check looks at the disk again.
    FileUtils::getCacheDir(true, "content/misc_media/promo/");
    EXPECT_TRUE(fsys::is_directory(media->path()));

    // A file already standing there stays a file.
    put(cacheRoot / "content/data/datacache.bin", 4);
    auto file = FileUtils::getCacheDir(true, "content/data/datacache.bin");
    ASSERT_TRUE(file);
    EXPECT_TRUE(fsys::is_regular_file(file->path()));

    // Package lookups take no creation flag and give a path even where nothing exists.
    auto packaged = FileUtils::getBundleDir("content/data/datacache.bin");
    ASSERT_TRUE(packaged);
    EXPECT_EQ(packaged->path(), bundleRoot / "content/data/datacache.bin");
    EXPECT_FALSE(fsys::exists(bundleRoot));
}

TEST_F(FileUtilsTest, OnAppleDevicesTheCacheRootIsTheSystemCacheFolder) {
    // The host texts decide which cache root is used, so they are set before init() creates
    // folders there.
    SystemUtils::setHostTexts("IOS 1,0", "iPhone OS 16");
    FileUtils::init();
    EXPECT_EQ(FileUtils::getCacheDir().path(), tmp / "cache");
    EXPECT_TRUE(fsys::is_directory(tmp / "cache/stories"));
}

TEST_F(FileUtilsTest, StoryLookupTakesTheCacheFirstThenThePackage) {
    FileUtils::init();
    // Neither holds abc: the missing cache path, created by the next lookup with creation.
    auto abc = FileUtils::getStoryDir("abc", false);
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->path(), cacheRoot / "stories/abc");
    EXPECT_FALSE(fsys::exists(abc->path()));
    // Creation is the default, so this call makes the folder that the lookup above only named.
    auto created = FileUtils::getStoryDir("abc");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->path(), abc->path());
    EXPECT_TRUE(fsys::is_directory(abc->path()));
    EXPECT_EQ(FileUtils::getCurStoryDir()->path(), abc->path());

    // A story only in the package is found there; the same name again gives the same folder.
    fsys::create_directories(bundleRoot / "stories/onboard");
    auto onboard = FileUtils::getStoryDir("onboard", false);
    ASSERT_TRUE(onboard);
    EXPECT_EQ(onboard->path(), bundleRoot / "stories/onboard");
    // Creation is on here, yet the packaged folder is returned rather than a new one in the cache.
    EXPECT_EQ(FileUtils::getStoryDir("onboard")->path(), onboard->path());
    // Deleting by story name does not reach the package: the call reports false and the folder
    // stays.
    EXPECT_FALSE(FileUtils::deleteSlugDir("onboard"));
    EXPECT_TRUE(fsys::is_directory(bundleRoot / "stories/onboard"));

    // Once the cache holds the story it wins.
    fsys::create_directories(bundleRoot / "stories/both");
    fsys::create_directories(cacheRoot / "stories/both");
    EXPECT_EQ(FileUtils::getStoryDir("both", false)->path(), cacheRoot / "stories/both");
}

TEST_F(FileUtilsTest, FileLookupsNeitherReplaceTheStoryFolderNorBecomeFolders) {
    FileUtils::init();
    // A plain story name makes this the current folder. The lookups below contain a slash, name
    // files, and must leave that choice alone.
    FileUtils::getStoryDir("abc");
    put(cacheRoot / "stories/abc/page1.bin", 1000);

    // The page-library loader looks its file up through the story folders.
    auto page = FileUtils::getStoryDir("abc/page1.bin", false);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->path(), cacheRoot / "stories/abc/page1.bin");
    EXPECT_EQ(FileUtils::getCurStoryDir()->path(), cacheRoot / "stories/abc");
    // Saved means that the size on disk equals the expected size. With 1000 bytes stored, 1000
    // passes and 999 fails, and the log line gives both numbers.
    EXPECT_TRUE(FileUtils::isStoryAssetSaved("page1.bin", 1000));
    EXPECT_FALSE(FileUtils::isStoryAssetSaved("page1.bin", 999));
    EXPECT_FALSE(FileUtils::isStoryAssetSaved("page1.bin", 0));
    EXPECT_FALSE(FileUtils::isStoryAssetSaved("", 1000));
    EXPECT_TRUE(logged("isStoryAssetSaved:page1.bin sizeOnDisk:1000 expectedSize:999"));

    // With creation asked for, a file's path is still never made a folder.
    FileUtils::getStoryDir("abc/missing.zip", true);
    EXPECT_FALSE(fsys::exists(cacheRoot / "stories/abc/missing.zip"));
    FileUtils::getStoryDir("abc/page1.bin", true);
    EXPECT_TRUE(fsys::is_regular_file(cacheRoot / "stories/abc/page1.bin"));

    // A file of a packaged story is found in the package.
    put(bundleRoot / "stories/onboard/page1.bin", 5);
    EXPECT_EQ(FileUtils::getStoryDir("onboard/page1.bin", false)->path(), bundleRoot / "stories/onboard/page1.bin");
    EXPECT_EQ(FileUtils::getCurStoryDir()->path(), cacheRoot / "stories/abc");
}

TEST_F(FileUtilsTest, WithoutAStoryFolderNothingCountsAsSaved) {
    FileUtils::init();
    // No story has been looked up since init(), so there is no current folder and the check has
    // nowhere to search.
    EXPECT_FALSE(FileUtils::getCurStoryDir());
    EXPECT_FALSE(FileUtils::isStoryAssetSaved("page1.bin", 10));
    EXPECT_TRUE(logged("isStoryAssetSaved:page1.bin DOES NOT EXIST"));
}

TEST_F(FileUtilsTest, HostileNamesAreRefusedAndTouchNothing) {
    FileUtils::init();
    // These files lie where a name that got through would do harm: from "stories", both ".." and
    // "abc/../.." lead to the cache root with the database, and "." is the folder that holds abc.
    put(cacheRoot / "pvrDb.sqlite", 8);
    put(cacheRoot / "stories/abc/page1.bin", 8);
    FileUtils::getStoryDir("abc");
    const std::vector<std::string> names{"", "..", ".", "../..", "abc/../..", "/etc", "a\\b", "x\ny", std::string(300, 'n')};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that "refused" must come from this round and not from an
        // earlier one.
        storytest::capturedLines().clear();
        // Creation is requested on purpose, so a name that was let through would show up as a new
        // folder.
        EXPECT_FALSE(FileUtils::getStoryDir(name, true));
        EXPECT_FALSE(FileUtils::deleteSlugDir(name));
        EXPECT_FALSE(FileUtils::isStoryAssetSaved(name, 8));
        EXPECT_EQ(AssetUtils::getAssetsLocation(name), "");
        EXPECT_TRUE(logged("refused"));
    }
    // A slug names one story folder, never a path inside or out of one.
    EXPECT_FALSE(FileUtils::deleteSlugDir("abc/page1.bin"));
    // From the cache root, "../escape" and "content/../../escape" both lead to
    // storage/Library/escape, which is checked below.
    EXPECT_FALSE(FileUtils::getCacheDir(true, "../escape"));
    EXPECT_FALSE(FileUtils::getCacheDir(true, "content/../../escape"));
    EXPECT_FALSE(FileUtils::getBundleDir("../../etc"));
    // The part after the last slash is itself "..", so it is refused, although the story name is
    // fine.
    EXPECT_EQ(AssetUtils::getAssetLocation("abc", "videos/.."), "");

    EXPECT_TRUE(fsys::exists(cacheRoot / "pvrDb.sqlite"));
    EXPECT_TRUE(fsys::exists(cacheRoot / "stories/abc/page1.bin"));
    EXPECT_FALSE(fsys::exists(tmp / "storage/Library/escape"));
    EXPECT_FALSE(fsys::exists(tmp / "storage/escape"));
    // Refused names must not replace the current story folder either.
    EXPECT_EQ(FileUtils::getCurStoryDir()->path(), cacheRoot / "stories/abc");
}

TEST_F(FileUtilsTest, DeletesRemoveStoryFoldersWithTheirContent) {
    FileUtils::init();
    put(cacheRoot / "stories/abc/a/b.bin", 4);
    put(cacheRoot / "stories/def/page.bin", 4);
    EXPECT_TRUE(FileUtils::deleteSlugDir("abc"));
    EXPECT_FALSE(fsys::exists(cacheRoot / "stories/abc"));
    // Deleting by name reports false when the story is already gone, while deleteDirectory counts
    // a folder that never existed as success.
    EXPECT_FALSE(FileUtils::deleteSlugDir("abc"));
    EXPECT_TRUE(FileUtils::deleteDirectory(File(tmp / "never-was")));

    EXPECT_TRUE(FileUtils::deleteStoriesDir());
    EXPECT_FALSE(fsys::exists(cacheRoot / "stories"));
    // The path is still handed out after the folder itself has been deleted.
    EXPECT_EQ(FileUtils::getStoriesDir().path(), cacheRoot / "stories");
    // The next story folder brings "stories/" back.
    FileUtils::getStoryDir("ghi");
    EXPECT_TRUE(fsys::is_directory(cacheRoot / "stories/ghi"));

    // The package is never deleted.
    put(bundleRoot / "stories/onboard/page.bin", 4);
    // The general delete refuses package paths too, not just the one that works by story name.
    EXPECT_FALSE(FileUtils::deleteDirectory(File(bundleRoot / "stories/onboard")));
    EXPECT_TRUE(fsys::exists(bundleRoot / "stories/onboard/page.bin"));
}

TEST_F(FileUtilsTest, BytesAreWrittenWholeAndReadBack) {
    FileUtils::init();
    const File file(cacheRoot / "stories/abc/story_data.bin");
    // The folder stories/abc does not exist yet, so the write has to create it.
    EXPECT_TRUE(FileUtils::writeByteArray(file, "first"));
    // The shorter text shows that old content is dropped: writing "two" over the start of "first"
    // would read back as "twost".
    EXPECT_TRUE(FileUtils::writeByteArray(file, "two"));
    EXPECT_EQ(FileUtils::readByteArray(file), "two");

    EXPECT_FALSE(FileUtils::readByteArray(File(cacheRoot / "missing.bin")));
    EXPECT_TRUE(logged("readByteArray file DNE file://"));

    // A write into the package fails with false and a log line instead of an exception.
    EXPECT_FALSE(FileUtils::writeByteArray(File(bundleRoot / "x.bin"), "no"));
    EXPECT_TRUE(logged("writeBytes Error Writing File 30:"));
    // A file where a folder would have to be.
    EXPECT_FALSE(FileUtils::writeByteArray(File(cacheRoot / "stories/abc/story_data.bin/inner.bin"), "no"));
    // The failed write beneath this file must leave its content as it was.
    EXPECT_EQ(FileUtils::readByteArray(file), "two");
}

TEST_F(FileUtilsTest, AssetAddressesStayInsideTheStoryFolder) {
    FileUtils::init();
    const std::string folder = File(cacheRoot / "stories/abc").url();
    // Only the last part of the asset's path is kept, so "videos/" does not appear in the address.
    EXPECT_EQ(AssetUtils::getAssetLocation("abc", "videos/intro.mp4"), folder + "/intro.mp4");
    // A bare file name gets its separator too, rather than naming "abcintro.mp4" beside the folder.
    EXPECT_EQ(AssetUtils::getAssetLocation("abc", "intro.mp4"), folder + "/intro.mp4");
    // An empty asset name gives the folder's own address, without a slash at the end.
    EXPECT_EQ(AssetUtils::getAssetLocation("abc", ""), folder);
    // Asking for an address creates the story folder as a side effect. The call below passes false
    // and gets the address without one.
    EXPECT_TRUE(fsys::is_directory(cacheRoot / "stories/abc"));
    EXPECT_EQ(AssetUtils::getAssetsLocation("new", false), File(cacheRoot / "stories/new").url());
    EXPECT_FALSE(fsys::exists(cacheRoot / "stories/new"));

    // The story document finds its stored video through these addresses.
    StoryModel::getInstance().init(loadFixture("video-story.json"));
    EXPECT_EQ(StoryModel::getInstance().storedVideoLocation(), File(cacheRoot / "stories/sea-song").url() + "/sea-song.mp4");
}

// A plain test without the fixture, since the function only works on text and needs no folders.
TEST(FileUtilsWebSafe, ChangeUrlExtensionTable) {
    struct Case {
        const char* url;
        const char* extension;
        const char* expected;
    };
    // The text after the last dot is replaced, so b.png becomes b.jpg. Without a dot the text
    // comes back unchanged, and so does an empty one.
    const Case cases[] = {
        {"https://cdn.example.com/a/b.png", "jpg", "https://cdn.example.com/a/b.jpg"},
        {"noextension", "jpg", "noextension"},
        {"", "jpg", ""},
        {"https://example/path/file", "jpg", "https://example/path/file"},
        {"https://host.example/path/file", "jpg", "https://host.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FileUtilsWebSafe::changeUrlExtension(c.url, c.extension), c.expected);
    }
}

}  // namespace
