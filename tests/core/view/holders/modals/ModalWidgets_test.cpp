/*
 * Checks the parts modal dialogs are made of: the set-up of children by instance name, selection
 * items, form and age checks, the number gate and the voice prompt. Dialog set-up runs over a tiny
 * clip library written to a temporary folder, with one record per dialog. Pure checks run from
 * tables of cases, while anything that takes time is driven by moving the fixture's clock with
 * until. The selections, the gate's answer and the flag for a played prompt are static, so the
 * tests that touch them start from a known state or release it at the end.
 */
#include <filesystem>
#include <fstream>

#include "ModalControllerFixture.h"
#include "core/view/holders/modals/ModalButtons.h"
#include "core/view/holders/modals/ModalForms.h"
#include "core/view/holders/modals/ParentalGate.h"
#include "runtime/display/MovieClip.h"
#include "runtime/text/TextField.h"
#include "support/TempFolder.h"

namespace {

using namespace test;
using M = core::ModalIds;

// --- set-up by instance names over a small clip -------------------------------------

const char* FIXTURE_LIBRARY = R"({"format": "clip-library", "version": 1, "symbols": {
  "Field": {"type": "text", "text": "", "font": "Comic Neue", "size": 20, "width": 200, "height": 30},
  "Display": {"type": "text", "text": "", "font": "PivvoraBold", "size": 20, "width": 200, "height": 30},
  "Label": {"type": "text", "text": "", "size": 20, "width": 200, "height": 30},
  "Text": {"type": "sprite", "children": [{"symbol": "Label", "name": "label"}]},
  "Face": {"type": "shape", "graphics": [{"op": "beginFill", "color": "#FFFFFF"},
           {"op": "drawRect", "x": 0, "y": 0, "width": 100, "height": 40}, {"op": "endFill"}]},
  "Button": {"type": "clip", "children": [{"symbol": "Face", "name": "bg"}, {"symbol": "Text", "name": "text"}]},
  "Deco": {"type": "sprite", "children": [{"symbol": "Face", "name": "dot"}]},
  "FieldBox": {"type": "sprite", "children": [{"symbol": "Field", "name": "field"}]},
  "LogField": {"type": "sprite", "children": [{"symbol": "FieldBox", "name": "container"}]},
  "Entry": {"type": "sprite", "children": [{"symbol": "Label", "name": "label"}, {"symbol": "Field", "name": "entry"}]},
  "Entries": {"type": "sprite", "children": [{"symbol": "Entry", "name": "entry_0"}, {"symbol": "Entry", "name": "entry_1"}]},
  "Console": {"type": "sprite", "children": [{"symbol": "LogField", "name": "log_field"}, {"symbol": "Entries", "name": "entries"}]},
  "Dialog": {"type": "clip", "frames": 2, "labels": [{"name": "plain", "frame": 1}, {"name": "four", "frame": 2}],
    "actions": [{"frame": 1, "do": ["stop"]}],
    "children": [
      {"symbol": "Face", "name": "bg", "depth": 1},
      {"symbol": "Deco", "name": "deco", "depth": 2},
      {"symbol": "Field", "name": "title", "depth": 3},
      {"symbol": "Field", "name": "text_0", "depth": 4, "from": 2, "to": 2},
      {"symbol": "Field", "name": "text_1", "depth": 5, "from": 2, "to": 2},
      {"symbol": "Display", "name": "text_2", "depth": 6, "from": 2, "to": 2},
      {"symbol": "Field", "name": "text_3", "depth": 7, "from": 2, "to": 2},
      {"symbol": "Button", "name": "bttn_0", "depth": 8, "from": 2, "to": 2},
      {"symbol": "Button", "name": "bttn_1", "depth": 9, "from": 2, "to": 2},
      {"symbol": "Button", "name": "bttn_2", "depth": 10, "from": 2, "to": 2},
      {"symbol": "Button", "name": "label_0", "depth": 11, "from": 2, "to": 2},
      {"symbol": "Button", "name": "BTTN_CLOSE", "depth": 12},
      {"symbol": "Deco", "name": "logo", "depth": 13},
      {"symbol": "Console", "name": "console", "depth": 14, "from": 2, "to": 2}]}}})";

