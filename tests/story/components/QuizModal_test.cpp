/*
 * Checks the life of a quiz panel on a page: a press raises it above the other clips, its opening
 * plays, answers run one at a time, and closing puts the panel back in its old place. The fixture
 * builds the page from JSON, presses clips and runs frames until the component reports the state
 * wanted. Three views of the result are compared: the order of the page's children, the recorded
 * text box events and the component's own state. Every page must be built through quiz() before
 * the helpers that look up the panel are used.
 */
#include <gtest/gtest.h>

#include "story/components/ComponentPage.h"
#include "story/components/QuizModalComponent.h"
#include "story/events/StoryEvent.h"
#include "story/model/enumerators/StoryMode.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

class Quiz : public storytest::ComponentPage {
protected:
    void SetUp() override {
        ComponentPage::SetUp();
        auto& bus = CentralEventDispatcher::getInstance();
        for (const char* type : {StoryEvent::TEXTBOX_HIDE, StoryEvent::TEXTBOX_SHOW})
            bus.addEventListener(type, runtime::Listener::lambda([this, type](runtime::Event&) { textbox.push_back(type); }));
    }
    static Json seq(const std::string& target, const std::string& start, const std::string& end) {
        return {{"target", target}, {"sequenceStart", start}, {"sequenceEnd", end}};
    }
    // Page clips "bg", the panel "quiz" (opening from "open" to "openEnd")
    // with three answers, and "front"; each answer's animation runs from its
    // frame 3 to its label "done".
    void quiz(Json extra = Json::object(), Json page = Json::object()) {
        Json parameters = {
            {"onOpen", {{"sequences", Json::array({{{"target", "quiz"}, {"sequenceStart", "open"}, {"sequenceEnd", "openEnd"},
                                                    {"hideTextbox", "true"}}})}}},
            {"onClose", block("closed")},
            {"onClickClips", {{"sequences", Json::array({seq("a1", "3", "done"), seq("a2", "3", "done"), seq("a3", "3", "done")})}}},
            {"clickableClips", Json::array({"a1", "a2", "a3", "missing"})}};
        // A given key replaces the whole default value and nothing is merged, so a test that
        // passes "onClose" must give the complete block.
        for (auto& [k, v] : extra.items()) parameters[k] = v;
        markers = {"bg", "closed"};
        auto groups = Json::array({{{"target", "quiz"}, {"components", Json::array({{{"name", "QuizModal"}, {"parameters", parameters}}})}}});
        rebuildWith(groups, page);
    }
    void rebuildWith(const Json& groups, const Json& page) {
        Json graphics = Json::array({"bg", "closed", "quiz", "front"});
        Json description = {{"graphics", graphics}, {"interactiveComponents", groups}};
        for (auto& [k, v] : page.items()) description[k] = v;
        // The earlier page goes first, because tests call this more than once on the same fixture.
        dropPage();
        const Json done = Json::array({{{"name", "done"}, {"frame", 6}}});
        build({{"bg"}, {"closed"},
               {"quiz", Json::array({{{"name", "open"}, {"frame", 2}}, {{"name", "openEnd"}, {"frame", 8}}}), 0, 12, 0, nullptr,
                {{"a1", done}, {"a2", done}, {"a3", done}}},
               {"front"}},
              description);
    }
    std::shared_ptr<runtime::MovieClip> answer(const std::string& name) {
        return std::dynamic_pointer_cast<runtime::MovieClip>(clip("quiz")->getChildByName(name));
    }
    void pressAnswer(const std::string& name) {
        runtime::MouseEvent e(runtime::MouseEvent::MOUSE_DOWN);
        answer(name)->dispatchEvent(e);
    }
    // Names run from the back of the display list to the front, so the last name is the clip drawn
    // on top.
    Lines order() {
        Lines out;
        auto& c = *view().getAssetsContainer();
        for (int i = 0; i < c.numChildren(); ++i) out.push_back(c.getChildAt(i)->name());
        return out;
    }
    // Looked up by name on each call, since a reset of the host replaces the component and a kept
    // reference would point at the old one.
    QuizModalComponent& modal() { return component<QuizModalComponent>("QuizModal"); }
    // Frames until the condition holds, at most 40.
    template <class F>
    bool until(F done) {
        // The condition is tested before each frame, so no frame runs if it already holds, and
        // once more after the loop, so a change on the 40th frame still counts.
        for (int i = 0; i < 40 && !done(); ++i) frames(1);
        return done();
    }

    Lines textbox;
    // The last child is the page's layer of prompts.
    const Lines startOrder{"bg", "closed", "quiz", "front", ""};
    const Lines raised{"bg", "closed", "front", "", "quiz"};
};

