/*
 * Shows a page's sentence in a box that slides between a closed and an open position, and lights
 * up words as they are spoken or tapped. populate() takes the page's model and lays out two copies
 * of the sentence, a short one for the closed box and a long one for the open box. Narration
 * events on the central bus then drive onNarrationUpdate, which asks the model for the next word
 * and moves the highlight over whichever copy is visible. Taps on words work once a narration has
 * ended, outside the read-to-me mode. destroy() ends it all and leaves _slideContainer null, which
 * later calls test.
 */
#include "story/view/NarrationView.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/text/Utf16Map.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/components/ComponentManager.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/NarrationModel.h"
#include "story/model/PageModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/FormFactor.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/enumerators/StoryType.h"
#include "story/sound/SoundController.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/NarrationUtils.h"
#include "story/utils/SystemUtils.h"
#include "story/utils/TextUtil.h"
#include "story/view/PageView.h"
#include "story/view/ScrollingSprite.h"
#include "story/view/StoryPagesView.h"
#include "story/view/UserInterface.h"

namespace story {

using runtime::Event;
using runtime::Listener;
using runtime::MouseEvent;

namespace {
CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }
const std::string& mode() { return PveConfig::getInstance().storyMode(); }
bool small() { return AppDimensions::getInstance().FORM_FACTOR() == FormFactor::SMALL; }
std::string utf8(std::u16string_view s) { return runtime::Utf16Map::toUtf8(s); }

// Null while no application is running; both callers test for it and then skip their delayed call.
runtime::Scheduler* scheduler() {
    auto* app = runtime::Application::current();
    return app ? &app->scheduler() : nullptr;
}

std::shared_ptr<runtime::MovieClip> libraryClip(const std::string& symbol) {
    // The same lookup as the overlay's controls.
    struct Maker : UserInterface {
        // Deriving from UserInterface lets a free function reach makeControl.
        static std::shared_ptr<runtime::MovieClip> make(const std::string& s) { return makeControl(s); }
    };
    return Maker::make(symbol);
}

// The fields take no pointer input, so presses land on what lies beneath them; onRelease works out
// for itself whether the pointer was over the text. Width and format are set here so that callers
// can measure lines right after setText.
std::shared_ptr<runtime::TextField> makeText(const runtime::TextFormat& format, int width) {
    auto tf = runtime::TextField::create();
    tf->setSelectable(false);
    tf->setMouseEnabled(false);
    tf->setMouseWheelEnabled(false);
    tf->setMultiline(true);
    tf->setWordWrap(true);
    tf->setWidth(width);
    tf->setDefaultTextFormat(format);
    return tf;
}
}  // namespace