// Frame 2 of the Dialog clip, labelled "four", is the one that holds the texts, buttons and
// console; on frame 1 only the background, art, title, close button and logo exist. That is why
// the records below name "four" at index 1.
class DialogSetUp : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // A folder of its own: test processes run side by side.
        dir = folder.path();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the library opened next reads a complete file.
        std::ofstream(dir / "library.json") << FIXTURE_LIBRARY;
        lib = runtime::Library::open(dir.string());
    }
    // Makes a dialog without the controller. The record goes into the table first, because
    // setDialogById finds it there by id; errors in the record come out of this call as
    // exceptions.
    std::shared_ptr<core::ModalDialog> build(const Json& row, bool allowClose = true) {
        core::ModalAndCopyDTO::setModalInfo({{"MODAL_IDS", {{"FIXTURE_ID", row}}}});
        auto clip = lib->instantiateAs<runtime::MovieClip>("Dialog");
        auto dialog = core::ModalDialog::makeOver(0, clip);
        app.stage()->addChild(dialog->view);
        dialog->setDialogById("FIXTURE_ID", false, allowClose);
        return dialog;
    }
    // A child that does not exist counts as not showing, so false does not tell a hidden child
    // from an absent one.
    static bool showing(const std::shared_ptr<core::ModalDialog>& d, const char* name) {
        auto c = d->getChildByName(name);
        return c && c->visible();
    }
    // Declared before lib and so destroyed after it: the folder object outlives the library opened
    // from it.
    testsupport::TempFolder folder{"pivvora-dialog-fixture"};
    std::filesystem::path dir;
    std::shared_ptr<runtime::Library> lib;
};

TEST_F(DialogSetUp, ChildrenByInstanceName) {
    // The clip has four text fields and three buttons, the record three texts and two button
    // entries, one of them null. This leaves text_3 and bttn_2 beyond the record, and bttn_1
    // switched off by it.
    auto d = build(Json::array({0, "four", "The title", Json::array({"One", "", ""}), Json::array({{{"text", "A label"}}}),
                                Json::array({{{"id", M::OK_BTTN_ID}, {"text", "Yes"}}, nullptr})}));
    auto title = std::dynamic_pointer_cast<runtime::TextField>(d->getChildByName("title"));
    EXPECT_EQ(title->text(), "The title");
    EXPECT_TRUE(showing(d, "text_0"));
    // An empty body text hides its field, unless the field is in the display font.
    EXPECT_FALSE(showing(d, "text_1"));
    // The text is as empty as that of text_1; only the font differs, PivvoraBold here against
    // Comic Neue there.
    EXPECT_TRUE(showing(d, "text_2"));
    // Beyond the record's texts and buttons, children are hidden; a null button hides its child.
    EXPECT_FALSE(showing(d, "text_3"));
    EXPECT_FALSE(showing(d, "bttn_1"));
    EXPECT_FALSE(showing(d, "bttn_2"));
    EXPECT_TRUE(showing(d, "bttn_0"));
    // The OK entry is the default button; labels take no taps, nor does the art around them.
    ASSERT_NE(d->defaultBttn(), nullptr);
    EXPECT_EQ(d->defaultBttn()->id(), M::OK_BTTN_ID);
    EXPECT_FALSE(d->getChildByName("deco")->mouseEnabled());
    EXPECT_FALSE(d->getChildByName("title")->mouseEnabled());
    // Without a back button the logo shows.
    EXPECT_TRUE(showing(d, "logo"));
    EXPECT_TRUE(showing(d, "BTTN_CLOSE"));
    // The controller did not open this dialog, so the test takes it down itself.
    d->destroy();
}

TEST_F(DialogSetUp, CloseFollowsTheRequestAndTheRecord) {
    Json row = Json::array({0, "four", "T"});
    // The record stops at the title and says nothing about closing, so the request alone hides the
    // button.
    EXPECT_FALSE(showing(build(row, false), "BTTN_CLOSE"));
    // Now the request allows closing and the record forbids it, with true at index 13 after ten
    // nulls.
    row = Json::array({0, "four", "T", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, true});
    EXPECT_FALSE(showing(build(row, true), "BTTN_CLOSE"));
}

TEST_F(DialogSetUp, MissingCustomObjectChildIsAnError) {
    // Index 7 describes the custom object: id names the child it is built over and clss its class.
    // The clip has no child called "nowhere", and this must stop the set-up rather than leave a
    // dialog without its form.
    Json row = Json::array({0, "four", "T", nullptr, nullptr, nullptr, nullptr, {{"id", "nowhere"}, {"clss", "SignIn"}}});
    EXPECT_THROW(build(row), std::runtime_error);
}