TEST_F(Quiz, OpensRaisedAnswersAndClosesByItself) {
    quiz();
    ASSERT_EQ(order(), startOrder);
    press("quiz");
    // The panel is raised and the text box hidden at the press itself, but the modal becomes
    // active only when the opening has reached its end label.
    EXPECT_EQ(order(), raised);
    EXPECT_EQ(textbox, Lines{StoryEvent::TEXTBOX_HIDE});
    EXPECT_FALSE(modal().isModalActive());
    pressAnswer("a1");  // the opening still runs: ignored
    EXPECT_FALSE(modal().isModalActive());

    ASSERT_TRUE(until([&] { return modal().isModalActive(); }));
    EXPECT_EQ(clip("quiz")->currentLabel(), "openEnd");
    // When the opening ends, each answer waits stopped on its first frame, and presses go to the
    // answer as a whole because its children take no mouse events.
    for (const char* a : {"a1", "a2", "a3"}) {
        EXPECT_EQ(answer(a)->currentFrame(), 1) << a;
        EXPECT_FALSE(answer(a)->isPlaying()) << a;
        EXPECT_FALSE(answer(a)->mouseChildren()) << a;
    }

    pressAnswer("a2");
    // An accepted press jumps straight to the start of the answer's sequence, before any frame has
    // run.
    EXPECT_EQ(answer("a2")->currentFrame(), 3);
    pressAnswer("a1");  // an answer runs: ignored
    EXPECT_EQ(answer("a1")->currentFrame(), 1);
    // Without a close button, the end of the answer's animation is what closes the panel.
    ASSERT_TRUE(until([&] { return !modal().isModalActive(); }));
    EXPECT_EQ(answer("a2")->currentLabel(), "done");
    EXPECT_NE(clip("closed")->currentFrame(), 1) << "the closing block plays";
    EXPECT_EQ(textbox, (Lines{StoryEvent::TEXTBOX_HIDE, StoryEvent::TEXTBOX_SHOW}));
    EXPECT_EQ(order(), startOrder);

    // A former answer opens the panel again, once.
    frames(6);
    pressAnswer("a3");
    EXPECT_EQ(order(), raised);
    // Two events came from the first round. Exactly one more means that this press started a
    // single opening.
    EXPECT_EQ(textbox.size(), 3u);
    EXPECT_FALSE(modal().frameWatcher().empty());
}

TEST_F(Quiz, ACloseButtonAloneClosesThePanel) {
    // With a close button given, "a1" and "a2" only play their animations and "a3" alone closes.
    // The closing block's hideTextbox is written in capitals here and must still be understood.
    quiz({{"closeButton", {{"target", "a3"}}}, {"onClose", {{"sequences", Json::array({{{"target", "closed"},
        {"sequenceStart", "3"}, {"sequenceEnd", "5"}, {"hideTextbox", "TRUE"}}})}}}});
    press("quiz");
    ASSERT_TRUE(until([&] { return modal().isModalActive(); }));
    for (const char* a : {"a1", "a2"}) {
        pressAnswer(a);
        // An answer is ignored while another runs, so the loop waits until no animation is being
        // watched before it presses the next one.
        ASSERT_TRUE(until([&] { return modal().frameWatcher().empty(); })) << a;
        EXPECT_TRUE(modal().isModalActive()) << a;
    }
    pressAnswer("a3");
    ASSERT_TRUE(until([&] { return !modal().isModalActive(); }));
    EXPECT_EQ(order(), startOrder);
    EXPECT_EQ(textbox, Lines{StoryEvent::TEXTBOX_HIDE}) << "the closing block keeps the text box hidden";
}

TEST_F(Quiz, ARefusedOpeningPutsThePanelBackAndAResetRestoresTheOrder) {
    // The mode is set before the page is built. Together with the intro it puts the page into the
    // pause that refuses the opening block.
    PveConfig::getInstance().setStoryMode(StoryMode::READ_AND_PLAY);
    quiz(Json::object(), Json{{"intro", block("bg")}});
    view().appear();  // the intro pause refuses blocks
    press("quiz");
    // A refused block must leave no trace: the panel is not left raised, nothing is watched and
    // the text box is not hidden.
    EXPECT_EQ(order(), startOrder);
    EXPECT_TRUE(modal().frameWatcher().empty());
    EXPECT_EQ(textbox, Lines{});

    PveConfig::getInstance().setStoryMode(StoryMode::READ_IT_MYSELF);
    quiz();
    press("quiz");
    ASSERT_TRUE(until([&] { return modal().isModalActive(); }));
    // The reset comes while the panel is open and raised, so the old component has to give back
    // the order before a new, inactive one takes its place.
    host().reset();
    EXPECT_EQ(order(), startOrder);
    EXPECT_FALSE(component<QuizModalComponent>("QuizModal").isModalActive());
}

TEST_F(Quiz, BrokenParametersLeaveThePanelQuiet) {
    struct Case {
        const char* name;
        Json parameters;
        bool active;
    };
    // Only a broken opening keeps the modal from becoming active. With broken answers the panel
    // still opens and stays open, since no answer animation can run and end.
    const Case cases[] = {
        {"an opening without sequences", {{"onOpen", Json::object()}}, false},
        {"answers without sequences", {{"onClickClips", Json::object()}}, true},
        {"an answer on no child clip", {{"onClickClips", {{"sequences", Json::array({seq("nope", "3", "done")})}}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        textbox.clear();
        quiz(c.parameters);
        press("quiz");
        // The opening runs from frame 2 to frame 8, so 12 frames are enough for it to finish where
        // it can start at all.
        frames(12);
        EXPECT_EQ(modal().isModalActive(), c.active);
        pressAnswer("a1");
        EXPECT_EQ(answer("a1")->currentFrame(), c.active ? 1 : answer("a1")->currentFrame());
        EXPECT_TRUE(modal().frameWatcher().empty());
        if (c.active) EXPECT_TRUE(modal().isModalActive());
    }
}

}  // namespace