// Builds the fixed parts (background, button, close strip) and subscribes to the bus. The box
// holds no sentence until populate() runs, since the text fields and the highlight are made anew
// in createText.
NarrationView::NarrationView(const std::string& textStyle, StoryPagesView* pages, bool centered, bool internalAudio)
    : _storyPagesView(pages), _isCentered(centered), _useInternalAudio(internalAudio) {
    std::string style = textStyle;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 0x7F.
    std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return std::tolower(c); });
    _percentOfWidth = style == "small" ? 50 : (style == "medium" || style == "med") ? 60 : 70;

    _slideContainer = runtime::Sprite::create();
    _slideContainer->setName("narrationText");
    _scrollingTextContainer = runtime::Sprite::create();
    _scrollingTextContainer->setName("narrationLongHolder");
    _background = libraryClip("textBoxBackground");
    _background->setName("background");
    _slideButton = libraryClip("textBoxSlideButton");
    _slideButton->setName("slideButton");
    slideButtonFrame(mode() == StoryMode::READ_AND_PLAY ? "disabled" : "arrowUp");

    auto& dims = AppDimensions::getInstance();
    // A viewport width of 0 counts as 1600. With 1600 and content at least as wide, "medium" gives
    // 1600 * 60 / 100 = 960.
    _backgroundWidth = std::min(dims.CONTENT_WIDTH(), dims.VIEWPORT_WIDTH() > 0 ? dims.VIEWPORT_WIDTH() : 1600) *
                       _percentOfWidth / 100.0;
    _background->setWidth(_backgroundWidth);
    _background->setHeight(500);
    _boxWidth = static_cast<int>(_backgroundWidth * 0.9);
    // Positions are measured from the middle of the box. For a background 960 wide the text is 864
    // wide and starts at -480 + 48 = -432.
    _textLeftMargin = static_cast<int>(-_backgroundWidth / 2 + (_backgroundWidth - _boxWidth) / 2);
    if (small()) {
        _fontSize = 45, _fontLeading = 8, _boxHeightShort = 100, _boxDownY = -125;
        _textTopMargin = 53, _textTopMarginSingleLine = 44, _textTopMarginTwoLine = 14;
    }
    _slideButton->setScaleX(0.8);
    _slideButton->setScaleY(0.8);
    _previousBoxUpY = _boxMaxY;
    _slideButton->setY(1);
    _closeHitArea = runtime::Sprite::create();
    _closeHitArea->setName("closeHitArea");
    _closeHitArea->graphics().beginFill(0xFFFFFF, 0);
    // Alpha 0 keeps the strip unseen while it still gives the pointer a shape to hit across the
    // full width of the box.
    _closeHitArea->graphics().drawRect(-_backgroundWidth / 2, -4, _backgroundWidth, _slideButton->height() + 5);
    _closeHitArea->graphics().endFill();
    if (auto* app = runtime::Application::current(); app && SystemUtils::isAppleIOS() && app->stage() &&
                                                      app->stage()->screenDPI() < 190)
        _highlightOffsetX = _highlightOffsetY = 3;

    _slideContainer->addChild(_background);
    _slideContainer->setY(_boxDownY);
    addChild(_slideContainer);

    _slideButton->addEventListener(MouseEvent::MOUSE_DOWN, Listener::member(this, &NarrationView::onButtonClick));
    _closeHitArea->addEventListener(MouseEvent::MOUSE_DOWN, Listener::member(this, &NarrationView::onButtonClick));
    _background->addEventListener(MouseEvent::MOUSE_DOWN, Listener::member(this, &NarrationView::onBackgroundClick));
    bus().addEventListener(StoryEvent::START_NARRATION, Listener::member(this, &NarrationView::onStartNarration));
    bus().addEventListener(StoryEvent::NARRATION_END, Listener::member(this, &NarrationView::onNarrationEnd));
    bus().addEventListener(StoryEvent::INTERACTION_CLICKED, Listener::member(this, &NarrationView::onInteractionClick));
    bus().addEventListener(StoryEvent::TEXTBOX_HIDE, Listener::member(this, &NarrationView::onHide));
    bus().addEventListener(StoryEvent::TEXTBOX_SHOW, Listener::member(this, &NarrationView::onShow));
}

NarrationView::~NarrationView() { destroy(); }

// The frame label is also a lock: onButtonClick ignores taps while the button stands on
// "disabled". A button clip without the wanted label stays on its present frame.
void NarrationView::slideButtonFrame(const char* label) {
    if (_slideButton && _slideButton->frameOfLabel(label) > 0) _slideButton->gotoAndStop(label);
}

// --- the page's text ----------------------------------------------------------------------

void NarrationView::populate(std::shared_ptr<NarrationModel> model, bool centered, bool internalAudio) {
    // Null after destroy(), so a late call does nothing.
    if (!_slideContainer) return;
    _model = std::move(model);
    _isCentered = centered;
    _useInternalAudio = internalAudio;
    if (_highlight) _highlight->setVisible(false);
    // An open box is closed before the new text is laid out, because onAdjustHeight treats an
    // already open box differently. slideDown leaves _isUpPosition to its caller, hence the
    // assignment here.
    if (mode() != StoryMode::READ_IT_MYSELF && _isUpPosition) {
        _isUpPosition = false;
        slideDown(true);
    }
    if (!_model) hide();
    else createText(_model->sentenceFromJson());
}