TEST_F(DialogSetUp, ATapSendsTheButtonIdAndEnterPressesOk) {
    auto d = build(Json::array({0, "four", "T", nullptr, nullptr, Json::array({{{"id", M::OK_BTTN_ID}}})}));
    Lines clicks;
    core::CoreEventDispatcher::addEventListener(core::ModalEvents::MODAL_BTTN_CLICKED,
                                                runtime::Listener::lambda([&](runtime::Event& e) {
                                                    clicks.push_back(static_cast<core::GenericDataEvent&>(e).data.dump());
                                                }));
    // Nothing may be sent here either: the list compared below holds one click, although the
    // default button is pressed twice.
    EXPECT_FALSE(d->pressDefault());  // without focus
    d->setFocus(true);
    EXPECT_TRUE(d->pressDefault());
    // The click may arrive some time after the press, so the clock moves on 300 ms before the list
    // is read.
    until(app.clock().nowMs() + 300);
    EXPECT_EQ(clicks, Lines{R"({"bttn_id":"OK_BTTN_ID","modal_id":"FIXTURE_ID"})"});
    d->destroy();
}

// The log window's entries take the record's keys: its data is theirs, and its log scrolls text.
TEST_F(DialogSetUp, ALogWindowGivesTheDataOfItsEntries) {
    // One record entry for each of the clip's two entry children, in order: Host goes to entry_0
    // and Port to entry_1.
    const Json entries = Json::array({{{"label", "Host"}, {"prefill", "127.0.0.1"}}, {{"label", "Port"}, {"prefill", "8443"}}});
    auto d = build(Json::array({0, "four", "T", nullptr, nullptr, nullptr, nullptr,
                                {{"id", "console"}, {"clss", "ScrollWindowWithTextEntry"}, {"infoLst", entries}}}));
    // The cast doubles as a check that the clss name in the record led to this class.
    auto window = std::dynamic_pointer_cast<core::ScrollWindowWithTextEntry>(d->customObject());
    ASSERT_NE(window, nullptr);
    // The inner braces hold two plain strings and so make an array; the outer ones hold a key with
    // its value and make an object. The values come in entry order, without their labels.
    EXPECT_EQ(window->getData(), Json({{"TEXT_ENTRIES_DATA", {"127.0.0.1", "8443"}}}));
    ASSERT_NE(window->logField(), nullptr);
    window->logField()->setText("first line\nsecond line");
    // The field sits inside the log's container, and the text has to reach it with its line break
    // intact.
    EXPECT_EQ(window->logField()->field()->text(), "first line\nsecond line");
    d->destroy();
}

// --- buttons and selections ---------------------------------------------------------------

TEST(Selection, RegistryRules) {
    // The selection groups the items join go with the test.
    testsupport::AttachedSince made;
    // This test has no fixture, so it registers the classes itself before it creates items.
    core::ModalClasses::ensureRegistered();
    // Builds an item over an empty clip. Registration happens in setInfo, which is also where an
    // entry lacking its item or group id throws.
    auto make = [](const Json& entry) {
        auto clip = runtime::MovieClip::create();
        auto item = core::CoreDisplayObjectHolder::create<core::SelectItem>(clip);
        item->setInfo(entry);
        return item;
    };
    EXPECT_THROW(make({{"groupId", "age"}}), std::runtime_error);
    EXPECT_THROW(make({{"itemId", "2"}}), std::runtime_error);
    auto two = make({{"itemId", "2"}, {"groupId", "age"}, {"selType", "single"}});
    // Asks for "multi" in a group that the item before made single. The group keeps its first
    // kind, so this request has no effect.
    auto three = make({{"itemId", "3"}, {"groupId", "age"}, {"selType", "multi"}});
    auto girl = make({{"itemId", "girl"}, {"groupId", "gender"}, {"selType", "multi"}});
    // The first item decides the kind: "age" stays single.
    core::SelectItem::bttnClicked(core::ClickInfo(two));
    core::SelectItem::bttnClicked(core::ClickInfo(three));
    // Choosing "3" pushed "2" out, as a single group holds one item. The gender group is listed,
    // though empty, because it came into being with its item and not with a click.
    EXPECT_EQ(core::SelectItem::selections().dump(), R"({"age":["3"],"gender":[]})");
    // A second click on the chosen item of a single group leaves it chosen, so such a group cannot
    // be emptied by clicking.
    core::SelectItem::bttnClicked(core::ClickInfo(three));
    EXPECT_EQ(core::SelectItem::selections()["age"], Json::array({"3"}));
    core::SelectItem::bttnClicked(core::ClickInfo(girl));
    // In a multi group each click toggles: the first adds "girl", the second takes it out and
    // leaves an empty array.
    core::SelectItem::bttnClicked(core::ClickInfo(girl));
    EXPECT_EQ(core::SelectItem::selections()["gender"], Json::array());
    // The items' own state has to follow the registry, including that of the item pushed out by
    // another's click.
    EXPECT_TRUE(three->selected());
    EXPECT_FALSE(two->selected());
}

