/*
 * Fills the StoryModel singleton from JSON descriptions, some read from fixture files and some
 * written inline, then checks what the document, its pages and the models below them answer. Most
 * tests go through initWith and keep a reference to the one shared instance; a few call
 * getInstance directly to look at state before the first fill or after destroy. Table tests open
 * an AttachedSince guard per case, so that one case's document does not reach the next. The
 * captured log is the second thing observed: bad input is expected to leave a line there and a
 * default value in the model, not an exception.
 */
#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/model/enumerators/StoryMode.h"
#include "runtime/text/Utf16Map.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

namespace {

class StoryModelTest : public storytest::StoryTest {
protected:
    // Hands back the singleton itself, not a copy, so the reference is good only as long as that
    // instance lives. destroy() ends it, and so does the end of an AttachedSince guard around the
    // call, which is why the table loops fetch the model anew for each case.
    StoryModel& initWith(const Json& description) {
        auto& model = StoryModel::getInstance();
        model.init(description);
        return model;
    }
};

// The fixture description, read field by field.
TEST_F(StoryModelTest, FixtureStoryReadsEveryTopLevelValue) {
    // The configured slug differs from the expected story name on purpose: "owl-night" below shows
    // that the slug in PveConfig does not replace the name of a description that has one.
    PveConfig::getInstance().setSlug("owl-night-slug");
    auto& model = initWith(loadFixture("three-pages.json"));

    EXPECT_FALSE(model.serviceFailure());
    EXPECT_FALSE(model.serviceFailureInfo().has_value());
    EXPECT_EQ(model.storyName(), "owl-night");
    EXPECT_EQ(model.assets(), "");
    EXPECT_EQ(model.assetsDir(), "https://cdn.example.test/stories/owl-night/");
    EXPECT_EQ(model.storedVideoLocation(), "");
    EXPECT_EQ(model.textStyle(), "Medium");
    EXPECT_EQ(model.textAlignment(), "center");
    EXPECT_EQ(model.endScreenPageBack(), "2");
    EXPECT_EQ(model.readToMeLastPage(), "3");
    EXPECT_EQ(model.playAlongStartPage(), "2");
    EXPECT_EQ(model.pveVersion(), "2.10.05");
    EXPECT_EQ(model.version(), 7);
    // Page 3's prompt entry turns prompt audio off for the whole story.
    EXPECT_FALSE(model.promptAudioActive());

    ASSERT_EQ(model.audio().size(), 2u);
    EXPECT_EQ(model.audio()[0].id(), "theme");
    EXPECT_EQ(model.audio()[0].location(), "audio/theme.mp3");
    EXPECT_EQ(model.audio()[1].id(), "bell");

    ASSERT_EQ(model.sections().size(), 3u);
    EXPECT_EQ(model.getPageIdFromIndex(0), "1");
    EXPECT_EQ(model.getPageIdFromIndex(1), "2");
    EXPECT_EQ(model.getPageIdFromIndex(2), "3");
    // Index 3 is one past the last of the three pages and reads as the id "end". The lookup from
    // id to index gives 3 for "end", so the two directions agree on the end screen.
    EXPECT_EQ(model.getPageIdFromIndex(3), "end");
    EXPECT_EQ(model.getPageIndexFromPageId("2"), 1);
    EXPECT_EQ(model.getPageIndexFromPageId("end"), 3);
    // This check has to stand before the lookup of "9". An unknown id gets the same index as
    // "end", so the log line is what tells the two apart, and it must not have been written yet.
    EXPECT_FALSE(logged("Page id not found"));
    EXPECT_EQ(model.getPageIndexFromPageId("9"), 3);
    EXPECT_TRUE(logged("Page id not found: 9"));

    // Page 2's default variable is set when the document is filled.
    EXPECT_EQ(model.getPageVarAudioName(), "color_red");
    // Both names come from the same variables: name and value are joined by an underscore, so
    // color=red gives "color_red", and the text box form puts "VAR_" in front of it.
    EXPECT_EQ(model.getPageVarTextboxName(), "VAR_color_red");
    EXPECT_EQ(model.getListOfPageVarFileNames(), Names{"VAR_color_red"});

    // Page 1 has every size; page 2 lacks its sounds; page 3 lists a size of 0.
    EXPECT_EQ(model.getSizeOfPage(0), 50000 + 100 + 3000 + 400 + 9000 + 1 + 500 + 10 + 20 + 30 + 40 + 50);
    // One file without a usable size turns the whole answer into 0 instead of a partial sum, so 0
    // means that the size is unknown. A listed size of 0, as for page 3's end.mp3, is logged with
    // the same words as a missing entry.
    EXPECT_EQ(model.getSizeOfPage(1), 0);
    EXPECT_TRUE(logged("**FILE NOT PRESENT ON SERVER: brush.mp3"));
    EXPECT_EQ(model.getSizeOfPage(2), 0);
    EXPECT_TRUE(logged("**FILE NOT PRESENT ON SERVER: end.mp3"));
}

TEST_F(StoryModelTest, FixturePageOneNavigationClipsSoundsAndPrompts) {
    auto& model = initWith(loadFixture("three-pages.json"));
    const auto& page = *model.sections()[0];

    EXPECT_EQ(page.id(), "1");
    EXPECT_EQ(page.pageIndex(), 0);
    EXPECT_EQ(page.assetsLocation(), "owl-night/page1.swf");
    EXPECT_EQ(page.pageForward(), "");
    EXPECT_EQ(page.pageBack(), "hide");
    EXPECT_EQ(page.closeButton(), "");
    EXPECT_EQ(page.textboxForceUp(), "true");
    EXPECT_TRUE(page.promptAudioActive());
    EXPECT_FALSE(page.hasSetVar());
    EXPECT_EQ(page.getDefaultVarModel(), nullptr);

    EXPECT_EQ(page.pageSwfAssets(), Names{"page1.swf"});
    // The asset lists are sorted by name and hold file names, not ids: the background sound
    // "forest" and the narration "p1_NAR_intro" appear here with ".mp3" added.
    EXPECT_EQ(page.pageSoundAssets(),
              (Names{"blink.mp3", "forest.mp3", "hoot.mp3", "p1_NAR_intro.mp3", "unused.mp3", "wave.mp3"}));
    EXPECT_EQ(page.pageWordAssets(), (Names{"at.mp3", "hoots.mp3", "night.mp3", "owl.mp3", "the.mp3"}));

    // The two lists differ in their second entry: "owl" carries "#noRender" only among the
    // directives, whereas "#cacheAsBitmap" stays on "bg" in both. "moon" has no directive, so that
    // list is one shorter, and asking it for index 2 gives an empty string instead of reading past
    // the end.
    EXPECT_EQ(page.graphics(), (Names{"bg#cacheAsBitmap", "owl", "moon"}));
    EXPECT_EQ(page.graphicsDirectives(), (Names{"bg#cacheAsBitmap", "owl#noRender"}));
    EXPECT_EQ(page.graphicsDirectiveAt(2), "");
    EXPECT_FALSE(page.isGraphicsListEmpty());

    // ASSERT is used for pointers because it leaves the test at once. With EXPECT the test would
    // go on and dereference the null pointer in the lines that follow.
    ASSERT_NE(page.backgroundSound(), nullptr);
    EXPECT_EQ(page.backgroundSound()->id, "forest");
    EXPECT_EQ(page.backgroundSound()->start, "1");

    const auto& intro = page.narrationSequence();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isNarration());
    ASSERT_EQ(intro->sequences().size(), 1u);
    EXPECT_EQ(intro->sequences()[0]->target, "owlIntro");
    EXPECT_EQ(intro->sequences()[0]->sequenceStart, "in");
    EXPECT_EQ(intro->sequences()[0]->sequenceEnd, "48");
    ASSERT_EQ(intro->sounds().sounds().size(), 2u);
    EXPECT_EQ(intro->sounds().sounds()[0]->id, "p1_NAR_intro");