// Lays out the model's sentence. The argument just decides whether there is a text at all: the
// displayed one is sentenceNoAltText(), whose UTF-16 indexes the word ranges and taps refer to. An
// empty sentence or a missing model hides the box.
void NarrationView::createText(const std::string& sentence) {
    if (_narrationShort) _slideContainer->removeChild(_narrationShort.get());
    if (_narrationLong && _narrationLong->parent()) _narrationLong->parent()->removeChild(_narrationLong.get());
    _narrationLong = nullptr;
    if (sentence.empty() || !_model) {
        hide();
        return;
    }
    _formatIdle = {};
    _formatIdle.font = TextUtil::getAvailableDeviceFontByType(TextUtil::NARRATION_FONT);
    _formatIdle.size = _fontSize;
    _formatIdle.bold = true;
    _formatIdle.color = COLOR_IDLE;
    _formatIdle.align = _isCentered ? runtime::TextFormatAlign::Center : runtime::TextFormatAlign::Left;
    _formatIdle.leading = _fontLeading;
    _formatSelected = _formatIdle;
    _formatSelected.color = COLOR_SELECTED;
    // The highlight's text is placed by hand on the measured word, so it is left-aligned even when
    // the sentence is centred.
    _formatSelected.align = runtime::TextFormatAlign::Left;

    const std::string shown = utf8(_model->sentenceNoAltText());
    _narrationShort = makeText(_formatIdle, _boxWidth);
    _narrationShort->setName("narrationShort");
    _narrationShort->setHeight(_boxHeightShort);
    _narrationShort->setText(shown);
    _narrationShort->setScrollV(1);
    _narrationLong = makeText(_formatIdle, _boxWidth);
    _narrationLong->setName("narrationLong");
    _narrationLong->setText(shown);
    _narrationLong->setHeight(_narrationLong->textHeight() + 2 * runtime::TextField::GUTTER + _textTopMargin);
    // Word taps stay off until endNarration() turns them on again.
    _textClicksEnabled = false;

    // The long copy has the same width and format as the short one, so its line count holds for
    // both. One line, or two when the form factor is not small, fits the closed box and needs no
    // slide button; in read-to-me mode longer texts get none either, since the narration scrolls
    // them.
    const int lines = _numTextLinesLong = _narrationLong->numLines();
    _narrationShort->setX(_textLeftMargin);
    _numTextLinesShort = 1;
    if (lines == 2 && !small()) {
        _numTextLinesShort = 2;
        _narrationShort->setY(_textTopMarginTwoLine);
        enableSlideButton(false);
    } else if (lines == 1 || mode() == StoryMode::READ_TO_ME) {
        _narrationShort->setY(_textTopMarginSingleLine);
        enableSlideButton(false);
    } else {
        _narrationShort->setY(_textTopMargin);
        enableSlideButton(true);
    }
    if (_scrollingText) {
        _scrollingText->destroy();
        if (_scrollingText->parent()) _scrollingText->parent()->removeChild(_scrollingText.get());
        _scrollingText = nullptr;
    }
    _previousBoxUpY = _boxUpY;
    const double textHeight = _narrationLong->textHeight();
    // y runs downwards, so open positions are negative and a taller text means a smaller _boxUpY.
    // With the small form factor's margin of 53, a text 200 high that passes this test gives -(200
    // + 79.5), cut to -279. A text too tall goes into a scrolling window with the box at MAX_UP_Y.
    // A null _scrollingText afterwards means that the open text does not scroll.
    if (textHeight + 2 * _textTopMargin < -MAX_UP_Y) {
        _boxUpY = static_cast<int>(-(textHeight + 1.5 * _textTopMargin));
        _scrollingTextContainer->addChild(_narrationLong);
    } else {
        _boxUpY = MAX_UP_Y;
        _scrollingText = std::make_shared<ScrollingSprite>(_boxWidth, -MAX_UP_Y - _textTopMargin, true);
        _scrollingText->setContents(_narrationLong, _narrationLong->height());
        _scrollingTextContainer->addChild(_scrollingText);
    }
    _scrollingTextContainer->setX(_textLeftMargin);
    _scrollingTextContainer->setY(_narrationShort->y());
    _scrollingTextContainer->setVisible(false);
    // createText runs again with later pages; removing first keeps one press and one release
    // listener on the container.
    _slideContainer->removeEventListener(MouseEvent::MOUSE_DOWN, Listener::member(this, &NarrationView::onPress));
    _slideContainer->removeEventListener(MouseEvent::MOUSE_UP, Listener::member(this, &NarrationView::onRelease));
    _slideContainer->addEventListener(MouseEvent::MOUSE_DOWN, Listener::member(this, &NarrationView::onPress));
    _slideContainer->addEventListener(MouseEvent::MOUSE_UP, Listener::member(this, &NarrationView::onRelease));
    _slideContainer->setButtonMode(true);

    // Needs _boxUpY, _previousBoxUpY and the line counts set above, and decides which of the two
    // copies is visible.
    onAdjustHeight();

    // Children added later lie on top: texts over the background, the button over the texts, and
    // the highlight, added last, over the word it marks.
    for (const auto& part : std::initializer_list<runtime::DisplayObjectPtr>{_narrationShort, _scrollingTextContainer,
                                                                             _closeHitArea, _slideButton})
        _slideContainer->addChild(part);
    if (_highlight) _slideContainer->removeChild(_highlight.get());
    // A fresh highlight starts at y 0, which highlightWord reads as "not placed yet". A delayed
    // hide from the previous page still points to the old sprite and leaves this one alone.
    _highlight = runtime::Sprite::create();
    _highlight->setName("highlight");
    _highlight->setMouseEnabled(false);
    _highlight->setMouseChildren(false);
    _highlightBG = runtime::Sprite::create();
    _highlightText = makeText(_formatSelected, _boxWidth);
    // One unbroken line: wrapping could split the word inside its narrow box.
    _highlightText->setWordWrap(false);
    _highlightText->setMultiline(false);
    _highlight->addChild(_highlightBG);
    _highlight->addChild(_highlightText);
    _highlight->setVisible(false);
    _slideContainer->addChild(_highlight);
}