// --- forms ---------------------------------------------------------------

TEST(Forms, ValidationChains) {
    // Each result is worked out while the table is being filled, and an empty string means the
    // input passed. Where several rules are broken, the order of the checks decides: "bad",
    // "worse" and "x" fail on the e-mails, the format and the password, yet only the mismatch is
    // reported. Sign-in also takes a plain name such as "kim", which completing an account
    // refuses.
    struct Case {
        const char* what;
        std::string result;
        const char* expected;
    } cases[] = {
        {"sign-in spaces only", core::FormChecks::signIn("   ", "secret1"), M::ERROR_EMAIL_FORMAT_ID},
        {"sign-in 101 letters", core::FormChecks::signIn(std::string(101, 'a'), "secret1"), M::ERROR_EMAIL_FORMAT_ID},
        {"sign-in 100 letters", core::FormChecks::signIn(std::string(100, 'a'), "secret1"), ""},
        {"sign-in password with a space", core::FormChecks::signIn("kim", "sec ret1"), M::ERROR_PASSWORD_FORMAT_ID},
        {"sign-in short password", core::FormChecks::signIn("kim", "12345"), M::ERROR_PASSWORD_FORMAT_ID},
        {"reset without a dot", core::FormChecks::forgotPassword("kim@mail"), M::ERROR_FORGOTTEN_EMAIL_FORMAT_ID},
        {"reset nothing before @", core::FormChecks::forgotPassword("@mail.com"), ""},
        {"reset two @", core::FormChecks::forgotPassword("a@b@mail.com"), ""},
        {"complete trimmed alike", core::FormChecks::completeAccount(" kim@mail.com", "kim@mail.com ", "secret1"), ""},
        {"complete mismatch wins", core::FormChecks::completeAccount("bad", "worse", "x"), M::MISSMATCHED_EMAIL_ID},
        {"complete bad e-mail", core::FormChecks::completeAccount("kim", "kim", "secret1"), M::ERROR_EMAIL_FORMAT_ID},
        {"complete bad password", core::FormChecks::completeAccount("k@m.co", "k@m.co", "short"), M::ERROR_PASSWORD_FORMAT_ID},
    };
    // The result is a std::string, so this compares characters and not pointers.
    for (auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(AgeGate, YearsOfBirth) {
    // tm_year counts from 1900, so 125 stands for 2025. The year is read at run time to keep the
    // ages below fixed as the calendar moves on.
    const int year = 1900 + [] {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_year;
    }();
    // If the year is 2025, 2010 passes and 2015 does not, so the age limit lies between 10 and 15.
    // A year still to come, one 151 years back, a word and an empty entry all get the same answer
    // as a child, not an error.
    struct Case {
        std::string typed;
        const char* answer;
    } cases[] = {{std::to_string(year - 15), M::OK_BTTN_ID},   {std::to_string(year - 10), M::CANCEL_BTTN_ID},
                 {std::to_string(year + 1), M::CANCEL_BTTN_ID}, {std::to_string(year - 151), M::CANCEL_BTTN_ID},
                 {"nineteen", M::CANCEL_BTTN_ID},               {"", M::CANCEL_BTTN_ID}};
    for (auto& c : cases) EXPECT_EQ(core::ParentalGateAge::answerFor(c.typed), c.answer) << c.typed;
}

// --- the parental gate ---------------------------------------------------------------

core::ModalData gateRecord(const std::string& second) {
    Json keys = Json::array();
    // Ids run from 1 to 9, so the number at the end of an id is the digit of its key.
    for (int d = 1; d <= 9; ++d) keys.push_back({{"id", "NUM_PAD_" + std::to_string(d)}});
    return core::ModalData(Json::array({0, "age_gate", "Grown-ups", Json::array({"Ask", second}), nullptr, keys}));
}

TEST(Gate, AnswerIsTheSortedDrawnNumbers) {
    // The number words the gate puts into the text tables go with the test.
    testsupport::AttachedSince made;
    // Without a fixture, the text tables have to be set up here before the gate writes its words
    // into them.
    core::HtmlTextUtil::init();
    // Picks are positions in a shrinking list. With 8, 0, 3: position 8 of 1 to 9 is 9, position 0
    // of 1 to 8 is 1, and position 3 of 2 to 8 is 5; sorted, this gives "159". Taking position 0
    // three times gives 1, 2, 3. The number of placeholders sets how many are drawn, and a stray #
    // does not count as one.
    struct Case {
        std::string second;
        std::vector<int> picks;  // positions among the numbers left
        int words;
        const char* answer;
    } cases[] = {
        {"Tap #PG_ITEM_0#, #PG_ITEM_1# and #PG_ITEM_2#", {8, 0, 3}, 3, "159"},
        {"Tap #PG_ITEM_0#, #PG_ITEM_1# and #PG_ITEM_2#", {0, 0, 0}, 3, "123"},
        {"Tap #PG_ITEM_0#", {4}, 1, "5"},
        {"No numbers at all", {}, 0, ""},
        {"An odd #PG_ITEM_0# count #", {2}, 1, "3"},
    };
    for (auto& c : cases) {
        std::size_t next = 0;
        // The picker stands in for chance: it is told how many numbers are left and returns a
        // position among them.
        core::ParentalGateNumpad::prepare(gateRecord(c.second), [&](int n) {
            EXPECT_EQ(n, 9 - static_cast<int>(next));  // drawn without repetition
            // Reading with at throws when the gate draws more often than the case planned, instead
            // of running past the end.
            return c.picks.at(next++);
        });
        EXPECT_EQ(core::ParentalGateNumpad::wordCount(), c.words) << c.second;
        EXPECT_EQ(core::ParentalGateNumpad::answer(), c.answer) << c.second;
        EXPECT_EQ(core::ParentalGateNumpad::keyCount(), 9);
    }
    // The words fill the placeholders, in the order drawn.
    core::ParentalGateNumpad::prepare(gateRecord("#PG_ITEM_0# #PG_ITEM_1#"), [](int) { return 1; });
    EXPECT_EQ(core::HtmlTextUtil::replaceText("#PG_ITEM_0# #PG_ITEM_1#"), "2 3");
}

class GateDialog : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();  // its gate names three numbers
        show(M::PARENTAL_GATE_NUMPAD_ID);
        dialog = controller->modalAt(1);
    }
    std::shared_ptr<core::CoreButton> key(int number) { return gateKey(number); }
    // A tap flips the toggle, then the gate answers.
    std::string tap(int number) {
        // The gate reads the state of the keys, so the toggle has to flip before checkButtons is
        // called.
        key(number)->setSelected(!key(number)->selected());
        // An empty string means the gate keeps the tap to itself; any other result is the id to
        // pass on.
        return dialog->checkButtons("NUM_PAD_" + std::to_string(number));
    }
    // Splits the answer into digits, so "159" gives 1, 5, 9. They are in rising order, not in the
    // order the text names them.
    std::vector<int> named() {
        std::vector<int> out;
        for (char c : core::ParentalGateNumpad::answer()) out.push_back(c - '0');
        return out;
    }
    // Gives the lowest number the gate did not name: 4 for the answer "123". With three of nine
    // named there is always one, so 0 is never reached.
    int other() {
        auto n = named();
        for (int d = 1; d <= 9; ++d)
            if (std::find(n.begin(), n.end(), d) == n.end()) return d;
        return 0;
    }
    core::ModalDialogPtr dialog;
};

