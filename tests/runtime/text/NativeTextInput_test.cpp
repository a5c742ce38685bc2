/*
 * Drives a one-line text input through its stage with made-up key, text and pointer events, and
 * checks the text, selection, event order, clipboard and raster that result. A table for the
 * character filter alone comes first; the rest builds on a fixture that installs a fake device and
 * records the input's events in a log. Keys, typing and taps go through Stage::handleInput, so
 * routing by focus and position is tested together with editing, while direct calls such as
 * setText and selectRange prepare the starting state. Strings are UTF-8, but selection indices and
 * the character limit count UTF-16 units.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include <cairo.h>

#include "runtime/display/Stage.h"
#include "runtime/events/Keyboard.h"
#include "runtime/events/KeyboardEvent.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/text/NativeTextInput.h"
#include "runtime/text/SoftKeyboardEvent.h"
#include "runtime/text/TextInputDevice.h"
#include "runtime/text/TextRestrict.h"

using namespace runtime;

namespace {

// --- restrict -------------------------------------------------------------------------------

struct RestrictCase {
    // No spec lets everything through, whereas an empty spec lets nothing through.
    std::optional<std::string> spec;
    std::string typed;
    std::string kept;
};

class RestrictTable : public ::testing::TestWithParam<RestrictCase> {};

// A caret switches between allowing and refusing, and a leading one starts from everything
// allowed. With ^a-z^c, typing abcd1 loses a, b and d, gets c back through the second caret, and
// keeps 1, which was never refused. A letter allowed only in the other case is converted, not
// dropped.
TEST_P(RestrictTable, KeepsWhatTheSpecAllows) {
    const RestrictCase& c = GetParam();
    EXPECT_EQ(TextRestrict(c.spec).apply(c.typed), c.kept) << (c.spec ? *c.spec : "(none)");
}

// Backslashes are doubled for C++, so the filter sees one backslash before the hyphen or caret.
// The last case splits its literal before b because a hex escape would swallow that letter as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Specs, RestrictTable,
    ::testing::Values(
        RestrictCase{std::nullopt, "any thing!", "any thing!"},
        RestrictCase{"", "abc", ""},
        RestrictCase{"0-9", "a1b2c3", "123"},
        RestrictCase{"A-Z 0-9", "Ab 9?", "AB 9"},            // lower case typed where only upper case is allowed
        RestrictCase{"a-z", "ABC", "abc"},
        RestrictCase{"A-Z^Q", "AQZ", "AZ"},                   // a range with one exception
        RestrictCase{"^0-9", "a1b2", "ab"},                   // everything but digits
        RestrictCase{"^a-z^c", "abcd1", "c1"},                // refused range, then allowed again
        RestrictCase{"\\-", "a-b", "-"},                     // escaped hyphen
        RestrictCase{"a\\-z", "ab-z", "a-z"},                 // escaped hyphen is no range
        RestrictCase{"\\^a", "^ab", "^a"},                    // escaped caret
        RestrictCase{"\\\\", "a\\b", "\\"},                   // escaped backslash
        RestrictCase{"-a", "-ab", "-a"},                      // leading hyphen is literal
        RestrictCase{"a-", "a-b", "a-"},                      // trailing hyphen is literal
        RestrictCase{"z-a", "amz", ""},                       // a reversed range allows nothing
        RestrictCase{"@.a-zA-Z0-9_", "me@x.org!", "me@x.org"},
        RestrictCase{"\xC3\xA0-\xC3\xBF", "caf\xC3\xA9", "\xC3\xA9"},  // ranges beyond ASCII
        RestrictCase{"^\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b", "ab"}));

// --- the input -----------------------------------------------------------------------------------

class FakeDevice : public TextInputDevice {
public:
    void startTextInput() override { ++starts; active = true; }
    void stopTextInput() override { ++stops; active = false; }
    void setTextInputRect(const Rectangle& r) override { rect = r; }
    std::string clipboardText() override { return clipboard; }
    void setClipboardText(const std::string& utf8) override { clipboard = utf8; }
    int starts = 0, stops = 0;
    bool active = false;
    Rectangle rect;
    std::string clipboard;
};

class NativeTextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<FakeDevice>();
        // The fake has to be current before an input takes focus. The device it replaces is kept
        // so that TearDown can put it back.
        previous = TextInputDevice::setCurrent(device);
        stage = std::make_shared<Stage>();
        input = makeInput(viewPort);
    }
    void TearDown() override {
        // Done while the fake is still current, so a focused input stops text input there and not
        // on the restored device. One test has already disposed the input by now, so dispose must
        // bear a second call.
        input->dispose();
        TextInputDevice::setCurrent(previous);
    }

    NativeTextInputPtr makeInput(Rectangle vp) {
        auto in = NativeTextInput::create();
        in->setFontFamily("DejaVu Sans");
        in->setFontSize(16);
        in->setViewPort(vp);
        in->setStage(stage.get());
        // The listeners capture a raw pointer; a shared one would make the input own a listener
        // that owns the input, and neither would be freed.
        for (const char* type : {NativeTextInput::FOCUS_IN, NativeTextInput::FOCUS_OUT, Event::CHANGE})
            in->addEventListener(type, Listener::lambda([this, in = in.get()](Event& e) { log.push_back(name(in) + e.type()); }));
        for (const char* type : {SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATE, SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE})
            in->addEventListener(type, Listener::lambda([this, in = in.get()](Event& e) {
                log.push_back(name(in) + e.type() + ":" + e.as<SoftKeyboardEvent>()->triggerType);
            }));
        return in;
    }
    // The null check covers events sent while SetUp is still inside makeInput, before the member
    // is assigned. Events of a second input get the B. prefix, which lets one log show the order
    // across both.
    std::string name(NativeTextInput* in) const { return in == input.get() || !input ? "" : "B."; }

    void key(int code, bool shift = false, bool ctrl = false) {
        input::KeyDown k;
        k.keyCode = code;
        k.shift = shift;
        k.ctrl = ctrl;
        stage->handleInput(k);
        stage->handleInput(input::KeyUp{code, 0, shift, ctrl, false});
    }
    // Text arrives as an event of its own, separate from key presses, so tests insert characters
    // with this and use key for editing and shortcuts.
    void type(const std::string& utf8) { stage->handleInput(input::TextInput{utf8}); }
    // Coordinates are the stage's. With the viewport at (100, 50) and 200 by 30 in size, (150, 60)
    // hits the input and (10, 10) misses it.
    void tap(double x, double y) {
        stage->handleInput(input::PointerDown{0, x, y});
        stage->handleInput(input::PointerUp{0, x, y});
    }
    // Anchor first, then the active end, which is the one that moves when a selection is extended.
    std::pair<int, int> selection() const { return {input->selectionAnchorIndex(), input->selectionActiveIndex()}; }

    Rectangle viewPort{100, 50, 200, 30};
    std::shared_ptr<FakeDevice> device;
    std::shared_ptr<TextInputDevice> previous;
    StagePtr stage;
    NativeTextInputPtr input;
    std::vector<std::string> log;
};

TEST_F(NativeTextInputTest, FocusStartsTextInputAndSendsEventsInOrder) {
    input->assignFocus();
    EXPECT_TRUE(input->hasFocus());
    EXPECT_TRUE(device->active);
    EXPECT_EQ(device->rect, viewPort);
    // Focusing an input that already has the focus sends nothing, so the log holds one pair of
    // events. Focus given by code reports contentTrigger; a tap reports userTrigger.
    input->assignFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"focusIn", "softKeyboardActivate:contentTrigger"}));

    // A press elsewhere takes the focus away and still reaches the display list.
    int stageDowns = 0;
    stage->addEventListener(MouseEvent::MOUSE_DOWN, Listener::lambda([&](Event&) { ++stageDowns; }));
    log.clear();
    tap(10, 10);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_FALSE(device->active);
    EXPECT_EQ(stageDowns, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"focusOut", "softKeyboardDeactivate:userTrigger"}));

    // A press on the input focuses it and is taken.
    log.clear();
    tap(150, 60);
    EXPECT_TRUE(input->hasFocus());
    EXPECT_EQ(stageDowns, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"focusIn", "softKeyboardActivate:userTrigger"}));
}

TEST_F(NativeTextInputTest, FocusMovesBetweenInputsOfAStage) {
    auto other = makeInput({100, 100, 200, 30});
    input->assignFocus();
    log.clear();
    tap(150, 110);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(log, (std::vector<std::string>{"focusOut", "softKeyboardDeactivate:userTrigger", "B.focusIn",
                                             "B.softKeyboardActivate:userTrigger"}));
    // Guards the order of the handover: if the old input's stop reached the device after the new
    // input's start, this would be false.
    EXPECT_TRUE(device->active);
    other->dispose();
    EXPECT_FALSE(device->active);
}

TEST_F(NativeTextInputTest, HiddenOrDetachedInputsTakeNoInput) {
    input->setVisible(false);
    tap(150, 60);
    // Assigning focus to a hidden input is ignored, and hiding a focused one takes its focus away.
    input->assignFocus();
    EXPECT_FALSE(input->hasFocus());
    input->setVisible(true);
    input->assignFocus();
    input->setVisible(false);
    EXPECT_FALSE(input->hasFocus());

    input->setVisible(true);
    input->setStage(nullptr);
    EXPECT_EQ(input->stage(), nullptr);
    // Detaching also removes the input's view from the stage, so the tap and the typing below find
    // no target.
    EXPECT_TRUE(stage->overlays().empty());
    tap(150, 60);
    type("x");
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(input->text(), "");
}

TEST_F(NativeTextInputTest, TypingInsertsFilteredTextAndSendsChange) {
    input->assignFocus();
    log.clear();
    type("h\xC3\xA9llo");
    EXPECT_EQ(input->text(), "h\xC3\xA9llo");
    EXPECT_EQ(selection(), std::make_pair(5, 5));
    EXPECT_EQ(log, std::vector<std::string>{"change"});

    input->setRestrict("a-z");
    // The A is lowered, the 1 is dropped and the b stays, which brings the text to 7 units. The
    // limit of 8 then leaves room for just the x of xyz.
    type("A1b");
    EXPECT_EQ(input->text(), "h\xC3\xA9llo" "ab");
    input->setMaxChars(8);
    type("xyz");
    EXPECT_EQ(input->text(), "h\xC3\xA9llo" "abx");
    // A refused or surplus character changes nothing, not even the selection.
    input->selectRange(0, 2);
    input->setRestrict("0-9");
    log.clear();
    type("q");
    EXPECT_EQ(input->text(), "h\xC3\xA9llo" "abx");
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    EXPECT_TRUE(log.empty());
    // Typing over a selection replaces it, within maxChars.
    type("123");
    // The selection covers two units, so six remain beside it and the limit of 8 admits only 1 and
    // 2 of the typed 123.
    EXPECT_EQ(input->text(), "12llo" "abx");
    EXPECT_EQ(selection(), std::make_pair(2, 2));
}

TEST_F(NativeTextInputTest, MaxCharsNeverSplitsASurrogatePair) {
    input->assignFocus();
    input->setMaxChars(3);
    // After ab one unit of room is left, but the emoji needs two, so it is dropped whole. A limit
    // of 4 lets it in.
    type("ab\xF0\x9F\x98\x80");
    EXPECT_EQ(input->text(), "ab");
    input->setMaxChars(4);
    type("\xF0\x9F\x98\x80");
    EXPECT_EQ(input->text(), "ab\xF0\x9F\x98\x80");
}

TEST_F(NativeTextInputTest, SettingTextIsNoUserChange) {
    input->setText("abc");
    EXPECT_EQ(input->text(), "abc");
    // Setting the text also moves the caret to its end; tests that want it elsewhere must call
    // selectRange afterwards.
    EXPECT_EQ(selection(), std::make_pair(3, 3));
    input->setRestrict("0-9");
    input->setMaxChars(1);
    input->setText("not restricted");  // limits apply to the user only
    EXPECT_EQ(input->text(), "not restricted");
    EXPECT_TRUE(log.empty());
}

struct EditCase {
    // Becomes part of the test's name with other characters than letters and digits turned into
    // underscores, so two cases must still differ after that.
    const char* name;
    std::string text;
    int anchor, active;
    std::vector<std::tuple<int, bool, bool>> keys;  // key code, shift, ctrl
    std::string expectedText;
    int expectedAnchor, expectedActive;
};

// Adds only the parameter interface, because the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class EditTable : public NativeTextInputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTable, KeysEditTheText) {
    const EditCase& c = GetParam();
    input->setText(c.text);
    // Comes after setText, which would reset the caret. The expected results also rely on
    // assignFocus leaving this selection as it is.
    input->selectRange(c.anchor, c.active);
    input->assignFocus();
    for (auto [code, shift, ctrl] : c.keys) key(code, shift, ctrl);
    EXPECT_EQ(input->text(), c.expectedText);
    EXPECT_EQ(selection(), std::make_pair(c.expectedAnchor, c.expectedActive));
}

constexpr int BS = Keyboard::BACKSPACE, DEL = Keyboard::DELETE, L = Keyboard::LEFT, R = Keyboard::RIGHT,
              HOME = Keyboard::HOME, END = Keyboard::END;
const std::string kEmoji = "\xF0\x9F\x98\x80";       // two units
const std::string kAcute = "e\xCC\x81";              // e and a combining accent: one caret step

// Deleting and moving work by caret step, not by unit: x plus the accented e is 3 units, and one
// backspace goes from 3 to 1. Without shift, an arrow collapses a selection to its lower or upper
// end whichever end is the anchor, so right on (3, 1) gives (3, 3). With shift the anchor stays
// and the active end moves, as in (2, 2) to (2, 0).
INSTANTIATE_TEST_SUITE_P(
    Keys, EditTable,
    ::testing::Values(
        EditCase{"backspace", "abc", 3, 3, {{BS, false, false}}, "ab", 2, 2},
        EditCase{"backspace at start", "abc", 0, 0, {{BS, false, false}}, "abc", 0, 0},
        EditCase{"backspace selection", "abcd", 1, 3, {{BS, false, false}}, "ad", 1, 1},
        EditCase{"delete", "abc", 1, 1, {{DEL, false, false}}, "ac", 1, 1},
        EditCase{"delete at end", "abc", 3, 3, {{DEL, false, false}}, "abc", 3, 3},
        EditCase{"delete reversed selection", "abcd", 3, 1, {{DEL, false, false}}, "ad", 1, 1},
        EditCase{"backspace emoji", "a" + kEmoji, 3, 3, {{BS, false, false}}, "a", 1, 1},
        EditCase{"delete emoji", kEmoji + "b", 0, 0, {{DEL, false, false}}, "b", 0, 0},
        EditCase{"backspace cluster", "x" + kAcute, 3, 3, {{BS, false, false}}, "x", 1, 1},
        EditCase{"left right", "abc", 3, 3, {{L, false, false}, {L, false, false}, {R, false, false}}, "abc", 2, 2},
        EditCase{"left over emoji", "a" + kEmoji, 3, 3, {{L, false, false}}, "a" + kEmoji, 1, 1},
        EditCase{"right over cluster", kAcute + "z", 0, 0, {{R, false, false}}, kAcute + "z", 2, 2},
        EditCase{"left collapses a selection", "abcd", 1, 3, {{L, false, false}}, "abcd", 1, 1},
        EditCase{"right collapses a selection", "abcd", 3, 1, {{R, false, false}}, "abcd", 3, 3},
        EditCase{"shift selects", "abcd", 2, 2, {{L, true, false}, {L, true, false}}, "abcd", 2, 0},
        EditCase{"home end", "abcd", 2, 2, {{HOME, false, false}}, "abcd", 0, 0},
        EditCase{"shift end", "abcd", 1, 1, {{END, true, false}}, "abcd", 1, 4},
        EditCase{"select all then type over", "abcd", 2, 2, {{Keyboard::A, false, true}, {BS, false, false}}, "", 0, 0},
        EditCase{"left at start stays", "ab", 0, 0, {{L, false, false}}, "ab", 0, 0},
        EditCase{"right at end stays", "ab", 2, 2, {{R, false, false}}, "ab", 2, 2}),
    CaseName());

TEST_F(NativeTextInputTest, ClipboardCopyCutAndPaste) {
    // Letter key codes are consecutive, so C, V and X lie 2, 21 and 23 after A.
    constexpr int C = Keyboard::A + 2, V = Keyboard::A + 21, X = Keyboard::A + 23;
    input->setText("hello world");
    input->assignFocus();
    input->selectRange(0, 5);
    key(C, false, true);
    EXPECT_EQ(device->clipboard, "hello");
    input->selectRange(5, 11);
    key(X, false, true);
    EXPECT_EQ(device->clipboard, " world");
    EXPECT_EQ(input->text(), "hello");

    // One line of pasted text, within restrict and maxChars.
    device->clipboard = "a1\nb2\r\nc3";
    input->setRestrict("0-9a-z");
    input->setMaxChars(9);
    log.clear();
    // The caret stands after hello, where the cut left it. The line breaks fall away and a1b2c3
    // remains, but 5 of the 9 units are used, so only a1b2 fits. The whole paste sends a single
    // change event.
    key(V, false, true);
    EXPECT_EQ(input->text(), "helloa1b2");
    EXPECT_EQ(log, std::vector<std::string>{"change"});

    // Passwords never reach the clipboard.
    input->setDisplayAsPassword(true);
    // A marker: if copy or cut wrote anything at all, even a masked string, it would be gone. A
    // refused cut must leave the text alone too.
    device->clipboard = "kept";
    input->selectRange(0, 3);
    key(C, false, true);
    key(X, false, true);
    EXPECT_EQ(device->clipboard, "kept");
    EXPECT_EQ(input->text(), "helloa1b2");
}

TEST_F(NativeTextInputTest, KeysGoToTheFocusedInputFirst) {
    std::vector<int> stageKeys, inputKeys;
    stage->addEventListener(KeyboardEvent::KEY_DOWN,
                            Listener::lambda([&](Event& e) { stageKeys.push_back(e.as<KeyboardEvent>()->keyCode); }));
    input->addEventListener(KeyboardEvent::KEY_DOWN,
                            Listener::lambda([&](Event& e) { inputKeys.push_back(e.as<KeyboardEvent>()->keyCode); }));
    key(Keyboard::ENTER);
    input->assignFocus();
    key(Keyboard::ENTER);
    // Enter was pressed once without and once with focus, and one entry in each list shows that
    // the focused input's key does not also reach the stage's listener.
    EXPECT_EQ(stageKeys, std::vector<int>{Keyboard::ENTER});
    EXPECT_EQ(inputKeys, std::vector<int>{Keyboard::ENTER});

    // A listener that prevents the default stops the editing.
    input->setText("ab");
    input->addEventListener(KeyboardEvent::KEY_DOWN, Listener::lambda([](Event& e) { e.preventDefault(); }));
    // The caret is at the end after setText, so this key would have removed the b had the default
    // not been prevented.
    key(Keyboard::BACKSPACE);
    EXPECT_EQ(input->text(), "ab");
}

TEST_F(NativeTextInputTest, CompositionShowsUntilCommitted) {
    input->setText("ab");
    input->selectRange(1, 1);
    input->assignFocus();
    // Unfinished input-method text is kept apart from the real text, which stays ab until a text
    // event commits it.
    stage->handleInput(input::TextEditing{"ni", 2, 0});
    EXPECT_EQ(input->compositionText(), "ni");
    EXPECT_EQ(input->text(), "ab");
    EXPECT_NE(input->view()->rasterContent(1), nullptr);
    type("\xE4\xBD\xA0");  // 你
    EXPECT_EQ(input->compositionText(), "");
    EXPECT_EQ(input->text(), "a\xE4\xBD\xA0" "b");
    // The committed character takes three bytes but one unit, so the caret goes from 1 to 2.
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    // Losing the focus drops a composition in progress.
    stage->handleInput(input::TextEditing{"x", 1, 0});
    // Outside the viewport, so the press takes the focus away.
    tap(0, 0);
    EXPECT_EQ(input->compositionText(), "");
}

TEST_F(NativeTextInputTest, ReadOnlyInputSelectsAndCopiesButNeverEdits) {
    input->setText("fixed");
    input->setEditable(false);
    // An input that cannot be edited still accepts focus, which the select-all and copy keys below
    // depend on.
    input->assignFocus();
    type("x");
    key(Keyboard::BACKSPACE);
    stage->handleInput(input::TextEditing{"y", 1, 0});
    EXPECT_EQ(input->text(), "fixed");
    EXPECT_EQ(input->compositionText(), "");
    key(Keyboard::A, false, true);
    key(Keyboard::A + 2, false, true);
    EXPECT_EQ(device->clipboard, "fixed");
}

TEST_F(NativeTextInputTest, SelectRangeClampsAndKeepsSurrogatePairsWhole) {
    input->setText("a" + kEmoji + "b");
    input->selectRange(-5, 99);
    // The text is 4 units long, with the emoji at 1 and 2, so -5 and 99 are clamped to 0 and 4. An
    // index of 2 would fall between its halves and moves back to 1.
    EXPECT_EQ(selection(), std::make_pair(0, 4));
    input->selectRange(2, 2);  // inside the pair
    EXPECT_EQ(selection(), std::make_pair(1, 1));
}

TEST_F(NativeTextInputTest, PressesPlaceTheCaretAndDragsSelect) {
    input->setText("abcdef");
    tap(viewPort.x + 1, 60);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    tap(viewPort.right() - 1, 60);
    EXPECT_EQ(selection(), std::make_pair(6, 6));
    // The press sets the anchor at 0 and the move carries the active end past the last letter,
    // giving (0, 6).
    stage->handleInput(input::PointerDown{0, viewPort.x + 1, 60});
    stage->handleInput(input::PointerMove{0, viewPort.right() - 1, 60});
    stage->handleInput(input::PointerUp{0, viewPort.right() - 1, 60});
    EXPECT_EQ(selection(), std::make_pair(0, 6));
    // A press in the middle of the text lands between two characters.
    tap(viewPort.x + 20, 60);
    EXPECT_GT(input->selectionActiveIndex(), 0);
    EXPECT_LT(input->selectionActiveIndex(), 6);
}

TEST_F(NativeTextInputTest, DrawsAsAStageOverlayAtTheViewport) {
    ASSERT_EQ(stage->overlays().size(), 1u);
    EXPECT_EQ(stage->overlays()[0], input->view());
    // The view is kept in the stage's overlay list and is not counted as a child.
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_EQ(input->view()->x(), viewPort.x);
    EXPECT_EQ(input->view()->y(), viewPort.y);
    EXPECT_EQ(input->view()->rasterContent(1) != nullptr, true);

    input->setText("Hi");
    input->setColor(0xFF0000);
    const RasterContent* rc = input->view()->rasterContent(1);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(rc->surface), 200);
    // Copied by value, because rc points at content that later calls may update in place. An
    // unchanged version after asking again shows that nothing was redrawn.
    auto v = rc->version;
    EXPECT_EQ(input->view()->rasterContent(1)->version, v);  // nothing changed
    input->assignFocus();                                     // the caret appears
    EXPECT_NE(input->view()->rasterContent(1)->version, v);

    input->setViewPort({10, 20, 50, 40});
    EXPECT_EQ(input->view()->x(), 10);
    // The input has the focus here, so moving its viewport must tell the device the new place at
    // once.
    EXPECT_EQ(device->rect, (Rectangle{10, 20, 50, 40}));
    input->setViewPort({0, 0, -5, 10});
    // A negative width is clamped to 0, and an empty viewport has no raster.
    EXPECT_EQ(input->viewPort().width, 0);
    EXPECT_EQ(input->view()->rasterContent(1), nullptr);
}

TEST_F(NativeTextInputTest, LongTextScrollsToKeepTheCaretInView) {
    input->setViewPort({0, 0, 40, 30});
    input->assignFocus();
    type("a long line of text that does not fit");
    // The caret at the end is drawn inside the viewport: the right part of
    // the raster has ink, and pressing at the right edge finds the end.
    tap(39, 15);
    // A press at the right edge can find the end only if the text has scrolled. Comparing with the
    // byte count works because the text is plain ASCII.
    EXPECT_EQ(input->selectionActiveIndex(), static_cast<int>(input->text().size()));
    key(Keyboard::HOME);
    tap(1, 15);
    EXPECT_EQ(input->selectionActiveIndex(), 0);
}

TEST_F(NativeTextInputTest, SurvivesItsStageGoingFirst) {
    input->assignFocus();
    // Releases the fixture's stage while the input is still focused. The input must not keep it
    // alive, and setText, setStage and the later dispose have to work without it.
    stage.reset();
    EXPECT_EQ(input->stage(), nullptr);
    input->setText("still works");
    input->setStage(nullptr);
    EXPECT_EQ(input->text(), "still works");
}

TEST_F(NativeTextInputTest, ListenerMayDisposeTheInputDuringFocus) {
    input->addEventListener(NativeTextInput::FOCUS_IN, Listener::lambda([this](Event&) { input->dispose(); }));
    // The focus event fires during the press, so the input is disposed in the middle of its own
    // handling and the release arrives afterwards. The fixture's pointer keeps the object itself
    // alive, which makes the checks below possible.
    tap(150, 60);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_TRUE(stage->overlays().empty());
    type("x");
    EXPECT_EQ(input->text(), "");
}

}  // namespace