bool NarrationView::forceUp() const { return _model && _model->textboxForceUp() == "true"; }

// Brings the box to the position its text and the mode call for; createText and show() both end up
// here. It opens texts that fit the closed box, texts of several lines in read-it-myself mode, and
// those the model forces up. In other cases the box stays closed.
void NarrationView::onAdjustHeight() {
    if (!_slideContainer) return;
    const int lines = _numTextLinesLong;
    // A positive y means that the box was hidden. It first heads for the closed position; if the
    // text is to be open, the slide at the end replaces this one.
    if (_slideContainer->y() > 0) {
        slideTo(_boxDownY, 1);
        if (_narrationShort) _narrationShort->setVisible(true);
        _scrollingTextContainer->setVisible(false);
        showUpSlideButton();
    }
    bool open = mode() == StoryMode::READ_IT_MYSELF && lines > 1;
    if (forceUp() && lines > 1) open = true;
    if (_useInternalAudio || lines == 1 || (lines == 2 && !small())) {
        // These texts fit the closed box: it opens in place.
        _boxUpY = _boxDownY;
        open = true;
    }
    if (!open) return;
    // For a closed box the comparison below uses where it stands now; for an open one, the open
    // position of the previous text that createText saved. Equal values mean it is already in
    // place, and no slide starts.
    if (!_isUpPosition) _previousBoxUpY = static_cast<int>(_slideContainer->y());
    _isUpPosition = true;
    showDownSlideButton();
    if (_narrationShort) _narrationShort->setVisible(false);
    _scrollingTextContainer->setVisible(true);
    if (_previousBoxUpY != _boxUpY) slideTo(_boxUpY, 0.75);
}

// --- opening and closing ------------------------------------------------------------------

void NarrationView::slideTo(double y, double seconds) {
    auto& tweens = runtime::TweenEngine::current();
    // A slide still under way would go on writing y against the new one, so it is stopped first.
    tweens.killTweensOf(_slideContainer.get());
    tweens.to(_slideContainer, seconds, runtime::TweenVars().y(y).ease(runtime::Ease::backOut));
}

// Toggles the box. While a narration plays, a text of several lines that the model forces up stays
// open. slideUp and slideDown do not touch _isUpPosition, so it is flipped here, after it has
// chosen the direction.
void NarrationView::slideBox(bool disable) {
    if (narrationPlaying() && forceUp() && _numTextLinesLong > 1) return;
    if (_isUpPosition) slideDown(disable);
    else slideUp(disable);
    _isUpPosition = !_isUpPosition;
}

void NarrationView::slideDown(bool disable) {
    slideTo(_boxDownY, 1);
    slideButtonFrame(disable ? "disabled" : "arrowUp");
    _scrollingTextContainer->setVisible(false);
    if (_narrationShort) _narrationShort->setVisible(true);
}

void NarrationView::slideUp(bool disable) {
    // Scrolled back while still on view, so the short copy starts at its first line when the box
    // closes again.
    if (_narrationShort) _narrationShort->setScrollV(1);
    slideTo(_boxUpY, 1);
    slideButtonFrame(disable ? "disabled" : "arrowDown");
    if (_narrationShort) _narrationShort->setVisible(false);
    _scrollingTextContainer->setVisible(true);
}

// Visibility has a meaning beyond looks: onButtonClick and onInteractionClick do nothing while the
// button is hidden. Adding the strip before the button keeps the button on top of it.
void NarrationView::enableSlideButton(bool on) {
    if (on) {
        _slideContainer->addChild(_closeHitArea);
        _slideContainer->addChild(_slideButton);
    }
    _slideButton->setVisible(on);
    _closeHitArea->setVisible(on);
}