    const auto narration = page.getNarrationModel();
    ASSERT_NE(narration, nullptr);
    EXPECT_EQ(narration->textboxForceUp(), "true");
    EXPECT_EQ(narration->numWords(), 5);
    // There is one start time per word, in rising order, so this list has to be as long as
    // numWords says.
    EXPECT_EQ(narration->wordsTimes(), (std::vector<std::int32_t>{0, 400, 800, 1200, 1600}));
    // The dash stands between "owl" and "hoots" without spaces, yet they count as two words, which
    // makes five: the, owl, hoots, at, night. The sentence keeps a trailing space, and it is
    // turned into UTF-8 for the comparison with the literal.
    EXPECT_EQ(runtime::Utf16Map::toUtf8(narration->sentenceNoAltText()), "The owl\u2014hoots at night. ");

    // The entry without a target is no prompt.
    EXPECT_EQ(page.interactivePrompts().getNumOfPrompts(), 2);
    EXPECT_EQ(page.interactivePrompts().cords()[1], (runtime::Point{300, 50}));

    ASSERT_NE(page.interactionModel(), nullptr);
    EXPECT_EQ(page.interactionModel()->sections().size(), 3u);
    EXPECT_TRUE(page.interactionModel()->isElementInteractive("star"));
    // Parts this page does not have are null pointers, not empty models, so code that walks a page
    // has to test them first.
    EXPECT_EQ(page.componentsModel(), nullptr);
    EXPECT_EQ(page.buttons(), nullptr);
}

