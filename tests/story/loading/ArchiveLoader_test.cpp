/*
 * Runs ArchiveLoader against the fixture's server and a temporary stories folder, and checks
 * events, progress, requests and the files left on disk. A test describes a story, which also puts
 * its files on the server, opens it, replaces single replies where needed, and then lets drive()
 * play the story controller until ended() is true. Loader and tests share the StoryModel
 * singleton, the central dispatcher and the folder, so tests that loop over cases clear these
 * first. A story counts as saved once its manifest is written, which happens after the last page.
 */
#include "story/loading/ArchiveLoader.h"

#include "runtime/net/HttpWorker.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "LoadingFixture.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/loading/StoryModelLoader.h"
#include "story/loading/StreamLoader.h"
#include "story/model/StoryModel.h"

using namespace story;
using namespace loadingtest;
using Json = nlohmann::ordered_json;

namespace {

// A page of the fixture story: its library and sounds, with the bytes served
// for each and the size the description lists (none when 0, 0 when
// LISTED_ZERO: what the service lists for an empty file or one of no known size).
constexpr std::size_t LISTED_ZERO = static_cast<std::size_t>(-1);
// `bytes` is what the server sends and `listed` what the description promises. {"hoot.mp3", 700,
// 0} is served with 700 bytes and listed without a size.
struct FixtureFile {
    std::string name;
    std::size_t bytes;
    std::size_t listed;
};
struct FixturePage {
    std::vector<FixtureFile> sounds;
    FixtureFile library;
};

// Holds the loader and what a run leaves behind: the pages finished, the progress at each page
// end, the saves counted. One instance serves all cases of a test, so a loop has to reset the
// fields it checks.
class ArchiveLoaderTest : public LoadingTest {
protected:
    void TearDown() override {
        // The loader goes first, while everything the base fixture set up is still there for it to
        // let go of.
        archive.reset();
        LoadingTest::TearDown();
    }

    // The description text of story "owl" at the given version; the files
    // are served under /cdn/ with the given mode.
    std::string describe(const std::vector<FixturePage>& pages, int version = 1, Serve mode = Serve::Length,
                         const std::string& padding = {}) {
        Json sizes = Json::array();
        Json book = Json::array();
        // Each file is filled from the next seed, the first from 'a', the second from 'b', so
        // files of one story differ in content and a mix-up shows.
        char seed = 'a';
        for (std::size_t p = 0; p < pages.size(); ++p) {
            Json cues = Json::array();
            auto add = [&](const FixtureFile& f) {
                Json entry{{"file_name", f.name}};
                // LISTED_ZERO has to be tested first: it is the largest size_t, not 0, and the
                // next branch would list it as a huge size. So 600 is listed as 600, LISTED_ZERO
                // as 0, and 0 gets no file_size at all.
                if (f.listed == LISTED_ZERO) entry["file_size"] = 0;
                else if (f.listed) entry["file_size"] = f.listed;
                sizes.push_back(entry);
                put(f.name, {bytes(f.bytes, seed++), 200, mode});
            };
            for (const auto& s : pages[p].sounds) {
                // The cue's id is the name without its last four characters, "hoot" for
                // "hoot.mp3", so sound names need an ending of that length.
                cues.push_back({{"id", s.name.substr(0, s.name.size() - 4)}, {"start", "in"}});
                add(s);
            }
            add(pages[p].library);
            // Ids count from 1 and page indexes from 0: the page with id "1" is page 0 for the
            // loader.
            book.push_back({{"id", std::to_string(p + 1)},
                            {"assets", pages[p].library.name},
                            {"intro", {{"sequences", Json::array()}, {"sounds", cues}}}});
        }
        Json story{{"status", "ok"},      {"name", "owl"},        {"assetsDir", url("")},
                   {"version", version}, {"files", {{"book", sizes}}}, {"book", book}};
        // Only makes the manifest longer, for the case where writing it has to run into a size
        // limit.
        if (!padding.empty()) story["padding"] = padding;
        return Json{{"response", story}}.dump(2);
    }

    // Fills the model before the loader is made, and hands over the manifest text before
    // prepareToLoad. Nothing is fetched yet, so a test can still replace a reply or set a limit
    // between open() and drive(). With isNewVersion the saved version is moved aside here.
    void open(const std::string& description, bool isNewVersion) {
        StoryModel::getInstance().init(Json::parse(description));
        ASSERT_FALSE(StoryModel::getInstance().serviceFailure());
        archive = std::make_unique<ArchiveLoader>();
        archive->addEventListener(PlaybackEngineApplicationEvent::ASSETS_SAVED,
                                  runtime::Listener::lambda([this](runtime::Event&) { ++saved; }));
        archive->storeManifestFile(description);
        archive->prepareToLoad(isNewVersion);
    }