void NarrationView::onButtonClick(Event&) {
    if (narrationPlaying() || transitionActive() || !_slideButton->visible() ||
        _slideButton->currentFrameLabel() == "disabled")
        return;
    slideBox();
}

void NarrationView::onBackgroundClick(Event& event) {
    // The background can open the box but not close it, so a tap beside the words leaves an open
    // text open.
    if (!_isUpPosition) onButtonClick(event);
}

void NarrationView::onInteractionClick(Event&) {
    // Texts that opened in place have no visible button and so stay as they are.
    if (_isUpPosition && !transitionActive() && _slideButton->visible()) slideBox();
}

void NarrationView::hide() {
    // y at 0 or below it on the screen counts as hidden already. Since closed and open positions
    // are negative, a visible box passes.
    if (!_slideContainer || _slideContainer->y() >= 0) return;
    PageView* page = _storyPagesView ? _storyPagesView->getCurrentPage() : nullptr;
    const auto& type = PveConfig::getInstance().storyType();
    const std::string id = page ? page->getModel()->id() : std::string();
    const bool first = page && ((type == StoryType::INTERACTIVE && id == "1") ||
                                (type == StoryType::INTERACTIVE_SONG && id == "2"));
    // On page "1" of an interactive story and page "2" of an interactive song the box is put away
    // without a slide. The running slide must be stopped first, or it would pull the box back into
    // view.
    if (first) {
        runtime::TweenEngine::current().killTweensOf(_slideContainer.get());
        _slideContainer->setY(HIDDEN_Y);
    } else {
        slideTo(HIDDEN_Y, 1);
    }
}

void NarrationView::show() { onAdjustHeight(); }

// --- following the narration --------------------------------------------------------------

bool NarrationView::transitionActive() const { return _storyPagesView && _storyPagesView->getTransitionActive(); }

// A missing page, manager or player counts as not playing.
bool NarrationView::narrationPlaying() const {
    PageView* page = _storyPagesView ? _storyPagesView->getCurrentPage() : nullptr;
    auto* manager = page ? page->getComponentManager() : nullptr;
    auto* player = manager ? manager->getFrameDroppingPlayer() : nullptr;
    return player && player->getIsPlayingNarration();
}

void NarrationView::listenUpdates(bool on) {
    const auto listener = Listener::member(this, &NarrationView::onNarrationUpdate);
    if (on) bus().addEventListener(StoryEvent::NARRATION_UPDATE, listener);
    else bus().removeEventListener(StoryEvent::NARRATION_UPDATE, listener);
    // _following mirrors the subscription, so onPlayPause can tell whether a narration is being
    // followed.
    _following = on;
}

void NarrationView::onStartNarration(Event&) {
    // reset() must come before start(): it unsubscribes from the updates that start() subscribes
    // to.
    reset(true);
    showDisabledSlideButton();
    start();
}

void NarrationView::start() {
    listenUpdates(true);
    if (!_useInternalAudio) return;
    // Subscribed before the sound starts, so an event sent from within playSound is not missed.
    bus().addEventListener(StoryEvent::NARRATION_STARTED_END_SCREEN,
                           Listener::member(this, &NarrationView::onEndScreenStarted));
    SoundController::getInstance().playSound(END_SCREEN_NARRATION);
}

// Takes the sound's channel and then unsubscribes, as one start is enough. From here on the frame
// events stand in for a narration player: onEndScreenFrame sends the channel's position over the
// bus as NARRATION_UPDATE, which comes back to onNarrationUpdate.
void NarrationView::onEndScreenStarted(StoryEvent& event) {
    _narSoundChannel = event.refs.get<runtime::SoundChannel>("soundChannel");
    bus().removeEventListener(StoryEvent::NARRATION_STARTED_END_SCREEN,
                              Listener::member(this, &NarrationView::onEndScreenStarted));
    if (!_followingFrames) addEventListener(Event::ENTER_FRAME, Listener::member(this, &NarrationView::onEndScreenFrame));
    _followingFrames = true;
}

void NarrationView::onEndScreenFrame(Event&) {
    if (!_narSoundChannel) return;
    // The position is cut to a whole number: 1234.7 is sent as 1234.
    bus().dispatch<StoryEvent>(StoryEvent::NARRATION_UPDATE,
                               nlohmann::ordered_json(static_cast<std::int64_t>(std::trunc(_narSoundChannel->position()))));
}