TEST_F(StoryModelTest, FixturePageTwoTextboxesComponentsAndButtons) {
    auto& model = initWith(loadFixture("three-pages.json"));
    const auto& page = *model.sections()[1];

    EXPECT_EQ(page.id(), "2");
    EXPECT_EQ(page.pageForward(), "3");
    EXPECT_EQ(page.closeButton(), "show");
    EXPECT_TRUE(page.hasSetVar());
    ASSERT_NE(page.getDefaultVarModel(), nullptr);
    EXPECT_EQ(page.getDefaultVarModel()->name(), "color");
    EXPECT_EQ(page.getDefaultVarModel()->value(), "red");

    EXPECT_EQ(page.pageSoundAssets(), (Names{"brush.mp3", "cheer.mp3", "creak.mp3", "p2_NAR_rap.mp3", "slam.mp3"}));
    EXPECT_EQ(page.pageWordAssets(),
              (Names{"falls.mp3", "moon2.mp3", "night.mp3", "owl.mp3", "red.mp3", "tap.mp3", "the.mp3"}));

    ASSERT_EQ(page.textboxModels().size(), 3u);
    EXPECT_EQ(page.textboxModels()[0]->name, "readandplay");
    EXPECT_EQ(page.textboxModels()[1]->name, "intro");
    EXPECT_EQ(page.textboxModels()[2]->name, "var_color_red");
    ASSERT_NE(page.textboxModels()[0]->narrationSequence, nullptr);
    EXPECT_TRUE(page.textboxModels()[0]->narrationSequence->isNarration());
    // Named text boxes do not take the page's raise-the-box setting.
    EXPECT_EQ(page.textboxModels()[0]->narrationModel->textboxForceUp(), "");

    // The page variable color=red picks its text box over the reading mode.
    PveConfig::getInstance().setStoryMode(StoryMode::READ_AND_PLAY);
    EXPECT_EQ(page.getStoryMode(), "var_color_red");
    // Without an argument the page uses the name getStoryMode has just given. Both sides are
    // pointers, so equality means the page hands out the very model stored in the third text box.
    EXPECT_EQ(page.getNarrationModel(), page.textboxModels()[2]->narrationModel);
    // A name passed in is matched without regard to case, "ReadAndPlay" finding the box stored as
    // "readandplay", and it takes precedence over the page variable.
    EXPECT_EQ(page.getNarrationModel("ReadAndPlay"), page.textboxModels()[0]->narrationModel);
    EXPECT_EQ(page.getNarrationSequence("readandplay"), page.textboxModels()[0]->narrationSequence);

    ASSERT_NE(page.componentsModel(), nullptr);
    const auto& groups = page.componentsModel()->componentList();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->target, "puzzle");
    ASSERT_EQ(groups[0]->components().size(), 2u);
    EXPECT_EQ(groups[0]->components()[0]->name, "PuzzleCanvas");
    ASSERT_NE(groups[0]->components()[0]->parameters, nullptr);
    EXPECT_EQ((*groups[0]->components()[0]->parameters)["tolerance"], 12);
    EXPECT_EQ(groups[0]->components()[1]->name, "Tab");
    // The parameters pointer can be null, as for this component, so it has to be tested before it
    // is indexed the way the first component's is.
    EXPECT_EQ(groups[0]->components()[1]->parameters, nullptr);

    ASSERT_NE(page.buttons(), nullptr);
    EXPECT_TRUE(page.buttons()->isElementInteractive("next"));
    EXPECT_FALSE(page.buttons()->isElementInteractive("bad"));
    const auto* up = page.buttons()->getActionForButtonByType("next", ActionVO::MOUSE_UP);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->methodName, "gotoNextPage");
    EXPECT_DOUBLE_EQ(up->delay, 0.5);
    const auto* down = page.buttons()->getActionForButtonByType("next", ActionVO::MOUSE_DOWN);
    ASSERT_NE(down, nullptr);
    // The braces build the JSON array ["a", 2]. nlohmann::json makes an object from a braced list
    // only if its elements are all pairs that start with a string.
    EXPECT_EQ(down->argumentsArr, (Json{"a", 2}));
}