    // The page's files not fetched yet for this story: sounds, words, then
    // the library, as the story controller asks for them.
    static std::vector<std::string> pageFiles(int index) {
        // Leaves out names already loaded for the story and names already in the list, and keeps
        // the order. If page 1 names hoot.mp3, which page 0 brought in, and wing.mp3, only
        // wing.mp3 and the library are asked for.
        const auto& model = StoryModel::getInstance();
        const auto& page = *model.sections().at(static_cast<std::size_t>(index));
        std::vector<std::string> out;
        for (const auto* list : {&page.pageSoundAssets(), &page.pageWordAssets(), &page.pageSwfAssets()})
            for (const auto& name : *list)
                if (model.isAssetNotInLoadedList(name) && std::find(out.begin(), out.end(), name) == out.end())
                    out.push_back(name);
        return out;
    }

    // Plays the story controller: the next page after each page, the
    // manifest after the last. `beforeNext` may stop the run (false).
    void drive(std::function<bool(int finishedPage)> beforeNext = nullptr) {
        // beforeNext is captured by value because the handler runs long after drive() has
        // returned.
        archive->setPageFinishedHandler([this, beforeNext](std::int32_t page) {
            finishedPages.push_back(page);
            // -1 stands for no progress reported so far, which no real share can be mistaken for.
            progressAtPageEnd.push_back(recorder.progress().empty() ? -1 : recorder.progress().back());
            // A false answer ends the run on the spot: no next page is asked for and no manifest
            // is written.
            if (beforeNext && !beforeNext(page)) {
                stopped = true;
                return;
            }
            const auto next = page + 1;
            // With three pages, page 0 leads to 1 and 1 to 2. After page 2 the next index is 3, no
            // longer below the count, and the manifest is written instead.
            if (next < static_cast<std::int32_t>(StoryModel::getInstance().sections().size())) {
                archive->loadAssetsArray(pageFiles(next), next);
            } else {
                archive->saveManifestFile();
                stopped = true;
            }
        });
        // Comes after the handler is set, so no page can finish unheard. It only starts the first
        // page; the caller waits with runUntil and ended().
        archive->loadAssetsArray(pageFiles(0), 0);
    }

    // A failure never reaches the page handler, so an event other than progress ends the wait as
    // well. Without that a failing story would run into the timeout.
    bool ended() const { return stopped || !recorder.others().empty(); }

    // A saved version 1 of "owl" on disk.
    std::map<std::string, std::string> saveOldVersion() {
        // The old page1.swf has the same name as a file of the new versions, so a download that
        // wrote over the saved copy would show in the comparison with the returned contents.
        const std::string manifest = Json{{"response", {{"status", "ok"}, {"name", "owl"}, {"version", 1}}}}.dump();
        writeFile(stories / "owl/old.mp3", "old sound");
        writeFile(stories / "owl/page1.swf", "old library");
        writeFile(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME, manifest);
        return contents(stories / "owl");
    }

    BusRecorder recorder;
    std::unique_ptr<ArchiveLoader> archive;
    std::vector<int> finishedPages;
    std::vector<double> progressAtPageEnd;
    int saved = 0;
    bool stopped = false;
};

TEST_F(ArchiveLoaderTest, ASizedPageStaysBelowOneUntilItsEndWhateverTheServerSays) {
    struct Case {
        const char* name;
        Serve mode;
        std::size_t firstBytes, secondBytes;
    };
    const Case cases[] = {
        {"sizes as listed, with totals", Serve::Length, 600, 400},
        {"sizes as listed, without totals", Serve::Chunked, 600, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        finishedPages.clear();
        progressAtPageEnd.clear();
        stopped = false;
        saved = 0;
        // A new model starts with no files counted as loaded. With the old one, pageFiles() could
        // leave out the files this case is about.
        StoryModel::destroySingleton();
        fsys::remove_all(stories / "owl");
        open(describe({{{{"hoot.mp3", c.firstBytes, 600}}, {"page1.swf", c.secondBytes, 400}}}, 1, c.mode), false);
        drive();
        ASSERT_TRUE(runUntil([&] { return ended(); }));

        const auto values = recorder.progress();
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "a finished file's bytes were dropped";
        // All values but the last stay at or below the ceiling, so nobody sees 1 while a file is
        // still missing.
        for (std::size_t i = 0; i + 1 < values.size(); ++i) EXPECT_LE(values[i], ArchiveLoader::PROGRESS_CEILING);
        // The first file is 600 of the 600 + 400 listed bytes, so once it is in the share is at
        // least 0.6.
        if (c.firstBytes == 600) {
            // The first file's bytes count before the page ends (the second
            // file may be coming at the same time, so at least its share).
            EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](double v) { return v >= 0.6 && v < 1; }));
        }
        // 1 goes out before the page counts as fetched and the controller hears of it.
        EXPECT_EQ(progressAtPageEnd, std::vector<double>{1.0});
        EXPECT_EQ(finishedPages, std::vector<int>{0});
        EXPECT_EQ(saved, 1);
    }
}

