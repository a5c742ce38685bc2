/*
 * Builds PageModel from page JSON and checks what it derives: the sorted lists of sound and word
 * files, the navigation settings, and the narration and text box chosen for a reading mode. The
 * lists come from walking the page's parts, such as the intro, trigger sets, text boxes and
 * component events, and dropping duplicates. The narration choice also depends on two shared
 * objects, PveConfig for the mode and StoryModel for page variables, so those tests set them
 * before asking the page.
 */
#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"
#include "story/model/PageModel.h"
#include "story/model/enumerators/StoryMode.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

namespace {

class PageModelTest : public storytest::StoryTest {};

Json cue(const std::string& id) { return Json{{"id", id}}; }
// The eight times exceed the word count of each sentence used below, so no test here runs short of
// times.
Json narration(const std::string& sentence) { return Json{{"sentence", sentence}, {"times", "0,1,2,3,4,5,6,7"}}; }

// Ids become file names by adding ".mp3", without the story name in front. A cue with an empty or
// missing id adds no file.
TEST_F(PageModelTest, SoundListTable) {
    struct Case {
        const char* title;
        Json page;
        Names sounds;
    };
    // The order is by character code: "1" is 49, "B" is 66 and "a" is 97, so capitals come before
    // small letters. In the component row, "never" is left out because its value has neither
    // sequences nor sets, and "unkeyed" because its parameter is called custom, although it does
    // have sequences. A value that is plain text is passed over.
    const std::vector<Case> cases{
        {"intro and a trigger block share wave once",
         {{"intro", {{"sounds", {cue("wave")}}}},
          {"interactiveSequences", {{{"trigger", "t"}, {"sets", {{{"sounds", {cue("wave"), cue("drip")}}}}}}}}},
         {"drip.mp3", "wave.mp3"}},
        {"sorted by character codes", {{"intro", {{"sounds", {cue("a"), cue("B"), cue("1")}}}}}, {"1.mp3", "B.mp3", "a.mp3"}},
        {"text-box narration blocks add their cues",
         {{"textbox", {{{"name", "x"}, {"narrationSequence", {{"sounds", {cue("tb"), cue("")}}}}}}}},
         {"tb.mp3"}},
        {"sounds of component event values",
         {{"interactiveComponents",
           {{{"target", "c"},
             {"components",
              {{{"name", "Draggable"},
                {"parameters",
                 {{"onSuccess", {{"sequences", {{{"target", "c"}}}}, {"sounds", {cue("yay"), Json{{"start", 3}}}}}},
                  {"onFailure", {{"sounds", {cue("never")}}}},
                  {"onOpen", {{"sets", {{{"sounds", {cue("s1")}}}, {{"sounds", {cue("s2"), cue("s1")}}}}}}},
                  {"onClose", "not an object"},
                  {"custom", {{"sequences", {{{"target", "c"}}}}, {"sounds", {cue("unkeyed")}}}}}}}}}}}}},
         {"s1.mp3", "s2.mp3", "yay.mp3"}},
        {"a value with both sequences and sets reads only the sequences' sounds",
         {{"interactiveComponents",
           {{{"target", "c"},
             {"components",
              {{{"name", "Tab"},
                {"parameters", {{"onOpen", {{"sequences", {{{"target", "c"}}}}, {"sounds", {cue("seq")}},
                                            {"sets", {{{"sounds", {cue("set")}}}}}}}}}}}}}}}},
         {"seq.mp3"}},
        {"background sound", {{"backgroundSound", {{"id", "bg"}, {"start", 1}}}}, {"bg.mp3"}},
        {"an empty background id adds nothing", {{"backgroundSound", {{"id", ""}}}}, {}},
        {"page-variable ids stay as they are", {{"intro", {{"sounds", {cue("VAR_color")}}}}}, {"VAR_color.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        PageModel page(c.page, "story", 0);
        EXPECT_EQ(page.pageSoundAssets(), c.sounds);
    }
}

// Words are lower-cased and stripped of punctuation before duplicates are dropped, so "owl" and
// "Owl" in different boxes share one file. The narrations of all the boxes are read, whatever the
// reading mode.
TEST_F(PageModelTest, WordListTable) {
    struct Case {
        const char* title;
        Json page;
        Names words;
    };
    const std::vector<Case> cases{
        {"an em dash between two words gives a file for each",
         {{"narration", narration("dog\u2014cat dog")}},
         {"cat.mp3", "dog.mp3"}},
        {"text boxes sharing a word add it once",
         {{"narration", narration("Big owl")},
          {"textbox", {{{"name", "a"}, {"narration", narration("owl flies")}}, {{"name", "b"}, {"narration", narration("Owl")}}}}},
         {"big.mp3", "flies.mp3", "owl.mp3"}},
        {"one-letter words keep their files; doubled dashes lose none",
         {{"narration", narration("I a go\u2014\u2014ok.")}},
         {"a.mp3", "go.mp3", "i.mp3", "ok.mp3"}},
        {"a leading dash loses no file", {{"narration", narration("\u2014Hello there")}}, {"hello.mp3", "there.mp3"}},
        {"alternate text names the file", {{"narration", narration("read^2. it")}}, {"it.mp3", "read2.mp3"}},
        {"a text box without a narration adds nothing", {{"textbox", {{{"name", "a"}}}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        PageModel page(c.page, "story", 0);
        EXPECT_EQ(page.pageWordAssets(), c.words);
    }
}

TEST_F(PageModelTest, NavigationWordsTable) {
    struct Case {
        const char* key;
        Json value;
        std::string expected;
    };
    // Values are kept as lower-cased text and not checked against a list of known words, so "yes"
    // comes back as "yes" and the number 5 as "5".
    const std::vector<Case> cases{
        {"pageForward", "HIDE", "hide"}, {"pageForward", 5, "5"},    {"pageForward", "end", "end"},
        {"pageBack", "Hide", "hide"},    {"pageBack", "", ""},       {"closeButton", "SHOW", "show"},
        {"closeButton", "4", "4"},       {"textboxForceUp", "True", "true"}, {"textboxForceUp", "yes", "yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.dump());
        PageModel page(Json{{c.key, c.value}}, "s", 0);
        // The last branch takes any key not named before it, so a row with a new key needs its own
        // branch here.
        const std::string& got = std::string(c.key) == "pageForward" ? page.pageForward()
                                 : std::string(c.key) == "pageBack"  ? page.pageBack()
                                 : std::string(c.key) == "closeButton" ? page.closeButton()
                                                                       : page.textboxForceUp();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PageModelTest, TheReadingModePicksTheTextBox) {
    const Json data = {{"id", 1},
                       {"textbox",
                        {{{"name", "ReadAndPlay"}, {"narration", narration("rap")}, {"narrationSequence", Json::object()}},
                         {"name", "Intro"}, // not an object: skipped
                         {{"name", "Other"}, {"narration", narration("other")}},
                         {{"name", "readandplay"}, {"narration", narration("rap two")}}}}};
    PageModel page(data, "s", 0);
    ASSERT_EQ(page.textboxModels().size(), 3u);
    // Called without a name, this asks for the narration of the current mode; with a name, it asks
    // for that box.
    const auto sentence = [&](const std::string& name = {}) {
        auto n = page.getNarrationModel(name);
        return n ? n->sentenceFromJson() : std::string("none");
    };
    struct Case {
        const char* mode;
        std::string sentence;
    };
    // The last box of a name wins; no box for the mode and not "intro" gives none.
    for (const Case& c : {Case{StoryMode::READ_AND_PLAY, "rap two"}, Case{StoryMode::READ_TO_ME, "none"},
                          Case{StoryMode::PLAY_ALONG, "rap two"}}) {
        SCOPED_TRACE(c.mode);
        // The same page gives a different answer after each change, so the mode is looked up at
        // the time of the call and not stored when the page is built.
        PveConfig::getInstance().setStoryMode(c.mode);
        EXPECT_EQ(sentence(), c.sentence);
    }
    // "intro" without an intro box falls back to the last box.
    PveConfig::getInstance().setStoryMode("");
    // An empty mode reads as "intro". The entry that looks like an intro box is not an object and
    // was skipped, which is why the next check meets the fallback.
    EXPECT_EQ(page.getStoryMode(), "intro");
    EXPECT_EQ(sentence(), "rap two");
    // Box names match without regard to case: the data has "Other".
    EXPECT_EQ(sentence("OTHER"), "other");
    // The first box of this name does have a block, but it is not consulted once a later box has
    // the same name.
    EXPECT_EQ(page.getNarrationSequence("readandplay"), nullptr);  // the last box of the name has none
    EXPECT_EQ(page.getNarrationSequence(), nullptr);
}

TEST_F(PageModelTest, APageNarrationWinsUnlessABoxIsNamed) {
    PveConfig::getInstance().setStoryMode(StoryMode::READ_TO_ME);
    // A box named for the current mode is present on purpose: "own" can then be returned only if
    // the page's narration is preferred to it.
    const Json data = {{"narration", narration("own")},
                       {"intro", {{"sequences", {{{"target", "x"}}}}}},
                       {"textbox", {{{"name", "readtome"}, {"narration", narration("box")}}}}};
    PageModel page(data, "s", 0);
    EXPECT_EQ(page.getNarrationModel()->sentenceFromJson(), "own");
    EXPECT_EQ(page.getNarrationModel("readtome")->sentenceFromJson(), "box");
    // An unknown name falls back to the page's own narration instead of giving null.
    EXPECT_EQ(page.getNarrationModel("missing")->sentenceFromJson(), "own");
    EXPECT_EQ(page.getNarrationSequence(), page.narrationSequence());
    EXPECT_EQ(page.getNarrationSequence("readtome"), page.narrationSequence());  // the box has no block
}

TEST_F(PageModelTest, PageVariablesNameTheirTextBox) {
    const Json data = {{"textbox", {{{"name", "VAR_color_red"}, {"narration", narration("red")}},
                                    {{"name", "ReadItMyself"}, {"narration", narration("mine")}}}}};
    PageModel page(data, "s", 0);
    PveConfig::getInstance().setStoryMode(StoryMode::READ_IT_MYSELF);
    EXPECT_EQ(page.getStoryMode(), "readitmyself");
    // The variable is added after the page is built and still takes effect, and it outranks the
    // configured mode. The box name is put together as var_, the variable's name, an underscore
    // and its value, in lower case.
    StoryModel::getInstance().addPageVar("color", "red");
    EXPECT_EQ(page.getStoryMode(), "var_color_red");
    EXPECT_EQ(page.getNarrationModel()->sentenceFromJson(), "red");
}

TEST_F(PageModelTest, DefaultVariableIsTheFirstOfTheLastSetThatHasOne) {
    const auto withVar = [](const std::string& value) {
        return Json{{"setvar", {{{"name", "v"}, {"value", value}}}}};
    };
    // Set a offers "first". Set b replaces it with "second", its first block that has a variable,
    // and "third" is not considered. Set c has none and so leaves "second" standing.
    const Json data = {{"interactiveSequences",
                        {{{"trigger", "a"}, {"sets", {withVar("first")}}},
                         {{"trigger", "b"}, {"sets", {Json::object(), withVar("second"), withVar("third")}}},
                         {{"trigger", "c"}, {"sets", {Json::object()}}}}}};
    PageModel page(data, "s", 0);
    EXPECT_TRUE(page.hasSetVar());
    ASSERT_NE(page.getDefaultVarModel(), nullptr);
    EXPECT_EQ(page.getDefaultVarModel()->value(), "second");
}

TEST_F(PageModelTest, LibraryAndClipLists) {
    PageModel page(Json{{"assets", "p.swf"}, {"graphics", {"a", "b#noRender", 3}}, {"graphicsDirectives", {"a#x"}}}, "story", 4);
    EXPECT_EQ(page.pageIndex(), 4);
    // The story name from the constructor is put in front of the library here, while pageSwfAssets
    // gives the bare file name.
    EXPECT_EQ(page.assetsLocation(), "story/p.swf");
    EXPECT_EQ(page.pageSwfAssets(), Names{"p.swf"});
    // The "#noRender" suffix stays part of the entry, and the number 3 becomes text.
    EXPECT_EQ(page.graphics(), (Names{"a", "b#noRender", "3"}));
    EXPECT_EQ(page.graphicsDirectiveAt(0), "a#x");
    // An index past the end gives an empty string, so callers need no bounds check of their own.
    EXPECT_EQ(page.graphicsDirectiveAt(1), "");
    // After destroy the lists are empty and the narration block is null, so nothing read from the
    // page before this should be expected from it again.
    page.destroy();
    EXPECT_TRUE(page.graphics().empty());
    EXPECT_EQ(page.narrationSequence(), nullptr);
}

TEST_F(PageModelTest, ComponentParametersAreSharedNotCopied) {
    const Json data = {{"interactiveComponents",
                        {{{"target", "c"}, {"components", {{{"name", "Draggable"}, {"parameters", {{"onSuccess", {{"sequences", {{{"sequenceStart", "lbl"}}}}}}}}}}}}}}};
    PageModel page(data, "s", 0);
    const auto& component = page.componentsModel()->componentList()[0]->components()[0];
    // This copies the pointer, not the JSON, and does so before the rewrite. With a separate copy
    // the last check would still find "lbl".
    auto reader = component->parameters;
    // A later rewrite through the model is what every holder of the parameters sees.
    (*component->parameters)["onSuccess"]["sequences"][0]["sequenceStart"] = "12";
    EXPECT_EQ((*reader)["onSuccess"]["sequences"][0]["sequenceStart"], "12");
}

}  // namespace