TEST_F(StoryModelTest, FixturePageThreeEndSentenceAndEmptyBackgroundSound) {
    auto& model = initWith(loadFixture("three-pages.json"));
    const auto& page = *model.sections()[2];
    // The last page points forward to the same "end" id that getPageIdFromIndex gives for the
    // index after the last page.
    EXPECT_EQ(page.pageForward(), "end");
    EXPECT_EQ(page.backgroundSound(), nullptr);
    EXPECT_TRUE(page.pageSoundAssets().empty());
    EXPECT_EQ(page.pageWordAssets(), (Names{"end.mp3", "the.mp3"}));
    // The flag is kept per page: page 1 of this fixture still answers true. For the story as a
    // whole one page that is off is enough, so StoryModel::promptAudioActive answers false.
    EXPECT_FALSE(page.promptAudioActive());
    EXPECT_EQ(page.narrationSequence(), nullptr);
    EXPECT_TRUE(page.textboxModels().empty());
    EXPECT_TRUE(page.isGraphicsListEmpty());
}

TEST_F(StoryModelTest, WrappedAndUnwrappedDescriptionsGiveTheSameDocument) {
    const Json wrapped = loadFixture("three-pages.json");
    // The first reading's document goes with its guard.
    const auto [name, sounds] = [&] {
        // The lambda bounds the guard's lifetime. The name and the sound list leave it as copies
        // inside the pair, because the model they were read from is gone once the guard ends.
        testsupport::AttachedSince firstReading;
        auto& first = initWith(wrapped);
        return std::pair(first.storyName(), first.sections()[1]->pageSoundAssets());
    }();
    // Here the inner object is passed without its "response" wrapper. The const operator[] does
    // not add a missing key, so the fixture must contain "response".
    auto& second = initWith(wrapped["response"]);
    EXPECT_EQ(second.storyName(), name);
    EXPECT_EQ(second.sections().size(), 3u);
    EXPECT_EQ(second.sections()[1]->pageSoundAssets(), sounds);
}

TEST_F(StoryModelTest, FailedRepliesRecordTheFailureAndBuildNoPages) {
    PveConfig::getInstance().setSlug("owl-night-slug");
    auto& model = initWith(loadFixture("service-error.json"));
    EXPECT_TRUE(model.serviceFailure());
    ASSERT_TRUE(model.serviceFailureInfo().has_value());
    const Json info = model.serviceFailureInfo()->toObject();
    // Equality of ordered_json objects depends on the order of their keys, so this also pins the
    // order in which toObject writes them. The expected slug is the one set in PveConfig at the
    // start.
    EXPECT_EQ(info, (Json{{"error", "Story not available in your country"}, {"errorCode", 403}, {"country", "FR"},
                          {"slug", "owl-night-slug"}}));
    EXPECT_TRUE(model.sections().empty());
    EXPECT_TRUE(logged("SERVICE ERROR: Story not available in your country"));
}

TEST_F(StoryModelTest, StatusTable) {
    // A status passes when it is exactly "ok", missing or empty; "OK" fails because case counts.
    // Four rows hold no description object at all, namely null, an empty string, an array and a
    // "response" that is text, and these report NO DATA.
    struct Case {
        Json description;
        bool failure;
        // Null means that the row makes no claim about the log.
        const char* logLine;
    };
    const std::vector<Case> cases{
        {{{"status", "ok"}, {"name", "a"}}, false, nullptr},
        {{{"name", "a"}}, false, nullptr},
        {{{"status", ""}, {"name", "a"}}, false, nullptr},  // not given
        {{{"status", "OK"}, {"name", "a"}}, true, "SERVICE ERROR: "},
        {{{"status", "fail"}, {"name", "a"}}, true, "SERVICE ERROR: "},
        {Json(), true, "SERVICE ERROR: NO DATA"},
        {Json(""), true, "SERVICE ERROR: NO DATA"},
        {Json::array({1, 2}), true, "SERVICE ERROR: NO DATA"},
        {{{"response", "text"}}, true, "SERVICE ERROR: NO DATA"},
        // A story without any name has no folder to live in.
        {{{"status", "ok"}}, true, "neither name nor slug"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.dump());
        testsupport::AttachedSince oneCase;
        // The captured lines outlive a case, so without this a line logged by an earlier row could
        // satisfy the check of a later one.
        storytest::capturedLines().clear();
        auto& model = initWith(c.description);
        EXPECT_EQ(model.serviceFailure(), c.failure);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }
        if (c.failure) {
            EXPECT_TRUE(model.sections().empty());
        }
    }
}