TEST_F(ArchiveLoaderTest, PageFilesOfAnyKindAreFetchedAndTheStoryIsSaved) {
    // The sample library's pages: clip libraries and their sounds, with sizes.
    const std::string text = describe({{{{"p1_NAR_text.mp3", 700, 700}}, {"page1.clip", 2000, 2000}},
                                       {{{"p2_NAR_text.mp3", 500, 500}}, {"page2.clip", 1500, 1500}}});
    open(text, false);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_TRUE(recorder.others().empty());
    EXPECT_EQ(finishedPages, (std::vector<int>{0, 1}));
    EXPECT_EQ(saved, 1);
    const auto files = contents(stories / "owl");
    // Two sounds, two libraries and the manifest.
    EXPECT_EQ(files.size(), 5u);
    EXPECT_EQ(files.at("page2.clip").size(), 1500u);
    EXPECT_EQ(files.at(ArchiveLoader::STORY_MANIFEST_FILENAME), text);
    EXPECT_EQ(hits("page1.clip"), 1);
}

TEST_F(ArchiveLoaderTest, OnlyAWholeFileOfItsListedSizeFromA200CountsAndTheStoryIsNeverSavedOtherwise) {
    const std::string body = bytes(800, 'q');
    struct Case {
        const char* name;
        Served served;
        std::size_t listed;
        bool saves;
        int requests;
    };
    // A request count of 1 means the first answer settled it; 1 + MAX_RESTARTS means the loader
    // tried again until it gave up. The chunked reply has no length header, so only the listed 800
    // shows that 500 bytes are too few. A size listed as 0 accepts an empty file as well as 800
    // bytes, while an empty file with no size listed is refused. A Retry-After of 1 is waited out,
    // one of 3600 is not.
    const Case cases[] = {
        {"as listed", {body}, 800, true, 1},
        {"no size listed", {body}, 0, true, 1},
        {"cut short without a length header", {body.substr(0, 500), 200, Serve::Chunked}, 800, false,
         1 + StreamLoader::MAX_RESTARTS},
        {"an error page sent as 200", {"<html>sorry, not here</html>"}, 800, false, 1},
        {"larger than listed", {body + body}, 800, false, 1},
        {"a 200 without bytes", {""}, 800, false, 1},
        {"a 200 without bytes and no size listed", {""}, 0, false, 1},
        {"a 200 without bytes for a file listed as 0", {""}, LISTED_ZERO, true, 1},
        {"bytes for a file listed as 0", {body}, LISTED_ZERO, true, 1},
        {"not modified", {"", 304}, 800, false, 1},
        {"no content", {"", 204}, 800, false, 1},
        {"a redirect without a place", {"", 302}, 800, false, 1},
        {"busy once, back after a second", {body, 200, Serve::BusyOnce, "1"}, 800, true, 2},
        {"busy once without Retry-After", {body, 200, Serve::BusyOnce}, 800, true, 2},
        {"always busy", {"busy", 503, Serve::Length, "0"}, 800, false, 1 + StreamLoader::MAX_RESTARTS},
        {"busy for an hour", {"busy", 503, Serve::Length, "3600"}, 800, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        finishedPages.clear();
        stopped = false;
        saved = 0;
        archive.reset();
        StoryModel::destroySingleton();
        fsys::remove_all(stories / "owl");
        // Each case gets a library name of its own from its place in the table, page0.clip,
        // page1.clip and so on, so the requests counted below are those of this case alone.
        const std::string name = "page" + std::to_string(&c - cases) + ".clip";
        open(describe({{{{"hoot.mp3", 300, 300}}, {name, 800, c.listed}}}), false);
        // Has to follow open(), whose argument calls describe(), and that puts an ordinary reply
        // under the same name.
        put(name, c.served);
        drive();
        // The longer limit leaves room for the waits between restarts.
        ASSERT_TRUE(runUntil([&] { return ended(); }, 20000));
        // Gives a request too many the time to arrive before the requests are counted.
        settle(50);
        EXPECT_EQ(hits(name), c.requests);
        EXPECT_EQ(saved, c.saves ? 1 : 0);
        EXPECT_EQ(fsys::exists(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME), c.saves);
        if (c.saves) {
            EXPECT_TRUE(fsys::exists(stories / "owl" / name));
            EXPECT_EQ(readFile(stories / "owl" / name), c.served.body);
        } else {
            EXPECT_EQ(recorder.others(), (std::vector<std::string>{StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}));
            EXPECT_FALSE(fsys::exists(stories / "owl" / name));
        }
    }
}

TEST_F(ArchiveLoaderTest, AddressesFromTheDescriptionAreHttpsOnly) {
    writeFile(tmp / "secret/page1.swf", "a local file");
    struct Case {
        const char* name;
        std::string assetsDir;
        bool allowHttp;
    };
    const Case cases[] = {
        {"a local folder", "file://" + (tmp / "secret").string(), true},
        {"plain http where the setting does not allow it", url(""), false},
        {"another scheme", "ftp://127.0.0.1/cdn", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        stopped = false;
        archive.reset();
        StoryModel::destroySingleton();
        fsys::remove_all(stories / "owl");
        core::Settings::set(RemoteFilePolicy::ALLOW_HTTP_SETTING, c.allowHttp ? "true" : "false");
        auto description = Json::parse(describe({{{}, {"page1.swf", 12, 0}}}));
        // describe() always writes the test server's address, so the folder is replaced in the
        // finished description.
        description["response"]["assetsDir"] = c.assetsDir;
        open(description.dump(), false);
        drive();
        ASSERT_TRUE(runUntil([&] { return ended(); }));
        EXPECT_EQ(recorder.others(), (std::vector<std::string>{StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}));
        EXPECT_FALSE(fsys::exists(stories / "owl/page1.swf"));
        EXPECT_EQ(saved, 0);
    }
    // A name that is a path never leaves the story folder, nor is it fetched.
    recorder.events.clear();
    stopped = false;
    archive.reset();
    StoryModel::destroySingleton();
    // Plain http is allowed again for this part, so a refusal can only come from the file's name.
    core::Settings::set(RemoteFilePolicy::ALLOW_HTTP_SETTING, "true");
    auto description = Json::parse(describe({{{}, {"page1.swf", 12, 0}}}));
    description["response"]["book"][0]["assets"] = "../../escape.clip";
    open(description.dump(), false);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(recorder.others().back(), StoryEvent::STREAM_ERROR);
    EXPECT_FALSE(fsys::exists(stories / "escape.clip"));
    // Two levels up from stories/owl is the parent of the stories folder, where the name would
    // lead if it were followed. The line above covers a single level.
    EXPECT_FALSE(fsys::exists(stories.parent_path() / "escape.clip"));
}

TEST_F(ArchiveLoaderTest, APageWithoutSizesReportsTheShareOfItsFilesFinished) {
    open(describe({{{{"a.mp3", 300, 0}, {"b.mp3", 300, 0}, {"c.mp3", 300, 0}}, {"page1.swf", 300, 0}}}), false);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    auto values = recorder.progress();
    // The same share may be reported several times, so equal neighbours are merged. With four
    // files and no sizes each finished file adds a quarter.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    EXPECT_EQ(values, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
}

TEST_F(ArchiveLoaderTest, APagesNextFilesAreAskedForWhileTheFirstIsStillComing) {
    open(describe({{{{"a.mp3", 3000, 3000}, {"b.mp3", 2000, 2000}}, {"page1.swf", 4000, 4000}}}), false);
    // The first sound's reply comes only once the library has been asked for.
    auto held = Served{bytes(3000, 'q'), 200, Serve::Length};
    // A loader that waited for each file before asking for the next would never ask for the
    // library, the reply would never come, and runUntil would time out.
    held.heldUntilAsked = "page1.swf";
    put("a.mp3", held);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_TRUE(recorder.others().empty());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(finishedPages, (std::vector<int>{0}));
    const auto files = contents(stories / "owl");
    EXPECT_EQ(files.at("a.mp3"), bytes(3000, 'q'));
    EXPECT_EQ(files.at("page1.swf").size(), 4000u);
}

// Three pages of four sounds and a library, every reply held back a while.
std::vector<FixturePage> slowStory(std::size_t bytesEach) {
    // The listed sizes equal the served ones. The delays come from the tests, which replace the
    // replies after describe() has put the plain ones.
    std::vector<FixturePage> pages;
    for (int p = 1; p <= 3; ++p) {
        FixturePage page;
        for (int n = 1; n <= 4; ++n)
            page.sounds.push_back({"p" + std::to_string(p) + "s" + std::to_string(n) + ".mp3", bytesEach, bytesEach});
        page.library = {"page" + std::to_string(p) + ".swf", bytesEach, bytesEach};
        pages.push_back(page);
    }
    return pages;
}

TEST_F(ArchiveLoaderTest, AStorysFilesComeAFewAtATimePerHostAheadOfTheirPagesWhichStillFinishInOrder) {
    const auto pages = slowStory(20000);
    const std::string description = describe(pages);
    for (const auto& page : pages)
        for (const auto& f : page.sounds) put(f.name, {bytes(f.bytes, 'k'), 200, Serve::Length, {}, {}, 40});
    // Page 0's library comes last of all: every later page's file is in
    // before page 0 ends, and still pages finish in order.
    put("page1.swf", {bytes(20000, 'm'), 200, Serve::Length, {}, {}, 400});
    open(description, false);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_TRUE(recorder.others().empty());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(finishedPages, (std::vector<int>{0, 1, 2}));
    // Equality checks both sides: the limit per host is never passed, and it is really used.
    EXPECT_EQ(mostAtOnce(), static_cast<int>(runtime::HttpWorker::MAX_BULK_PER_HOST));
    // Each page's share rises to 1 at its end and never goes back within it.
    EXPECT_EQ(progressAtPageEnd, (std::vector<double>{1, 1, 1}));
    const auto values = recorder.progress();
    ASSERT_FALSE(values.empty());
    // A fall is accepted only right after a 1, where the next page starts its own share. 0.4, 1,
    // 0.2 passes, 0.4, 0.2 does not.
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i - 1] < 1) EXPECT_LE(values[i - 1], values[i]) << "at " << i;
    EXPECT_GT(std::count_if(values.begin(), values.end(), [](double v) { return v > 0 && v < 1; }), 0);
    const auto files = contents(stories / "owl");
    EXPECT_EQ(files.size(), 16u);  // 15 files and the manifest
    for (const auto& page : pages) {
        EXPECT_EQ(files.at(page.library.name).size(), 20000u);
        for (const auto& f : page.sounds) {
            EXPECT_EQ(files.at(f.name), bytes(20000, 'k')) << f.name;
            // Files that came ahead of their page must not be asked for again when their page's
            // turn comes.
            EXPECT_EQ(hits(f.name), 1) << f.name;
        }
    }
}

