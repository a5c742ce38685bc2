#pragma once
#include <memory>
#include <string>

#include "runtime/core/LifeToken.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFormat.h"

namespace runtime {
class Event;
class SoundChannel;
}  // namespace runtime

namespace story {

class NarrationModel;
class ScrollingSprite;
class StoryEvent;
class StoryPagesView;

// The text box at the bottom of a story page: it shows the page's sentence,
// lights each word when the narration channel's position reaches its time,
// plays a tapped word alone, and slides up to show a text of several lines
// (in a drag-scrolling view when it is taller than the box can grow). The
// lit word is a separate small highlight laid over the text, so following
// the narration never lays the sentence out again.
class NarrationView : public runtime::Sprite {
public:
    static constexpr const char* END_SCREEN_NARRATION = "EndScreen_NAR_Sound";
    static constexpr std::uint32_t COLOR_IDLE = 0x000000;
    static constexpr std::uint32_t COLOR_SELECTED = 0x00A8A8;
    static constexpr int MAX_UP_Y = -454;
    static constexpr int HIDDEN_Y = 10;

    // pages may be null (a box of its own, as the end page makes).
    NarrationView(const std::string& textStyle = "", StoryPagesView* pages = nullptr, bool centered = false,
                  bool internalAudio = false);
    ~NarrationView() override;

    void populate(std::shared_ptr<NarrationModel> model, bool centered = false, bool internalAudio = false);
    void start();
    void reset(bool now = true);
    void enableTextClicks(bool on) { _textClicksEnabled = on; }
    void enableSlideButton(bool on);
    void showDisabledSlideButton() { slideButtonFrame("disabled"); }
    void showUpSlideButton() { slideButtonFrame("arrowUp"); }
    void showDownSlideButton() { slideButtonFrame("arrowDown"); }
    void onPlayPause(bool paused);
    void endNarration();
    void hide();
    void show();
    void destroy();

    double getTextBoxHeight() const { return _boxHeightShort; }
    int getTextBoxWidth() const { return _boxWidth; }
    bool getIsPaused() const { return _isPaused; }

    // What tests and the automation read.
    bool textClicksEnabled() const { return _textClicksEnabled; }
    bool isUp() const { return _isUpPosition; }
    int numTextLinesLong() const { return _numTextLinesLong; }
    int numTextLinesShort() const { return _numTextLinesShort; }
    int boxUpY() const { return _boxUpY; }
    int boxDownY() const { return _boxDownY; }
    int textLeftMargin() const { return _textLeftMargin; }
    int percentOfWidth() const { return _percentOfWidth; }
    bool highlightShown() const { return _highlight && _highlight->visible(); }
    std::string highlightedText() const { return _highlightText ? _highlightText->text() : std::string(); }
    const std::shared_ptr<runtime::Sprite>& slideContainer() const { return _slideContainer; }
    const std::shared_ptr<runtime::Sprite>& highlight() const { return _highlight; }
    const std::shared_ptr<runtime::TextField>& narrationShort() const { return _narrationShort; }
    const std::shared_ptr<runtime::TextField>& narrationLong() const { return _narrationLong; }
    const std::shared_ptr<runtime::MovieClip>& slideButton() const { return _slideButton; }
    ScrollingSprite* scroller() const { return _scrollingText.get(); }
    // The word tap at a point of the shown text's own coordinates; the tests
    // use it to hit characters at their edges.
    void tapTextAt(double x, double y);
    // Lights the units [a, b) of the shown sentence.
    void highlightWord(int a, int b);
    // The tapped word's number in the sentence's word list for index a.
    static int wordNumberAt(std::u16string_view text, int a);

private:
    void createText(const std::string& sentence);
    void onAdjustHeight();
    void slideBox(bool disable = false);
    void slideDown(bool disable = false);
    void slideUp(bool disable = false);
    void slideTo(double y, double seconds);
    void onButtonClick(runtime::Event& event);
    void onBackgroundClick(runtime::Event& event);
    void onInteractionClick(runtime::Event& event);
    void onStartNarration(runtime::Event& event);
    void onNarrationEnd(runtime::Event& event);
    void onHide(runtime::Event& event) { hide(); }
    void onShow(runtime::Event& event) { show(); }
    void onNarrationUpdate(StoryEvent& event);
    void onEndScreenStarted(StoryEvent& event);
    void onEndScreenFrame(runtime::Event& event);
    void onPress(runtime::Event& event);
    void onRelease(runtime::Event& event);
    void slideButtonFrame(const char* label);
    void hideHighlightLater();
    void listenUpdates(bool on);
    bool narrationPlaying() const;
    bool transitionActive() const;
    bool forceUp() const;
    runtime::TextField& shownText() const;
    std::u16string shownSentence() const;

    std::shared_ptr<NarrationModel> _model;
    StoryPagesView* _storyPagesView = nullptr;
    bool _isCentered = false;
    bool _useInternalAudio = false;
    int _percentOfWidth = 70;
    double _fontSize = 28;
    double _fontLeading = 4;
    double _boxHeightShort = 65;
    int _boxMaxY = MAX_UP_Y;
    int _boxDownY = -130;
    int _textTopMargin = 62;
    int _textTopMarginSingleLine = 52;
    int _textTopMarginTwoLine = 32;
    double _backgroundWidth = 0;
    int _boxWidth = 0;
    int _textLeftMargin = 0;
    int _boxUpY = MAX_UP_Y;
    int _previousBoxUpY = MAX_UP_Y;
    int _numTextLinesLong = 0;
    int _numTextLinesShort = 1;
    int _previousTextLine = 0;
    bool _textClicksEnabled = false;
    bool _isPaused = false;
    bool _isUpPosition = false;
    bool _endSoundActive = false;
    bool _following = false;
    bool _followingFrames = false;
    double _scrollingTextPreviousY = 0;
    int _highlightOffsetX = 2;
    int _highlightOffsetY = 2;
    std::shared_ptr<runtime::SoundChannel> _narSoundChannel;
    runtime::TextFormat _formatIdle;
    runtime::TextFormat _formatSelected;
    std::shared_ptr<runtime::Sprite> _slideContainer;
    std::shared_ptr<runtime::DisplayObject> _background;
    std::shared_ptr<runtime::TextField> _narrationShort;
    std::shared_ptr<runtime::TextField> _narrationLong;
    std::shared_ptr<runtime::Sprite> _scrollingTextContainer;
    std::shared_ptr<ScrollingSprite> _scrollingText;
    std::shared_ptr<runtime::Sprite> _closeHitArea;
    std::shared_ptr<runtime::MovieClip> _slideButton;
    std::shared_ptr<runtime::Sprite> _highlight;
    std::shared_ptr<runtime::Sprite> _highlightBG;
    std::shared_ptr<runtime::TextField> _highlightText;
    runtime::LifeToken _alive;
};

}  // namespace story