TEST_F(StoryModelTest, TopLevelValueTable) {
    struct Case {
        // The name wins over the slug, which is used only when there is no name: "n" with slug "s"
        // gives "n", and slug "s" alone gives "s". A number is taken as its text, so 42 becomes
        // "42".
        Json description;
        // Without an assetsDir the folder is built from the name, "n" giving "assets/n/". For the
        // alignment, "CENTER" is normalised to "center", but "Centered" is another word and passes
        // through unchanged.
        std::string name, assetsDir, textAlignment;
        // Missing, 0, "0" and "seven" all read as 1, so a filled document has no version 0 here.
        // Numeric text is accepted, "7" giving 7, and a fraction is cut off, 7.9 giving 7.
        std::int32_t version;
    };
    const std::vector<Case> cases{
        {{{"slug", "s"}}, "s", "assets/s/", "", 1},
        {{{"name", "n"}, {"slug", "s"}, {"version", 0}}, "n", "assets/n/", "", 1},
        {{{"name", "n"}, {"version", "0"}}, "n", "assets/n/", "", 1},
        {{{"name", "n"}, {"version", "seven"}}, "n", "assets/n/", "", 1},
        {{{"name", "n"}, {"version", "7"}}, "n", "assets/n/", "", 7},
        {{{"name", "n"}, {"version", 7.9}}, "n", "assets/n/", "", 7},
        {{{"name", "n"}, {"assetsDir", "http://h/d"}}, "n", "http://h/d/", "", 1},
        // One "/" between the location and a file name, however it was written.
        {{{"name", "n"}, {"assetsDir", "http://h/d//"}}, "n", "http://h/d/", "", 1},
        {{{"name", 42}}, "42", "assets/42/", "", 1},
        {{{"name", "n"}, {"textAlignment", "Centered"}}, "n", "assets/n/", "Centered", 1},
        {{{"name", "n"}, {"textAlignment", "CENTER"}}, "n", "assets/n/", "center", 1},
        {{{"name", "n"}, {"textAlignment", "left"}}, "n", "assets/n/", "left", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.dump());
        testsupport::AttachedSince oneCase;
        auto& model = initWith(c.description);
        EXPECT_EQ(model.storyName(), c.name);
        EXPECT_EQ(model.assetsDir(), c.assetsDir);
        EXPECT_EQ(model.textAlignment(), c.textAlignment);
        EXPECT_EQ(model.version(), c.version);
        EXPECT_EQ(model.pveVersion(), "0.00.00");
    }
}

TEST_F(StoryModelTest, EditionIxoReadsFilesFromThePackageFolder) {
    PveConfig::getInstance().setPartnerId(PartnerId::IXO);
    auto& model = initWith({{"name", "n"}, {"assetsDir", "http://h/d"}});
    EXPECT_EQ(model.assetsDir(), "app:/ixo-pivvora/assets/n/");
}