// Lights at most one word per update. If the next word is due at 1200, an update of 1199 changes
// nothing and one of 1200 lights it and advances the model; words that have fallen behind catch up
// one update at a time. A next time of -1 means that no word is left and ends the narration, even
// while paused.
void NarrationView::onNarrationUpdate(StoryEvent& event) {
    if (!_model) return;
    const std::int32_t next = _model->nextWordTimePosition();
    if (next == -1) {
        endNarration();
        return;
    }
    const auto& info = event.infoObj;
    // A payload that is no number reads as -1, which lies before a due time of 0 or later and is
    // ignored.
    const double position = info.is_number() ? info.get<double>() : -1;
    if (position < next || _isPaused) return;
    if (_highlight) _highlight->setVisible(false);
    const auto range = _model->nextWordTextDelimiters();
    if (!range) return;
    highlightWord(range->first, range->second);
    _model->advance();
    if (!_narrationShort) return;
    // range->second is one past the word, so the last character is at second - 1; an empty range
    // falls back to its start.
    const int line = _narrationShort->getLineIndexOfChar(range->second > range->first ? range->second - 1 : range->first);
    const int n = _numTextLinesShort;
    const int s = _narrationShort->scrollV();
    // Line indexes count from 0, scrollV from 1. With one line on view (n = 1, s = 1), a word on
    // line index 1 meets 1 >= 1 and scrolls to 2, which shows that line. The test against
    // _previousTextLine allows scrolling forwards only.
    if (line > _previousTextLine && line >= s + n - 1) _narrationShort->setScrollV(s + n);
    _previousTextLine = line;
}

// Falls back to the long copy without a null test; the callers check _narrationLong beforehand.
runtime::TextField& NarrationView::shownText() const {
    return _narrationShort && _narrationShort->visible() ? *_narrationShort : *_narrationLong;
}

std::u16string NarrationView::shownSentence() const { return _model ? _model->sentenceNoAltText() : std::u16string(); }

// Marks the characters from a up to, but not including, b. It measures them in the visible copy
// and lays a white box with the word in the selected colour over them, so the sentence itself
// keeps its format. An empty range changes nothing.
void NarrationView::highlightWord(int a, int b) {
    if (a == b || !_highlight || !_narrationLong) return;
    const std::u16string sentence = shownSentence();
    auto clampRange = [&](int from) {
        from = std::clamp(from, 0, static_cast<int>(sentence.size()));
        const int to = std::clamp(b, from, static_cast<int>(sentence.size()));
        return sentence.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    };
    std::u16string word = clampRange(a);
    auto& text = shownText();
    auto first = text.getCharBoundaries(a);
    // A character without bounds cannot be measured, so the word then starts one place later, in
    // the text as well as in the position.
    if (!first) {
        first = text.getCharBoundaries(a + 1);
        word = clampRange(a + 1);
    }
    auto last = text.getCharBoundaries(b);
    if (!last) last = text.getCharBoundaries(b - 1);
    // b is the character behind the word. If it has wrapped to the next line, its x is no use: a
    // word starting at x 200 with b at x 2 would be -198 wide. With the last character at x 260
    // and 15 wide, the end becomes 275 and the width 75. The + 1 lets tiny differences in y pass
    // as the same line.
    if (last && b - 1 >= 0 && last->y > first.value_or(*last).y + 1) {
        // The word ends a line: its end is the right edge of its last character.
        if (auto end = text.getCharBoundaries(b - 1)) last = runtime::Rectangle{end->x + end->width, end->y, 0, end->height};
    }
    // Only the highlight's own short text changes: the sentence stays laid out.
    if (_highlightText->text() != utf8(word)) _highlightText->setText(utf8(word));
    if (first && last) {
        const double w = last->x - first->x;
        _highlightBG->graphics().clear();
        _highlightBG->graphics().beginFill(0xFFFFFF);
        _highlightBG->graphics().drawRect(0, 0, w + 2, first->height + 4);
        _highlightBG->graphics().endFill();
        _highlightText->setWidth(w + 8);
        _highlightText->setHeight(first->height + 4);
        // The short copy lies directly in the slide container; the long one lies in
        // _scrollingTextContainer, whose offset has to be added.
        const double textX = &text == _narrationShort.get() ? text.x() : _scrollingTextContainer->x() + text.x();
        _highlight->setX(std::round(textX + first->x - _highlightOffsetX));
        const bool openShown = _scrollingTextContainer->visible();
        if (openShown) {
            // A scrolled text has moved up by contSrY, and the highlight, which is outside the
            // scrolling window, must move with it.
            const double scroll = _scrollingText ? _scrollingText->contSrY() : 0;
            _highlight->setY(std::round(_scrollingTextContainer->y() + text.y() + first->y - scroll - _highlightOffsetY));
        } else if (_highlight->y() == 0) {
            _highlight->setY(std::round(text.y() + first->y - _highlightOffsetY));
        }
    }
    _highlight->setVisible(true);
}