TEST_F(ArchiveLoaderTest, AFileThatFailsWhileOthersAreComingStopsThemAllAndLeavesNoneHalfWritten) {
    const auto pages = slowStory(200000);
    const std::string description = describe(pages);
    for (const auto& page : pages) {
        for (const auto& f : page.sounds) put(f.name, {bytes(f.bytes, 'k'), 200, Serve::Length, {}, {}, 150});
        put(page.library.name, {bytes(page.library.bytes, 'l'), 200, Serve::Length, {}, {}, 150});
    }
    // This reply has no delay while the others are held back, so the failure arrives when several
    // files are still under way.
    put("p1s1.mp3", {"gone", 404});
    open(description, false);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(recorder.others(), (std::vector<std::string>{StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}));
    EXPECT_TRUE(finishedPages.empty());
    EXPECT_FALSE(archive->videoLoaderActive());
    // Longer than the 150 each reply is held back, so a stopped request that still wrote something
    // would have done so before the folder is looked at.
    settle(400);
    // Only the files already under way were asked for (and the one whose
    // place the failed file freed); what the stopped ones wrote is gone.
    EXPECT_LE(http.requestCount(), static_cast<int>(runtime::HttpWorker::MAX_BULK_PER_HOST) + 1);
    EXPECT_TRUE(contents(stories / "owl").empty());
    EXPECT_EQ(saved, 0);
}