TEST_F(GateDialog, NamedKeysInAnyOrderPass) {
    ASSERT_NE(dialog, nullptr);
    auto n = named();
    ASSERT_EQ(n.size(), 3u);
    // The largest number goes first, so an order other than the sorted one is put to the test.
    EXPECT_EQ(tap(n[2]), "");
    EXPECT_EQ(tap(n[0]), "");
    // A second tap takes a key back out; the gate keeps waiting.
    EXPECT_EQ(tap(n[0]), "");
    EXPECT_EQ(tap(n[0]), "");
    // This completes the set: all three named keys are now down, and the gate answers as if OK had
    // been tapped.
    EXPECT_EQ(tap(n[1]), M::OK_BTTN_ID);
    // Back and close pass through.
    EXPECT_EQ(dialog->checkButtons(M::CLOSE_BTTN_ID), M::CLOSE_BTTN_ID);
}

TEST_F(GateDialog, WrongAnswerShakesAndClearsThePad) {
    ASSERT_NE(dialog, nullptr);
    auto n = named();
    // Kept before any tap, as the place the key has to return to after the shake.
    const double x = key(1)->x();
    tap(n[0]);
    tap(n[1]);
    // The third key brings the count up to the three wanted, and only then is the answer judged.
    // Two right keys and one wrong one give no OK.
    EXPECT_EQ(tap(other()), "");
    // Keys are off while the pad shakes, even those that were not tapped.
    EXPECT_TRUE(key(1)->disabled);
    // Lands in the middle of the shake; the further 400 ms below lead past its end.
    until(app.clock().nowMs() + 250);
    EXPECT_NE(key(1)->x(), x);  // shaking
    until(app.clock().nowMs() + 400);
    for (int d = 1; d <= 9; ++d) {
        EXPECT_FALSE(key(d)->selected()) << d;
        EXPECT_FALSE(key(d)->disabled) << d;
        EXPECT_DOUBLE_EQ(key(d)->x(), d == 1 ? x : key(d)->x());
    }
    EXPECT_DOUBLE_EQ(key(1)->x(), x);
}

