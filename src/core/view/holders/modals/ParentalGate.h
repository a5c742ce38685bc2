#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/view/holders/modals/ModalForms.h"

namespace core {

class CoreButton;

// The grown-ups' puzzle: the gate text names a few numbers as words, and exactly those keys of the
// nine-key pad must be switched on. A right answer becomes "OK_BTTN_ID"; a wrong one shakes the pad,
// clears it and is reported. One gate at a time, so the puzzle is class-level.
class ParentalGateNumpad : public ModalCustomObject {
public:
    static constexpr const char* bttnIdBase = "NUM_PAD_";
    static constexpr const char* PG_ITEM = "PG_ITEM_";
    static constexpr double SHAKE_OFFSET = 20;
    static constexpr double SHAKE_STEP = 0.1;
    // A setting that fixes the draw, for scripted runs.
    static constexpr const char* SEED_SETTING = "gate.seed";

    std::string className() const override { return "ParentalGateNumpad"; }

    // Draws the numbers for the record's keys and fills the placeholders of its second text.
    static void staticInit(const ModalData& record);
    // The same with a chosen source of positions: pick(n) gives one of 0..n-1.
    static void prepare(const ModalData& record, const std::function<int(int)>& pick);
    static const std::string& answer();
    static int wordCount();
    static int keyCount();

    std::string checkButtons(const std::string& bttnId) override;
    void destroy() override;

private:
    std::vector<std::shared_ptr<CoreButton>> keys();
    void wrongAnswer(const std::vector<std::shared_ptr<CoreButton>>& keys);
    std::vector<double> _startX;
};

// Asks for a year of birth; below the minimum age the answer is "CANCEL_BTTN_ID".
class ParentalGateAge : public LabeledTextEntries {
public:
    static constexpr int _MIN_AGE = 14;
    std::string className() const override { return "ParentalGateAge"; }
    static int lastAgeEntered() { return _lastAgeEntered; }
    // The answer for a typed year of birth.
    static std::string answerFor(const std::string& typed);
    std::string checkButtons(const std::string& bttnId) override;

private:
    static int _lastAgeEntered;
};

}  // namespace core
