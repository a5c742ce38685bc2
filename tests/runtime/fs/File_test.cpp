/*
 * Exercises File from joining names to reading, writing, listing, moving and deleting. Joins
 * refuse a bad name with PathError, and the paths used for them need not exist. Reads, writes and
 * appends report trouble by throwing FileError with an errno code, whereas moves and deletes
 * return false. The disk tests share a fixture with its own temporary folder, and one of them
 * names a package folder through DeviceFolders to see that File then refuses to change it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileError.h"
#include "runtime/fs/PathError.h"
#include "support/AttachedSince.h"
#include "support/TempFolder.h"

using namespace runtime;

TEST(CheckedJoin, RefusesEverythingButASinglePlainName) {
    File root("/data/stories");
    // The entries with a NUL are built with a length, because a plain literal would stop at the
    // NUL and turn the first of them into the acceptable name "a". The last entry is one byte over
    // the limit: 256 is refused here and 255 accepted below.
    const std::vector<std::string> hostile{
        "",          ".",        "..",      "../x",         "a/b",           "/etc",         "stories/",
        "a\\b",      "..\\x",    "C:\\x",   std::string("a\0b", 3), std::string("\0", 1), "line\nbreak",
        "tab\tname", "del\x7f",  std::string(256, 'n'),
    };
    for (const auto& name : hostile) {
        // PrintToString escapes control characters, so a failing name stays readable in the log.
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(File::isPlainName(name));
        EXPECT_THROW(root.resolveName(name), PathError);
    }
    // Dots are refused only when the whole name is "." or "..", so ".hidden", "a..b" and "..."
    // pass, as do spaces, a leading dash and UTF-8 text.
    const std::vector<std::string> plain{"story-1", "storyManifest.json", ".hidden", "a..b", "...",
                                         "ça va.mp3", "-dash", std::string(255, 'n')};
    for (const auto& name : plain) {
        SCOPED_TRACE(name);
        EXPECT_EQ(root.resolveName(name).path(), root.path() / name);
    }
    try {
        root.resolveName("../secret");
        FAIL();
    } catch (const PathError& e) {
        EXPECT_NE(std::string(e.what()).find("\"../secret\""), std::string::npos) << e.what();
    }
}

TEST(CheckedJoin, RelativePathsGoThroughTheSameCheckPartByPart) {
    File root("/cache");
    // A trailing slash is dropped here, although resolveName refuses "stories/".
    EXPECT_EQ(root.resolvePath("content/misc_media/slug/").path(), std::filesystem::path("/cache/content/misc_media/slug"));
    EXPECT_EQ(root.resolvePath("data").path(), std::filesystem::path("/cache/data"));
    // A dot part is refused wherever it stands, even in "a/./b", which would not leave the root.
    for (const char* bad : {"", "/abs", "content/../../etc", "./x", "a/./b", "a\\b/c"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(root.resolvePath(bad), PathError);
    }
}

class FileTest : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    // Built from tmp, so tmp has to be declared first.
    File dir{tmp.path()};
    testsupport::AttachedSince made;
};

TEST_F(FileTest, WriteReplacesAtomicallyAndLeavesNoTemporaryFile) {
    File f = dir.resolvePath("a/b/settings.json");
    // A missing file reads as nullopt, not as an error. The write below then makes the missing
    // folders a and b itself.
    EXPECT_EQ(f.read(), std::nullopt);
    f.write("first");
    // The length keeps the NUL inside the text, which is seven bytes in all.
    f.write(std::string("se\0cond", 7));
    EXPECT_EQ(f.read(), std::string("se\0cond", 7));
    EXPECT_EQ(f.size(), 7u);
    auto listing = f.parent().getDirectoryListing();
    ASSERT_EQ(listing.size(), 1u) << "the temporary file is renamed, never left behind";
    EXPECT_EQ(listing[0].name(), "settings.json");

    f.append("+more");
    // Seven bytes from the last write and five from "+more".
    EXPECT_EQ(f.size(), 12u);
    File fresh = dir.resolveName("log.txt");
    // Append creates a file that does not exist yet.
    fresh.append("x");
    EXPECT_EQ(fresh.read(), "x");
}

TEST_F(FileTest, ListingSizesAndFlags) {
    dir.resolveName("b.mp3").write("12345");
    dir.resolveName(".hidden").write("");
    dir.resolvePath("a-folder/inner").createDirectory();
    auto listing = dir.getDirectoryListing();
    std::vector<std::string> names;
    for (auto& f : listing) names.push_back(f.name() + (f.isDirectory() ? "/" : "") + (f.isHidden() ? " hidden" : ""));
    // The exact order is expected, so the listing is sorted by name, with "." before the letters.
    // The indexes below depend on it: 2 is b.mp3 and 1 is a-folder, whose size counts as 0.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden hidden", "a-folder/", "b.mp3"}));
    EXPECT_EQ(listing[2].size(), 5u);
    EXPECT_EQ(listing[1].size(), 0u);
    EXPECT_TRUE(dir.resolveName("nothing").getDirectoryListing().empty());
    EXPECT_EQ(dir.resolveName("b.mp3").extension(), "mp3");
    EXPECT_GT(dir.spaceAvailable(), 0u);
    // A path that is not made yet still gets an answer, so room can be checked before the folder
    // is created.
    EXPECT_GT(dir.resolvePath("not/yet/made").spaceAvailable(), 0u);
}

TEST_F(FileTest, DeletingAndMoving) {
    File story = dir.resolvePath("stories/abc");
    story.resolveName("page1.swf").write("p1");
    File prev = dir.resolvePath("stories/abc-prev");

    EXPECT_FALSE(story.deleteDirectory()) << "not empty";
    EXPECT_TRUE(story.moveTo(prev));
    EXPECT_FALSE(story.exists());
    EXPECT_EQ(prev.resolveName("page1.swf").read(), "p1");

    // The first move took stories/abc away. This write creates it again, so that the next moves
    // find both folders present.
    story.resolveName("new.swf").write("n");
    EXPECT_FALSE(story.moveTo(prev)) << "KeepExisting never replaces";
    EXPECT_TRUE(story.moveTo(prev, MoveMode::Replace));
    // Replace does not merge the two folders: the page from the old one is gone.
    EXPECT_FALSE(prev.resolveName("page1.swf").exists());
    EXPECT_TRUE(prev.resolveName("new.swf").exists());

    File a = dir.resolveName("a.txt"), b = dir.resolveName("b.txt");
    a.write("A");
    b.write("B");
    EXPECT_TRUE(a.moveTo(b, MoveMode::Replace));
    EXPECT_EQ(b.read(), "A");
    EXPECT_FALSE(dir.resolveName("missing").moveTo(b, MoveMode::Replace));

    EXPECT_TRUE(prev.deleteDirectory(DeleteMode::WithContents));
    EXPECT_FALSE(prev.exists());
    EXPECT_TRUE(prev.deleteDirectory()) << "a missing folder counts as deleted";
    EXPECT_TRUE(b.deleteFile());
    // The file is already gone, and a second delete still reports success.
    EXPECT_TRUE(b.deleteFile());
    EXPECT_FALSE(dir.resolveName("stories").deleteFile()) << "a folder is not deleted as a file";
}

TEST_F(FileTest, FailuresAreReportedWithTheirCause) {
    struct Case {
        const char* what;
        std::function<void()> op;
        int code;
    };
    dir.resolveName("plain-file").write("x");
    // /dev/full is a Linux device that fails every write with ENOSPC, which stands in for a full
    // disk. In the last case a parent part of the path is a file, hence ENOTDIR.
    std::vector<Case> cases{
        {"read a folder", [&] { dir.read(); }, EISDIR},
        {"append to a full disk", [] { File("/dev/full").append("x"); }, ENOSPC},
        {"write under a file", [&] { dir.resolvePath("plain-file/child").write("x"); }, ENOTDIR},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.op();
            // Reached only when the operation did not throw. ADD_FAILURE, unlike FAIL, goes on to
            // the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
        }
    }
}

TEST_F(FileTest, TheApplicationFolderIsNeverWritten) {
    // The contents are written before setRoots names this folder as the package, since afterwards
    // the same writes would be refused.
    File package = dir.resolveName("package");
    package.resolvePath("stories/onboard").createDirectory();
    package.resolvePath("stories/onboard/storyManifest.json").write("{}");
    FolderRoots roots;
    roots.application = package.path();
    DeviceFolders::setRoots(roots);

    File manifest = DeviceFolders::applicationDirectory().resolvePath("stories/onboard/storyManifest.json");
    EXPECT_EQ(manifest.read(), "{}");
    try {
        manifest.write("changed");
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), EROFS);
    }
    EXPECT_THROW(manifest.append("x"), FileError);
    EXPECT_FALSE(manifest.deleteFile());
    EXPECT_FALSE(manifest.parent().deleteDirectory(DeleteMode::WithContents));
    // Moving a file out counts as a change to the package, because it would take the file away.
    EXPECT_FALSE(manifest.moveTo(dir.resolveName("stolen.json")));
    EXPECT_FALSE(dir.resolveName("x").moveTo(package.resolveName("x")));
    EXPECT_EQ(manifest.read(), "{}");
    // A path that only looks as if it left the package is still inside.
    EXPECT_TRUE(DeviceFolders::isReadOnly(package.path() / "stories" / ".." / "x"));
    // "package-copy" starts with the same letters as "package", so whole path parts must be
    // compared and not a text prefix.
    EXPECT_FALSE(DeviceFolders::isReadOnly(dir.path() / "package-copy"));
}

TEST(FileUrl, IsPercentEncoded) {
    // The letter é is two bytes in UTF-8, C3 and A9, and each is encoded. A bare # would start a
    // fragment and cut the path short.
    EXPECT_EQ(File("/tmp/a b/é#1.png").url(), "file:///tmp/a%20b/%C3%A9%231.png");
}