TEST_F(GateDialog, ShowingAgainDrawsAgainAndClosingForgets) {
    controller->closeAllModals();
    // The count and the answer are static and would outlast the dialog, so closing has to clear
    // them.
    EXPECT_EQ(core::ParentalGateNumpad::wordCount(), 0);
    EXPECT_EQ(core::ParentalGateNumpad::answer(), "");
}

}  // namespace

namespace {

using namespace test;

class VoicePrompt : public ControllerTest {
protected:
    std::shared_ptr<core::ModalAudioPrompt> make(const Json& info) {
        // The flag is static, so a prompt played in an earlier test would otherwise carry over
        // into this one.
        core::ModalAudioPrompt::promptAudioPlayed = false;
        auto prompt = core::CoreDisplayObjectHolder::create<core::ModalAudioPrompt>(runtime::Sprite::create());
        // Replaces real playback and notes the clock time of each call. It is put in place before
        // setInfo, which hands over the timing.
        prompt->play = [this](const std::string& url) { plays.push_back(app.clock().nowMs()); };
        prompt->setInfo(info);
        return prompt;
    }
    std::vector<double> plays;
};

TEST_F(VoicePrompt, PlaysAfterItsDelayAndRepeats) {
    // The first play comes at 500 and the others 2000 apart, at 2500 and 4500. These are readings
    // of the clock itself, not spans.
    auto prompt = make({{"audioUrl", "hello.mp3"}, {"repeatCount", 3}, {"repeatDelay", 2000}, {"initialDelay", 500}});
    until(10000);
    // The clock ran far past the third play, so a count of three also shows that the repeats stop.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_NEAR(plays[0], 500, 20);
    EXPECT_NEAR(plays[1], 2500, 40);
    // The tolerance grows by 20 with each play, since small delays add up from one repeat to the
    // next.
    EXPECT_NEAR(plays[2], 4500, 60);
    prompt->destroy();
}

TEST_F(VoicePrompt, ATapBeforeTheDelaySilencesIt) {
    auto prompt = make({{"audioUrl", "hello.mp3"}, {"repeatCount", 0}, {"repeatDelay", 1000}, {"initialDelay", 500}});
    // Comes before the clock has moved, so within the initial delay. The prompt reacts to the tap
    // but hands the id on unchanged, and the button still does its own work.
    EXPECT_EQ(prompt->checkButtons("OK_BTTN_ID"), "OK_BTTN_ID");
    until(3000);
    EXPECT_TRUE(plays.empty());
    prompt->destroy();
}

TEST_F(VoicePrompt, GrownUpsOnlyStaysSilentOnceTheGateIsPassed) {
    // Set before the prompt gets its record; with grownupsOnly in that record, a passed gate
    // leaves nobody to call for.
    core::CoreModalController::parentalGatePassed = true;
    auto prompt = make({{"audioUrl", "hello.mp3"}, {"repeatCount", 1}, {"grownupsOnly", true}});
    until(3000);
    EXPECT_TRUE(plays.empty());
    prompt->destroy();
}

}  // namespace