// Reached through the NARRATION_END event or through an update that finds no word left. Outside
// read-to-me mode it opens the text to word taps and gives texts too long for the closed box their
// button back. The frame listener goes too, or it would keep sending updates.
void NarrationView::endNarration() {
    if (_storyPagesView) _storyPagesView->onNarrationEnd();
    reset(false);
    if (mode() != StoryMode::READ_TO_ME) {
        _textClicksEnabled = true;
        if (_numTextLinesLong > 2 || (_numTextLinesLong == 2 && small())) {
            enableSlideButton(true);
            showUpSlideButton();
        }
    }
    if (_followingFrames) removeEventListener(Event::ENTER_FRAME, Listener::member(this, &NarrationView::onEndScreenFrame));
    _followingFrames = false;
    _narSoundChannel = nullptr;
}

void NarrationView::onNarrationEnd(Event&) { endNarration(); }

// Stops following and rewinds the model in both forms. With now, for a new start, the text also
// scrolls back and the highlight goes at once; without it, at the end, the last word stays lit for
// half a second.
void NarrationView::reset(bool now) {
    listenUpdates(false);
    if (!_narrationShort) {
        if (_model) _model->reset();
        return;
    }
    if (now) {
        _narrationShort->setScrollV(1);
        _previousTextLine = 0;
        if (_highlight) _highlight->setVisible(false);
    } else {
        hideHighlightLater();
    }
    if (_model) _model->reset();
}

void NarrationView::hideHighlightLater() {
    auto* s = scheduler();
    if (!s) return;
    // The token expires when destroy() renews _alive, and the weak pointer keeps this call from
    // holding on to a replaced highlight.
    auto alive = _alive.watch();
    std::weak_ptr<runtime::Sprite> highlight = _highlight;
    s->delayedCall(0.5, [alive, highlight] {
        if (alive.expired()) return;
        if (auto h = highlight.lock()) h->setVisible(false);
    });
}

void NarrationView::onPlayPause(bool paused) {
    // onNarrationUpdate lights no word while this is set, so the model keeps its place.
    _isPaused = paused;
    if (paused) {
        if (_highlight) _highlight->setVisible(false);
        SoundController::getInstance().pauseSounds();
    } else {
        SoundController::getInstance().unPauseSounds();
        // The word lit before the pause shows again where it was.
        if (_highlight && _following && !_highlightText->text().empty())
            _highlight->setVisible(true);
    }
}

// --- word taps ----------------------------------------------------------------------------

void NarrationView::onPress(Event&) {
    if (_scrollingText) _scrollingTextPreviousY = _scrollingText->contSrY();
}

void NarrationView::onRelease(Event& event) {
    // A text that moved 3 or more between press and release was dragged, not tapped: from 40 to 43
    // is a drag, from 40 to 42 a tap.
    if (_scrollingText && std::abs(_scrollingText->contSrY() - _scrollingTextPreviousY) >= 3) return;
    if (!_textClicksEnabled || !_narrationLong) return;
    auto* mouse = dynamic_cast<MouseEvent*>(&event);
    if (!mouse) return;
    auto& text = shownText();
    const auto local = text.globalToLocal({mouse->stageX, mouse->stageY});
    // The texts take no pointer input, so a release over them reaches the
    // background beneath: it still belongs to the text.
    const bool overText = local.x >= 0 && local.y >= 0 && local.x <= text.boxWidth() && local.y <= text.boxHeight();
    auto* target = event.target();
    // The button and the close strip have acted on the press already; handling their release as
    // well would toggle the box a second time.
    if (target == _closeHitArea.get() || target == _slideButton.get() || (target == _background.get() && !overText)) return;
    // In a closed box of several lines a tap opens the box instead of speaking a word.
    if (!_isUpPosition && _numTextLinesLong > 1) {
        onButtonClick(event);
        return;
    }
    tapTextAt(local.x, local.y);
}