TEST_F(StoryModelTest, PromptAudioTable) {
    struct Case {
        Json description;
        // Prompt audio is on unless a text value turns it off; "OFF", "false" and "No" all do, in
        // whatever case they are written here. A JSON false is not text and leaves it on. In the
        // last row the top level says nothing, and a prompt on the second page switches the whole
        // story off.
        bool on;
    };
    const Json offPrompt = {{"id", "1"}, {"prompts", Json::array({{{"target", "t"}, {"promptAudio", "No"}}})}};
    const std::vector<Case> cases{
        {{{"name", "n"}}, true},
        {{{"name", "n"}, {"promptAudio", "OFF"}}, false},
        {{{"name", "n"}, {"promptAudio", "false"}}, false},
        {{{"name", "n"}, {"promptAudio", "yes"}}, true},
        {{{"name", "n"}, {"promptAudio", false}}, true},  // not given
        {{{"name", "n"}, {"book", Json::array({Json{{"id", "1"}}, offPrompt})}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.dump());
        testsupport::AttachedSince oneCase;
        EXPECT_EQ(initWith(c.description).promptAudioActive(), c.on);
    }
}

TEST_F(StoryModelTest, PageVariablesKeepTheOrderOfFirstSetting) {
    auto& model = StoryModel::getInstance();
    EXPECT_EQ(model.getPageVarAudioName(), "");
    // With no variables the text box name is the bare prefix, not an empty string, so testing it
    // for emptiness does not tell whether a variable is set.
    EXPECT_EQ(model.getPageVarTextboxName(), "VAR_");
    model.addPageVar("color", "red");
    model.addPageVar("size", "big");
    // Setting a name again replaces its value and keeps its place, giving "color_blue_size_big"
    // and not "size_big_color_blue".
    model.addPageVar("color", "blue");
    EXPECT_EQ(model.getPageVarAudioName(), "color_blue_size_big");
    EXPECT_EQ(model.getPageVarTextboxName(), "VAR_color_blue_size_big");
    // The file list has one prefixed entry per variable, whereas the text box name joins them all
    // behind a single prefix.
    EXPECT_EQ(model.getListOfPageVarFileNames(), (Names{"VAR_color_blue", "VAR_size_big"}));
    // Every fill starts without variables.
    model.init(Json{{"name", "n"}});
    EXPECT_EQ(model.getPageVarAudioName(), "");
}

TEST_F(StoryModelTest, DownloadedFilesAreListedOnce) {
    auto& model = StoryModel::getInstance();
    EXPECT_TRUE(model.isAssetNotInLoadedList("a.mp3"));
    // The return value says whether the name was new, so the second call with the same name gives
    // false and the list stays as it was.
    EXPECT_TRUE(model.addAssetToLoadedList("a.mp3"));
    EXPECT_FALSE(model.addAssetToLoadedList("a.mp3"));
    EXPECT_FALSE(model.isAssetNotInLoadedList("a.mp3"));
    EXPECT_TRUE(model.isAssetNotInLoadedList("A.mp3"));
    model.init(Json{{"name", "n"}});
    // A fill empties the list of loaded files as well, so "a.mp3" counts as not loaded again.
    EXPECT_TRUE(model.isAssetNotInLoadedList("a.mp3"));
}

TEST_F(StoryModelTest, FileSizesTable) {
    // This page needs two files: p.swf from "assets", and bg.mp3 made from the background sound's
    // id.
    const Json page = {{"id", "1"}, {"assets", "p.swf"}, {"backgroundSound", {{"id", "bg"}}}};
    struct Case {
        Json files;
        // A size may be numeric text, so 10 and "5" give 15. If the entry for bg.mp3 is missing, 0
        // or -4, the page gives 0 and not 10 or 6. Entries under "misc" do not count for a page,
        // although their names match.
        double size;
    };
    const std::vector<Case> cases{
        {Json{{"book", {{{"file_name", "p.swf"}, {"file_size", 10}}, {{"file_name", "bg.mp3"}, {"file_size", "5"}}}}}, 15},
        {Json{{"book", {{{"file_name", "p.swf"}, {"file_size", 10}}}}}, 0},
        {Json{{"book", {{{"file_name", "p.swf"}, {"file_size", 10}}, {{"file_name", "bg.mp3"}, {"file_size", 0}}}}}, 0},
        {Json{{"book", {{{"file_name", "p.swf"}, {"file_size", 10}}, {{"file_name", "bg.mp3"}, {"file_size", -4}}}}}, 0},
        {Json{{"misc", {{{"file_name", "p.swf"}, {"file_size", 10}}, {{"file_name", "bg.mp3"}, {"file_size", 5}}}}}, 0},
        {Json(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.dump());
        testsupport::AttachedSince oneCase;
        storytest::capturedLines().clear();
        Json description = {{"name", "n"}, {"book", Json::array({page})}};
        // The null row leaves the key out of the description instead of storing a null, so it
        // covers a description without any file list.
        if (!c.files.is_null()) description["files"] = c.files;
        auto& model = initWith(description);
        EXPECT_EQ(model.getSizeOfPage(0), c.size);
        if (c.files.is_null()) {
            EXPECT_TRUE(logged("files list DOES NOT exist"));
        }
    }
    // An index without a page gives 0 as well, not a read outside the page list.
    EXPECT_EQ(StoryModel::getInstance().getSizeOfPage(5), 0);
}

TEST_F(StoryModelTest, IsVideoUrlIsCaseSensitive) {
    EXPECT_TRUE(StoryModel::isVideoURL("http://h/a.mp4"));
    // The extension need not stand at the end, so an address with a query after ".flv" still
    // counts as a video.
    EXPECT_TRUE(StoryModel::isVideoURL("a.flv?x=1"));
    EXPECT_FALSE(StoryModel::isVideoURL("http://h/a.MP4"));
    EXPECT_FALSE(StoryModel::isVideoURL("a.swf"));
}

TEST_F(StoryModelTest, StoredVideoLocationIsAFileInTheStoryFolder) {
    std::vector<std::pair<std::string, std::string>> asked;
    // The resolver is static and is set ahead of the fill, which asks it where a video is stored.
    // It gets the story folder and the video's location, and keeps a record of both.
    StoryModel::setAssetLocationResolver([&](const std::string& folder, const std::string& path) {
        asked.emplace_back(folder, path);
        const auto slash = path.rfind('/');
        return "file:///cache/stories/" + folder + (slash == std::string::npos ? path : path.substr(slash));
    });
    auto& model = initWith(loadFixture("video-story.json"));
    EXPECT_EQ(model.storyName(), "sea-song");
    EXPECT_EQ(model.assets(), "https://cdn.example.test/videos/sea-song.mp4");
    // The first page names a video too, and its location wins.
    EXPECT_EQ(model.storedVideoLocation(), "file:///cache/stories/sea-song/sea-song.mp4");
    // The resolver's result depends on just the last part of the path, so the stored location
    // alone does not show which video was asked for. The recorded arguments do: the second call
    // carries the page's own location.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], (std::pair<std::string, std::string>{"sea-song", "sea-song/sea-song.mp4"}));
}

TEST_F(StoryModelTest, DestroyGivesAFreshEmptyDocument) {
    // The handle does not keep the document alive. That it has expired after destroy() shows that
    // the instance was really freed, and not merely emptied.
    auto handle = StoryModel::getHandle();
    StoryModel::getInstance().init(loadFixture("three-pages.json"));
    StoryModel::getInstance().destroy();
    EXPECT_TRUE(handle.expired());
    // References taken before destroy() point to a freed object, so the instance has to be fetched
    // again, which creates a new one.
    auto& fresh = StoryModel::getInstance();
    EXPECT_TRUE(fresh.sections().empty());
    EXPECT_EQ(fresh.storyName(), "");
    // A document that was never filled has version 0 and prompt audio off. A fill without those
    // values gives 1 and on, so these are not the defaults of a filled story.
    EXPECT_EQ(fresh.version(), 0);
    EXPECT_FALSE(fresh.serviceFailure());
    EXPECT_FALSE(fresh.promptAudioActive());
}

TEST_F(StoryModelTest, BadPagesAndListsAreSkippedNotThrown) {
    const Json description = {
        {"name", "n"},
        {"book", Json::array({"not a page", Json{{"id", 5}, {"textbox", "x"}, {"graphics", 3}, {"interactiveSequences", "x"}},
                              Json{{"id", "6"}, {"interactiveComponents", {{"target", "t"}, {"components", 1}}}}})},
        {"audio", "x"}};
    auto& model = initWith(description);
    // Of the three entries the one that is plain text is dropped. The other two are kept, although
    // several of their fields have the wrong type.
    ASSERT_EQ(model.sections().size(), 2u);
    const auto& first = *model.sections()[0];
    // The index counts the pages that were kept, not the position in the description, where this
    // page is the second entry.
    EXPECT_EQ(first.pageIndex(), 0);
    EXPECT_EQ(first.id(), "5");
    EXPECT_TRUE(first.pageSwfAssets().empty());
    EXPECT_TRUE(first.textboxModels().empty());
    EXPECT_TRUE(first.graphics().empty());
    // Data of the wrong type still yields a model, one without interactive elements, whereas page
    // 2's missing components text is not what decides this: the model is asked directly and
    // answers false.
    ASSERT_NE(first.interactionModel(), nullptr);
    EXPECT_FALSE(first.interactionModel()->isElementInteractive("x"));
    EXPECT_TRUE(logged("Will not initialize InteractionModel because data is not an array."));
    EXPECT_TRUE(model.sections()[1]->componentsModel()->componentList().empty());
    EXPECT_TRUE(model.audio().empty());
}

}  // namespace
