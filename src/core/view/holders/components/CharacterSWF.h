#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/view/holders/components/MCButton.h"
#include "runtime/display/MovieClip.h"
#include "runtime/geom/Geom.h"

namespace core {

// One character of the character bar: a button around the character's
// animation clip. The clip plays four segments, each from its start label to
// its end label ("in" to "animFinished_in" and so on), and stops at the end
// label, where the pending finish callback runs once with the slot index.
class CharacterSWF : public MCButton {
public:
    using FinishFunc = std::function<void(int slotIndex)>;

    static constexpr const char* IN = "in";
    static constexpr const char* IN_BACK = "in_back";
    static constexpr const char* OUT = "out";
    static constexpr const char* OUT_BACK = "out_back";
    static constexpr const char* FINISHED_PREFIX = "animFinished_";
    // The small form factor shows the characters a little larger.
    static constexpr double SMALL_SCALE_X = 1.2;
    static constexpr double SMALL_SCALE_Y = 1.1;

    std::string className() const override { return "CharacterSWF"; }

    // Remembers the slot, its position and the callback; hides the character.
    void setPosition(int slotIndex, runtime::Point position, FinishFunc onFinished);
    void animIn(int direction);
    void animOut(FinishFunc onFinished, int direction);
    // On a change of mode only: offline tints the character white and keeps
    // the press tint off.
    void updateDisplay(const std::string& displayMode);
    void destroy() override;

    int slotIndex() const { return _slotIndex; }
    bool initialized() const { return _initialized; }
    const runtime::MovieClipPtr& charClip() const { return _charClip; }
    // The frame a segment label starts at (1 when the clip lacks it).
    int startFrame(const std::string& label) const;

protected:
    void dohInit() override;

private:
    void playFrom(const std::string& label);
    void finished();

    runtime::MovieClipPtr _charClip;
    std::map<std::string, int> _startFrames;
    FinishFunc _onFinished;
    int _slotIndex = -1;
    runtime::Point _position;
    bool _initialized = false;
    std::string _lastDisplayMode;
};

}  // namespace core
