#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/view/AnxEventSender.h"
#include "runtime/geom/Geom.h"

namespace core {

class CacheLoader;
class Character;
class CharacterSWF;
class MCButton;

// The row of animated characters along the bottom of the home page. The
// arrows (and sideways swipes over the bar) turn the row by one character in
// a ripple that holds the app's animation lock; a tapped character opens its
// category page, or its story when it has only one.
class CharacterNavBar : public AnxEventSender {
public:
    static constexpr const char* CHAR_CLICKED = "CHAR_CLICKED";
    static constexpr const char* ANX_CATEGORY = "home-screens";
    static constexpr const char* DEFAULT_ARROWS_COLOR = "#B2FB6B";
    static constexpr double RIPPLE_STEP = 1.0 / 200;
    static constexpr double ENTRY_DELAY = 0.25;

    ~CharacterNavBar() override;
    std::string className() const override { return "CharacterNavBar"; }

    // The slot positions of a form factor (4 small, 6 large).
    static const std::vector<runtime::Point>& slotPositions(bool smallFormFactor);
    // The character a slot shows: (n + zeroIndex + slot) mod n.
    static int characterForSlot(int slot, int zeroIndex, int count);
    // The colour an arrows colour text gives: the text after its first
    // character read as hexadecimal, 0 when it is no such number.
    static std::uint32_t arrowsColor(const std::string& text);
    // Whether a stage point lies in the swipe band of the bar last put on the stage.
    static bool isSwipeWithin(double stageX, double stageY);
    static void resetClassState();

    // (Re)reads the characters: a new set loads its clips one after another.
    void init();
    void updateDisplay();
    // One step of the row: 1 moves every character a slot right, -1 left.
    void rotateChars(int direction);
    void destroy() override;

    int zeroIndex() const { return _zeroIndex; }
    int slotCount() const;
    // The character holders in catalogue order (those whose clip loaded).
    const std::vector<std::shared_ptr<CharacterSWF>>& charSWFs() const { return _charSWFs; }
    // The holder standing in a slot, if any.
    std::shared_ptr<CharacterSWF> holderInSlot(int slot) const;
    bool loading() const { return _charLoadingIndex < static_cast<int>(_characters.size()); }
    bool turning() const { return _turning; }

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    void listen(bool on);
    void colorArrows();
    void loadNext();
    void onCharLoaded();
    void allCharactersLoaded();
    void clearCharacters();
    void enterSlot(int slot);
    void animOutFinished(int slot);
    void animInFinished(int slot);
    int lastSlotOfRipple() const;
    void setLock(bool on);
    void onArrow(int direction, const char* label);
    void onTurnEvent(int direction);
    void onCharClicked(const std::string& slug);
    void sendAnxCharNavBarData(const std::string& action, const std::string& label = "");

    static runtime::Rectangle _hitRect;
    static bool _hasHitRect;

    std::shared_ptr<MCButton> btn_fwd, btn_back;
    std::vector<std::shared_ptr<Character>> _characters;
    std::vector<std::shared_ptr<CharacterSWF>> _charSWFs;
    std::vector<std::string> _charOrderSlugs;
    std::string _lastSlugSet;
    int _charLoadingIndex = 0;
    std::shared_ptr<CacheLoader> _loader;
    std::vector<std::shared_ptr<CharacterSWF>> _pending;  // loaded, not yet added
    int _zeroIndex = 0;
    int _direction = 0;
    std::vector<runtime::Point> _positionList;
    std::shared_ptr<Character> _currentCharacter;
    bool _charClicked = false;
    bool _turning = false;
    bool _lockHeld = false;
    bool _listening = false;
    bool _waitingThumbnails = false;
    std::string _pendingSfx;
    bool _arrowsColored = false;
};

}  // namespace core