// Counts the separators up to a, which gives the word's number from 0. In "The red fox" the word
// at 8 has blanks at 3 and 7 before it, so its number is 2. A separator at index 0 is not counted,
// and two in a row count twice.
int NarrationView::wordNumberAt(std::u16string_view text, int a) {
    int number = 0;
    for (int i = 1; i <= a && i < static_cast<int>(text.size()); ++i) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        if (c == u' ' || c == u'\u00A0' || c == u'\u2014') ++number;
    }
    return number;
}

// Turns a point in the visible copy into a word, lights it for half a second and plays its sound.
// Position and number come from the displayed sentence, while the audio name is looked up by that
// number in the model's JSON sentence. Without an audio name the word still lights up, but the
// page is not told.
void NarrationView::tapTextAt(double x, double y) {
    if (!_model || !_narrationLong) return;
    auto& text = shownText();
    const int index = text.getCharIndexAtPoint(x, y);
    const std::u16string sentence = shownSentence();
    if (index < 0 || index >= static_cast<int>(sentence.size())) return;
    if (NarrationUtils::isNonClickChar(std::u16string_view(sentence).substr(static_cast<std::size_t>(index), 1))) return;
    const int a = NarrationUtils::getFirstCharIndex(sentence, index);
    int b = NarrationUtils::getLastCharIndex(sentence, index);
    // An end of 0 is taken as "runs to the end of the sentence".
    if (b == 0) b = static_cast<int>(sentence.size());
    if (b <= a) return;
    highlightWord(a, b);
    hideHighlightLater();
    const std::u16string shown = sentence.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    const int number = wordNumberAt(sentence, a);
    const std::u16string json = runtime::Utf16Map::toUtf16(_model->sentenceFromJson());
    const std::u16string audio = NarrationUtils::getAudioFileName(number, json);
    if (audio.empty()) return;
    if (PageView* page = _storyPagesView ? _storyPagesView->getCurrentPage() : nullptr)
        page->wordClicked(utf8(NarrationUtils::getCleanWordClicked(number, json, NarrationUtils::Variant::Drop)));
    if (_useInternalAudio) {
        // Further taps make no sound for half a second after one has started. Here just the exact
        // words "The" and "End" have a sound.
        if (_endSoundActive) return;
        const std::string word = utf8(shown);
        const char* sound = word == "The" ? "EndScreenTheSound" : word == "End" ? "EndScreenEndSound" : nullptr;
        if (!sound) return;
        AudioPlayer::getInstance().playInternalSound(sound);
        _endSoundActive = true;
        auto alive = _alive.watch();
        if (auto* s = scheduler()) s->delayedCall(0.5, [this, alive] {
                // The token is tested before this is touched, since the view may be gone when the
                // delay ends.
                if (!alive.expired()) _endSoundActive = false;
            });
        return;
    }
    SoundController::getInstance().playSound(utf8(audio), a);
}

// --- teardown -----------------------------------------------------------------------------

void NarrationView::destroy() {
    // The container is the last member cleared and marks a finished teardown, so the destructor
    // may follow an explicit call.
    if (!_slideContainer) return;
    // Expires the tokens held by delayed calls still waiting, before the members they would use
    // are released.
    _alive.renew();
    listenUpdates(false);
    bus().removeEventListenersOf(this);
    removeEventListenersOf(this);
    // The parts are shared objects that others may keep alive, so listeners pointing to this view
    // must not stay on them.
    for (auto* part : std::initializer_list<runtime::EventDispatcher*>{_slideButton.get(), _closeHitArea.get(),
                                                                       _background.get(), _slideContainer.get()})
        if (part) part->removeEventListenersOf(this);
    // Needs the container, so it comes before the pointer is cleared; otherwise a running slide
    // would go on moving a discarded box.
    runtime::TweenEngine::current().killTweensOf(_slideContainer.get());
    if (_scrollingText) _scrollingText->destroy();
    _slideContainer->removeChildren();
    removeChildren();
    _model = nullptr;
    _storyPagesView = nullptr;
    _narSoundChannel = nullptr;
    _narrationShort = _narrationLong = _highlightText = nullptr;
    _highlight = _highlightBG = _closeHitArea = _scrollingTextContainer = nullptr;
    _scrollingText = nullptr;
    _slideContainer = nullptr;
}

}  // namespace story