TEST_F(ArchiveLoaderTest, AFileAPageNamesTwiceIsFetchedOnceAndThePageStillFinishes) {
    open(describe({{{{"a.mp3", 300000, 300000}}, {"page1.swf", 4000, 4000}}}), false);
    // The test sets its own handler because drive() goes through pageFiles(), which drops repeated
    // names, and the loader has to be given the repeat itself.
    archive->setPageFinishedHandler([this](std::int32_t page) {
        finishedPages.push_back(page);
        archive->saveManifestFile();
        stopped = true;
    });
    archive->loadAssetsArray({"a.mp3", "page1.swf", "a.mp3"}, 0);
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_TRUE(recorder.others().empty());
    EXPECT_EQ(finishedPages, (std::vector<int>{0}));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(hits("a.mp3"), 1);
    EXPECT_EQ(contents(stories / "owl").at("a.mp3").size(), 300000u);
}

TEST_F(ArchiveLoaderTest, AStoryDownloadsPageByPageAndItsManifestIsTheReplyByteForByte) {
    // Carriage returns and a raw line break inside a text: the manifest keeps them as served.
    std::string text = describe({{{{"hoot.mp3", 700, 700}}, {"page1.swf", 2000, 2000}},
                                 {{{"hoot.mp3", 700, 700}, {"wing.mp3", 500, 500}}, {"page2.swf", 3000, 3000}},
                                 {{}, {"page3.swf", 1000, 1000}}});
    std::string served;
    for (char ch : text) served += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // Four characters into "owl" with its quotes lies just before the closing quote. The next line
    // then moves the break between o and w, so the name holds a raw line break, which strict JSON
    // doesn't allow. The model still has to read the name as owl.
    served.insert(served.find("\"owl\"") + 4, "\n");
    served.replace(served.find("\"owl\n\""), 6, "\"o\nwl\"");
    put("getStory", {served});

    bool described = false;
    StoryModelLoader description;
    description.getStoryModel(url("getStory"), [&] { described = true; });
    ASSERT_TRUE(runUntil([&] { return described; }));
    ASSERT_FALSE(StoryModel::getInstance().serviceFailure());
    EXPECT_EQ(StoryModel::getInstance().storyName(), "owl");
    // Copied before destroy(), so the text doesn't depend on what the description loader keeps
    // after that.
    const std::string raw = description.rawData;
    description.destroy();

    // open() isn't used here: the model was filled from the server's reply, and the manifest has
    // to be that reply's raw text.
    archive = std::make_unique<ArchiveLoader>();
    archive->addEventListener(PlaybackEngineApplicationEvent::ASSETS_SAVED,
                              runtime::Listener::lambda([this](runtime::Event&) { ++saved; }));
    archive->storeManifestFile(raw);
    archive->prepareToLoad(false);
    bool manifestBeforeEnd = false;
    drive([&](int) {
        // Runs at each page end, the last included, before drive() writes the manifest. Once true
        // the flag stays true, so a manifest written too early on any page is caught.
        manifestBeforeEnd |= fsys::exists(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME);
        return true;
    });
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    settle(50);

    EXPECT_EQ(finishedPages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(progressAtPageEnd, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(archive->getLastPageLoaded(), 2);
    EXPECT_TRUE(archive->isPageLoaded(1));
    EXPECT_FALSE(manifestBeforeEnd);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(readFile(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME), served);
    // The sound shared by pages 1 and 2 is fetched once.
    EXPECT_EQ(hits("hoot.mp3"), 1);
    const auto files = contents(stories / "owl");
    // hoot.mp3 counts once, so there are two sounds, three libraries and the manifest.
    EXPECT_EQ(files.size(), 6u);
    EXPECT_EQ(files.at("page2.swf").size(), 3000u);
    EXPECT_FALSE(archive->saveInProgress());
    EXPECT_TRUE(recorder.others().empty());
}

// Where an update of a saved story stops before it is complete.
enum class Abort { AfterOpen, MidFirstFile, BetweenPages, BeforeManifest, ManifestWriteFails, FileNotFound, DiskFull };

TEST_F(ArchiveLoaderTest, AnUpdateStoppedAtAnyPointLeavesThePreviousVersionAsItWas) {
    struct Case {
        const char* name;
        Abort abort;
        std::vector<std::string> events;
    };
    // Leaving the story is silent, so those cases expect no events. The disk cases report only
    // that, while a missing file sends the title screen event before the error.
    const Case cases[] = {
        {"left right after opening", Abort::AfterOpen, {}},
        {"left during the first file", Abort::MidFirstFile, {}},
        {"left between pages", Abort::BetweenPages, {}},
        {"left after the last page", Abort::BeforeManifest, {}},
        {"manifest cannot be written", Abort::ManifestWriteFails, {StoryEvent::OUT_OF_DISK_SPACE}},
        {"a file is missing", Abort::FileNotFound, {StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}},
        {"the disk fills", Abort::DiskFull, {StoryEvent::OUT_OF_DISK_SPACE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        finishedPages.clear();
        stopped = false;
        saved = 0;
        archive.reset();
        StoryModel::destroySingleton();
        fsys::remove_all(stories);
        fsys::create_directories(stories);
        // Taken before open() moves the version aside; the end of each case compares names and
        // contents with it.
        const auto old = saveOldVersion();

        // 300000 bytes go well over the 5000 limit of the full disk, and give the other case a
        // first file large enough to be left halfway.
        const bool bigFiles = c.abort == Abort::DiskFull || c.abort == Abort::MidFirstFile;
        // The files of 700, 900 and 800 bytes fit under the limit of 10000 set below, but the
        // manifest with its 20000 characters of padding doesn't. So everything is fetched and only
        // the last write fails.
        const std::string padding = c.abort == Abort::ManifestWriteFails ? std::string(20000, 'p') : "";
        open(describe({{{{"hoot.mp3", bigFiles ? 300000 : 700, 0}}, {"page1.swf", 900, 0}},
                       {{}, {"page2.swf", 800, 0}}},
                      2, Serve::Length, padding),
             true);
        // The missing file belongs to the second page, so the first page of the new version is
        // already in when the update fails.
        if (c.abort == Abort::FileNotFound) put("page2.swf", {"gone", 404});
        // The saved version waits aside while the new one comes in.
        EXPECT_TRUE(fsys::exists(stories / "owl-prev" / ArchiveLoader::STORY_MANIFEST_FILENAME));

        // Set after open(), so moving the saved version aside isn't affected, and lifted before
        // the results are read.
        std::unique_ptr<FileSizeLimit> limit;
        if (c.abort == Abort::ManifestWriteFails) limit = std::make_unique<FileSizeLimit>(10000);
        if (c.abort == Abort::DiskFull) limit = std::make_unique<FileSizeLimit>(5000);
        if (c.abort == Abort::AfterOpen) {
            archive->destroy();
        } else {
            // The listener refers to this case's variables, so it has to be taken off the shared
            // dispatcher before the next case. That is why it is kept in a variable: adding and
            // removing need the same one.
            runtime::Listener midFile = runtime::Listener::function(this, "mid", [&](runtime::Event&) {
                // Progress may be reported more than once, and `stopped` keeps the loader from
                // being destroyed again.
                if (c.abort == Abort::MidFirstFile && !stopped) {
                    stopped = true;
                    archive->destroy();
                }
            });
            CentralEventDispatcher::getInstance().addEventListener(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS,
                                                                   midFile);
            drive([&](int page) {
                // BetweenPages stops at the first page end, page 0. BeforeManifest lets that one
                // pass and stops at page 1, the last, when only the manifest is missing.
                if (c.abort == Abort::BetweenPages || (c.abort == Abort::BeforeManifest && page == 1)) {
                    archive->destroy();
                    return false;
                }
                return true;
            });
            EXPECT_TRUE(runUntil([&] { return ended(); }));
            CentralEventDispatcher::getInstance().removeEventListener(
                PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS, midFile);
        }
        limit.reset();
        settle(50);

        EXPECT_EQ(recorder.others(), c.events);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(contents(stories / "owl"), old);
        // The version set aside was moved back rather than copied, so no second folder stays
        // behind.
        EXPECT_FALSE(fsys::exists(stories / "owl-prev"));
        EXPECT_FALSE(archive->saveInProgress());
        EXPECT_FALSE(archive->videoLoaderActive());
    }
}

TEST_F(ArchiveLoaderTest, ACompletedUpdateReplacesThePreviousVersion) {
    saveOldVersion();
    const std::string text = describe({{{{"new.mp3", 500, 500}}, {"page1.swf", 900, 900}}}, 2);
    open(text, true);
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(saved, 1);
    const auto files = contents(stories / "owl");
    // new.mp3, page1.swf and the manifest. The old version is replaced and not merged, so old.mp3
    // is gone.
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.count("old.mp3"), 0u);
    EXPECT_EQ(files.at(ArchiveLoader::STORY_MANIFEST_FILENAME), text);
    EXPECT_FALSE(fsys::exists(stories / "owl-prev"));
}

TEST_F(ArchiveLoaderTest, AFailingFileEndsANewStoryWithTheRightEventAndNothingHalfSaved) {
    struct Case {
        const char* name;
        Served served;
        std::vector<std::string> events;
    };
    const std::string body = bytes(50000, 'w');
    const Case cases[] = {
        {"connection cut", {body, 200, Serve::CutAlways}, {StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}},
        {"not found", {body, 404}, {StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}},
        {"server error", {body, 500}, {StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::STREAM_ERROR}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        finishedPages.clear();
        stopped = false;
        archive.reset();
        StoryModel::destroySingleton();
        fsys::remove_all(stories / "owl");
        open(describe({{{{"hoot.mp3", 700, 0}}, {"page1.swf", 900, 0}},
                       {{{"wing.mp3", 700, 0}}, {"page2.swf", 800, 0}}}),
             false);
        // Only the second page's library fails. The first page has finished by then, which shows
        // that a page already in doesn't make the story count as saved.
        put("page2.swf", c.served);
        drive();
        // The restarts of a cut connection wait on the loop clock.
        ASSERT_TRUE(runUntil([&] { return ended(); }));
        settle(50);
        EXPECT_EQ(recorder.others(), c.events);
        // The last event is the stream error, so the one before it is the return to the title
        // screen, and it has to say that it came from the story.
        EXPECT_EQ(recorder.events[recorder.events.size() - 2].info, (Json{{"fromStory", true}}));
        EXPECT_EQ(finishedPages, std::vector<int>{0});
        EXPECT_FALSE(fsys::exists(stories / "owl/page2.swf"));
        EXPECT_FALSE(fsys::exists(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME));
        EXPECT_EQ(saved, 0);
        EXPECT_FALSE(archive->videoLoaderActive());
    }
}

TEST_F(ArchiveLoaderTest, PromptAudioThatCannotBeFetchedNeverStopsThePage) {
    open(describe({{{{"owl_PROMPTS.mp3", 700, 0}}, {"page1.swf", 900, 0}}}), false);
    // The same 404 on another kind of file ends the story, as the test above shows.
    put("owl_PROMPTS.mp3", {"missing", 404});
    drive();
    ASSERT_TRUE(runUntil([&] { return ended(); }));
    EXPECT_EQ(finishedPages, std::vector<int>{0});
    EXPECT_TRUE(recorder.others().empty());
    EXPECT_EQ(saved, 1);
    // The failed file counts as loaded, so pageFiles() won't ask for it again on a later page.
    EXPECT_FALSE(StoryModel::getInstance().isAssetNotInLoadedList("owl_PROMPTS.mp3"));
}

TEST_F(ArchiveLoaderTest, AVideoStoryIsOneFileAndNeverSavedThatWay) {
    open(describe({{{}, {"page1.swf", 10, 0}}}), false);
    const std::string video = bytes(120000, 'v');
    put("movie.mp4", {video});
    // Takes one full address instead of a list of a page's names, and the page handler isn't
    // involved.
    archive->loadAssets(url("movie.mp4"));
    EXPECT_TRUE(archive->videoLoaderActive());
    ASSERT_TRUE(runUntil([&] { return !recorder.progress().empty(); }));
    settle(50);
    EXPECT_EQ(recorder.progress(), std::vector<double>{1.0});
    EXPECT_EQ(readFile(stories / "owl/movie.mp4"), video);
    EXPECT_FALSE(fsys::exists(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME));
    // The save stays open after the download. The next test shows the report that completes it.
    EXPECT_TRUE(archive->saveInProgress());
}

TEST_F(ArchiveLoaderTest, TheNativePlayersSaveReportWritesTheManifestOnlyForTheOpenSave) {
    // Stands in for the player's report on the central dispatcher. The checks follow without a
    // wait, so the manifest has to be written during the dispatch.
    auto report = [] {
        PlaybackEngineApplicationEvent done(PlaybackEngineApplicationEvent::PROGRESSIVE_VIDEO_SAVED);
        CentralEventDispatcher::getInstance().dispatchEvent(done);
    };
    const std::string text = describe({{{}, {"page1.swf", 10, 0}}});
    open(text, false);
    archive->listenForVideoSave();
    report();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(readFile(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME), text);

    // A report that comes after the story was left writes nothing.
    fsys::remove_all(stories / "owl");
    // A second save is opened with the same loader and listens as the first did. Only the
    // destroy() before the report differs, so that is what must keep the manifest from being
    // written.
    archive->prepareToLoad(false);
    archive->listenForVideoSave();
    archive->destroy();
    report();
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(fsys::exists(stories / "owl" / ArchiveLoader::STORY_MANIFEST_FILENAME));
}

TEST_F(ArchiveLoaderTest, APreviousVersionLeftByAnInterruptedUpdateIsPutBackAtTheNextStart) {
    auto manifestOf = [](const std::string& name) {
        return Json{{"response", {{"status", "ok"}, {"name", name}}}}.dump();
    };
    struct Case {
        // Both maps go from folder name to file name to content.
        const char* name;
        std::map<std::string, std::map<std::string, std::string>> before;
        std::map<std::string, std::map<std::string, std::string>> after;
    };
    const std::string M = ArchiveLoader::STORY_MANIFEST_FILENAME;
    // The manifest decides: a folder "owl" that has one is complete and the backup is dropped,
    // without one the backup takes its place. The last case looks like a backup by its name, but
    // its manifest names the story "fox-prev", so it has to stay where it is.
    const Case cases[] = {
        {"partial new version beside the backup",
         {{"owl", {{"new.mp3", "n"}}}, {"owl-prev", {{"old.mp3", "o"}, {M, manifestOf("owl")}}}},
         {{"owl", {{"old.mp3", "o"}, {M, manifestOf("owl")}}}}},
        {"stopped before the first new file",
         {{"owl-prev", {{"old.mp3", "o"}, {M, manifestOf("owl")}}}},
         {{"owl", {{"old.mp3", "o"}, {M, manifestOf("owl")}}}}},
        {"new version complete, backup not yet removed",
         {{"owl", {{"new.mp3", "n"}, {M, manifestOf("owl")}}}, {"owl-prev", {{"old.mp3", "o"}, {M, manifestOf("owl")}}}},
         {{"owl", {{"new.mp3", "n"}, {M, manifestOf("owl")}}}}},
        {"a story whose own name ends in -prev",
         {{"fox-prev", {{"a.mp3", "a"}, {M, manifestOf("fox-prev")}}}},
         {{"fox-prev", {{"a.mp3", "a"}, {M, manifestOf("fox-prev")}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fsys::remove_all(stories);
        fsys::create_directories(stories);
        for (const auto& [folder, files] : c.before)
            for (const auto& [name, text] : files) writeFile(stories / folder / name, text);
        // Making the loader is all it takes: the repair happens in the constructor, before any
        // story is opened.
        ArchiveLoader next;
        std::map<std::string, std::map<std::string, std::string>> after;
        // The whole stories folder is read back, so a backup left behind or a folder too many
        // fails the comparison as well.
        for (const auto& entry : fsys::directory_iterator(stories))
            after[entry.path().filename().string()] = contents(entry.path());
        EXPECT_EQ(after, c.after);
    }
}

}  // namespace
