/*
 * Two gates that turn a button press into a dialog answer. The number pad draws its puzzle into
 * state shared by the whole class, so a draw must come before the first press is judged, and
 * destroying a pad empties that state for the next one. Each key press then compares the
 * switched-on keys with the drawn answer. The age gate steps in just for the OK button and swaps
 * it for cancel when the typed year gives too low an age.
 */
#include "core/view/holders/modals/ParentalGate.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "core/anx/AnxTypes.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/models/enum/ModalIds.h"
#include "core/settings/Settings.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/utils/Validation.h"
#include "core/view/holders/components/CoreButton.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "runtime/core/Application.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;

struct GateState {
    int keyCount = 0;
    int wordCount = 0;
    std::string answer;
};

// Created on first use and shared by all pads, so a new draw replaces the puzzle of one still
// open.
GateState& gate() {
    static GateState s;
    return s;
}

// The whole number after the last "_" of a key id; -1 when there is none.
int keyNumber(const std::string& id) {
    // "NUM_PAD_7" gives 7, while "NUM_PAD_" and "NUM_PAD_x" give -1. The limit of six digits keeps
    // stoi within int.
    auto at = id.rfind('_');
    if (at == std::string::npos || at + 1 >= id.size()) return -1;
    const std::string digits = id.substr(at + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return -1;
    return std::stoi(digits);
}

}  // namespace

const std::string& ParentalGateNumpad::answer() { return gate().answer; }
int ParentalGateNumpad::wordCount() { return gate().wordCount; }
int ParentalGateNumpad::keyCount() { return gate().keyCount; }

void ParentalGateNumpad::staticInit(const ModalData& record) {
    static std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Scripted runs fix the draw so that they can answer; every showing then names the same numbers.
    const std::string seed = Settings::get(SEED_SETTING, "");
    // At most nine digits pass, so the value fits an unsigned int. Reseeding happens on each call,
    // which is what repeats the same draw.
    if (!seed.empty() && seed.size() < 10 && seed.find_first_not_of("0123456789") == std::string::npos)
        random.seed(static_cast<unsigned>(std::stoul(seed)));
    // The range 0..n-1 is valid because prepare asks for a position only while candidates remain,
    // so n is at least 1.
    prepare(record, [](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); });
}

void ParentalGateNumpad::prepare(const ModalData& record, const std::function<int(int)>& pick) {
    auto& s = gate();
    const Json bttns = record.bttns();
    s.keyCount = static_cast<int>(bttns.size());
    std::vector<int> candidates;
    for (auto& b : bttns) {
        const std::string id = b.is_object() && b.contains("id") && b["id"].is_string() ? b["id"].get<std::string>() : "";
        const int n = keyNumber(id);
        // Keys without a number still count in keyCount but can't be drawn.
        if (n >= 0) candidates.push_back(n);
    }
    const Json texts = record.texts();
    const std::string second = texts.size() > 1 && texts[1].is_string() ? texts[1].get<std::string>() : "";
    // Each placeholder takes a pair of # signs, so six of them mean three words.
    s.wordCount = static_cast<int>(std::count(second.begin(), second.end(), '#') / 2);
    std::vector<int> chosen;
    Json subs = Json::object();
    for (int i = 0; i < s.wordCount && !candidates.empty(); ++i) {
        // A drawn number is erased, so none comes twice. With candidates 1 to 9 and picks 2, 2, 0
        // the numbers are 3, 4 and 1. The clamp keeps a pick outside the range from indexing past
        // the list.
        const int at = std::clamp(pick(static_cast<int>(candidates.size())), 0, static_cast<int>(candidates.size()) - 1);
        const int number = candidates[at];
        candidates.erase(candidates.begin() + at);
        chosen.push_back(number);
        subs[std::string(PG_ITEM) + std::to_string(i)] = HtmlTextUtil::getWordForNumber(number);
    }
    // Presses are read in pad order, so the answer must be ascending: 3, 4, 1 becomes "134", while
    // the words keep the drawn order.
    std::sort(chosen.begin(), chosen.end());
    s.answer.clear();
    for (int n : chosen) s.answer += std::to_string(n);
    HtmlTextUtil::textSubstitutions(subs);
}

std::vector<std::shared_ptr<CoreButton>> ParentalGateNumpad::keys() {
    std::vector<std::shared_ptr<CoreButton>> out;
    auto dialog = parentModal();
    if (!dialog) return out;
    // A key that isn't found stays in the list as null, so that positions still match the button
    // numbers; callers must test each entry.
    for (int i = 0; i < gate().keyCount; ++i)
        out.push_back(std::dynamic_pointer_cast<CoreButton>(
            dialog->getHolderFromChild(std::string(ModalDialog::BUTTON_BASE_NAME) + std::to_string(i))));
    return out;
}

std::string ParentalGateNumpad::checkButtons(const std::string& bttnId) {
    // Ids that aren't numbered pad keys, such as cancel, pass through unchanged.
    if (bttnId.rfind(bttnIdBase, 0) != 0 || keyNumber(bttnId) < 0) return bttnId;
    auto pad = keys();
    if (_startX.empty())
        for (auto& key : pad) _startX.push_back(key ? key->x() : 0);
    // Digits come from positions, not ids, so button i must carry number i + 1, and one digit per
    // key holds up to nine keys. Buttons 0, 2 and 3 switched on give "134".
    std::string digits;
    for (std::size_t i = 0; i < pad.size(); ++i)
        if (pad[i] && pad[i]->selected()) digits += std::to_string(i + 1);
    const auto& s = gate();
    // Too few keys is no mistake yet; judging starts once as many are on as there are words.
    if (static_cast<int>(digits.size()) < s.wordCount) return "";
    if (static_cast<int>(digits.size()) == s.wordCount && digits == s.answer) {
        for (auto& key : pad)
            if (key) key->disabled = true;
        return ModalIds::OK_BTTN_ID;
    }
    wrongAnswer(pad);
    return "";
}

void ParentalGateNumpad::wrongAnswer(const std::vector<std::shared_ptr<CoreButton>>& pad) {
    if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_AGE_GATE_FAILED, AnxTypes::ANX_TYPE_COUCHBASE) &&
        CouchbaseTracker::instantiated())
        CouchbaseTracker::getInstance().trackAppSessionEvent("action", AnxEvents::EVENT_AGE_GATE_FAILED);
    auto* app = runtime::Application::current();
    auto* tweens = app ? &app->service<runtime::TweenEngine>() : nullptr;
    for (std::size_t i = 0; i < pad.size(); ++i) {
        auto key = pad[i];
        if (!key || !key->view) continue;
        key->disabled = true;
        // The resting place was noted at the first press, before any shake could move the key.
        const double x = i < _startX.size() ? _startX[i] : key->x();
        // The tween may outlive the key, so the callback holds it weakly.
        std::weak_ptr<CoreButton> weak = key;
        auto done = [weak, x] {
            if (auto k = weak.lock()) {
                k->setX(x);
                k->disabled = false;
                k->setSelected(false);
            }
        };
        // Without a running application there is no shake, but the keys are still cleared and
        // enabled.
        if (!tweens) {
            done();
            continue;
        }
        tweens->killTweensOf(key->view.get());
        tweens->fromTo(key->view, SHAKE_STEP, runtime::TweenVars().x(x + SHAKE_OFFSET),
                       runtime::TweenVars().x(x).ease(runtime::Ease::linear).repeat(4).yoyo(true).onComplete(done));
    }
}

void ParentalGateNumpad::destroy() {
    auto& s = gate();
    s.wordCount = 0;
    s.answer.clear();
    s.keyCount = 0;
    _startX.clear();
    ModalCustomObject::destroy();
}

// --- age gate ---------------------------------------------------------------

int ParentalGateAge::_lastAgeEntered = 0;

std::string ParentalGateAge::answerFor(const std::string& typed) {
    int year = 0;
    const auto first = typed.find_first_not_of(" \t");
    const std::string t = first == std::string::npos ? "" : typed.substr(first);
    // Blanks in front are gone, so the text starts with a digit and stoi can't throw; six
    // characters can't overflow. " 1980" gives 1980, "19a0" leaves 0.
    if (!t.empty() && t.size() <= 6 && t.find_first_not_of("0123456789 ") == std::string::npos) year = std::stoi(t);
    // Stored even when the gate refuses; an unusable year is stored as age 0, which leads to
    // cancel.
    _lastAgeEntered = year > 0 ? Validation::getValidAge(year) : 0;
    return _lastAgeEntered < _MIN_AGE ? ModalIds::CANCEL_BTTN_ID : ModalIds::OK_BTTN_ID;
}

std::string ParentalGateAge::checkButtons(const std::string& bttnId) {
    if (bttnId != ModalIds::OK_BTTN_ID) return bttnId;
    auto t = texts();
    // A form without entries counts as an empty answer.
    return answerFor(t.empty() ? "" : t[0]);
}

}  // namespace core
