/*
 * Drives a quiz panel as a small state machine moved on by presses and by update(). A press on the
 * idle panel opens it, and update() waits for the opening's end frame before activate() makes the
 * answer clips pressable. A press on an answer plays its sequence, and update() waits again before
 * it decides whether to close. _modalActive tells the two waits apart. _frameWatcher holds the
 * frame waited for and also acts as the busy flag, since presses are ignored until it is empty.
 */
#include "story/components/QuizModalComponent.h"

#include <algorithm>
#include <cctype>

#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "story/components/AnimationPlayerComponent.h"
#include "story/components/ComponentManager.h"
#include "story/events/StoryEvent.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/SequenceModel.h"
#include "story/utils/ObjectUtils.h"

namespace story {

using Json = nlohmann::ordered_json;

namespace {
std::shared_ptr<runtime::MovieClip> childClip(const runtime::MovieClip& panel, const std::string& name) {
    return std::dynamic_pointer_cast<runtime::MovieClip>(panel.getChildByName(name));
}

// The first sequence of a parameter block, or nullptr.
const Json* firstSequence(const Json* block) {
    // The returned pointer points into the block, so it is valid only as long as that JSON is.
    if (!block) return nullptr;
    auto it = block->find("sequences");
    if (it == block->end() || !it->is_array() || it->empty() || !it->front().is_object()) return nullptr;
    return &it->front();
}

bool hidesTextbox(const Json* sequence) {
    return sequence && ObjectUtils::toLowerCase(ObjectUtils::givenText(*sequence, "hideTextbox")) == "true";
}
}  // namespace

QuizModalComponent::QuizModalComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                       const std::shared_ptr<runtime::MovieClip>& target)
    : PressComponent(host, std::move(description), target, "QuizModal") {
    // Without a named close button, the end of any answer's sequence closes the panel.
    _closeButtonName = parameterText("closeButton", "target");
    _autoClose = _closeButtonName.empty();
    // Each sequence is wrapped in a model of its own so that answer() can play one without the
    // others.
    if (const Json* clicks = parameter("onClickClips")) {
        auto it = clicks->find("sequences");
        if (it != clicks->end() && it->is_array())
            for (const auto& sequence : *it)
                if (sequence.is_object())
                    _clickableSequences.push_back(
                        std::make_shared<InteractiveSequencesModel>(Json{{"sequences", Json::array({sequence})}}));
    }
}

QuizModalComponent::~QuizModalComponent() { destroy(); }

// Takes a frame number or a label: "12" matches when the clip is on frame 12 or on a label named
// "12". An empty frame is never reached.
bool QuizModalComponent::reached(const runtime::MovieClip& clip, const std::string& frame) {
    if (frame.empty()) return false;
    // The limit of eight digits keeps std::stoi within a 32-bit int, so it cannot throw here;
    // longer digit strings are compared only as labels.
    if (std::all_of(frame.begin(), frame.end(), [](unsigned char c) { return std::isdigit(c); }) && frame.size() < 9 &&
        clip.currentFrame() == std::stoi(frame))
        return true;
    return clip.currentLabel() == frame;
}

void QuizModalComponent::onPress(runtime::Event& event) {
    // An opening or answer is still running, and a second press would replace the frame being
    // waited for.
    if (!_frameWatcher.empty()) return;
    auto panel = getTargetMovieClip();
    if (!panel) return;
    if (!_modalActive) {
        open(*panel);
        return;
    }
    auto* pressed = dynamic_cast<runtime::DisplayObject*>(event.target());
    if (pressed) answer(pressed->name());
}

void QuizModalComponent::open(runtime::MovieClip& panel) {
    raise(panel);
    const Json* onOpen = parameter("onOpen");
    if (!onOpen) return;
    // If the opening does not play there is no end frame to wait for, so the order is put back and
    // the panel stays idle for another press.
    if (!playParameter("onOpen", true, true)) {
        restoreZOrder();
        return;
    }
    const Json* first = firstSequence(onOpen);
    // From here on presses are blocked until update() sees this frame on the panel.
    _frameWatcher = first ? ObjectUtils::givenText(*first, "sequenceEnd") : std::string();
    if (hidesTextbox(first)) post(StoryEvent::TEXTBOX_HIDE);
}

void QuizModalComponent::answer(const std::string& pressedName) {
    auto matches = [&](const std::weak_ptr<runtime::MovieClip>& c) {
        auto clip = c.lock();
        return clip && clip->name() == pressedName;
    };
    // Presses elsewhere on the open panel arrive here too; only names of live answer clips go
    // further.
    if (std::none_of(_clickableClips.begin(), _clickableClips.end(), matches)) return;
    auto panel = getTargetMovieClip();
    auto* host = getComponentManager();
    if (!panel || !host || !host->getAnimationPlayer() || _clickableSequences.empty()) return;
    // The first sequence is the fallback. With sequences for "a" and "c", a press on "b" plays the
    // one for "a".
    auto block = _clickableSequences.front();
    for (const auto& candidate : _clickableSequences)
        if (!candidate->sequences().empty() && candidate->sequences().front()->target == pressedName) {
            block = candidate;
            break;
        }
    if (block->sequences().empty()) return;
    // The clip watched is the sequence's target, which under the fallback differs from the pressed
    // one.
    auto monitored = childClip(*panel, block->sequences().front()->target);
    if (!monitored) return;
    // Every early return lies above this line, so the panel's listener is switched off only when
    // an answer really plays. close() switches it on again.
    listen(false);
    _monitoredClip = monitored;
    host->getAnimationPlayer()->playAnimation(block, monitored);
    _frameWatcher = block->sequences().front()->sequenceEnd;
}

void QuizModalComponent::update() {
    if (_frameWatcher.empty()) return;
    auto panel = getTargetMovieClip();
    if (!panel) return;
    // The same watcher serves both phases: before activation it is checked against the panel,
    // afterwards against the answer's clip.
    if (!_modalActive) {
        if (reached(*panel, _frameWatcher)) activate(*panel);
        return;
    }
    auto monitored = _monitoredClip.lock();
    if (!monitored || !reached(*monitored, _frameWatcher)) return;
    // Cleared even if the panel stays open, so that the next answer can be pressed.
    _frameWatcher.clear();
    if (_autoClose || monitored->name() == _closeButtonName) close();
}

// Rebuilds the answer list on every opening; entries that are not strings or name no child clip
// are skipped.
void QuizModalComponent::activate(runtime::MovieClip& panel) {
    _clickableClips.clear();
    if (const auto* model = getComponentModel().get(); model && model->parameters) {
        auto it = model->parameters->find("clickableClips");
        if (it != model->parameters->end() && it->is_array())
            for (const auto& name : *it) {
                if (!name.is_string()) continue;
                auto clip = childClip(panel, name.get<std::string>());
                if (!clip) continue;
                listenToAnswer(*clip);
                // With its children out of mouse handling, the clip itself is the event target,
                // and its name is what answer() compares.
                clip->setMouseChildren(false);
                // Rewinds the answer, which may still stand on the end frame of an earlier round.
                clip->gotoAndStop(1);
                _clickableClips.push_back(clip);
            }
    }
    _frameWatcher.clear();
    _modalActive = true;
}

// The panel can be opened repeatedly, so clips already registered are skipped. An expired entry
// locks to null and never matches a live clip.
void QuizModalComponent::listenToAnswer(runtime::MovieClip& clip) {
    for (const auto& known : _answerListeners)
        if (known.lock().get() == &clip) return;
    clip.addEventListener(runtime::MouseEvent::MOUSE_DOWN, runtime::Listener::member(this, &QuizModalComponent::onPress));
    _answerListeners.push_back(clip.sharedAs<runtime::MovieClip>());
}

void QuizModalComponent::close() {
    const Json* onClose = parameter("onClose");
    if (onClose) playParameter("onClose", true);
    // Without an "onClose" block the sequence is null, which counts as not hiding, so the textbox
    // is shown.
    if (!hidesTextbox(firstSequence(onClose))) post(StoryEvent::TEXTBOX_SHOW);
    _clickableClips.clear();
    _modalActive = false;
    restoreZOrder();
    listen(true);
}

void QuizModalComponent::raise(runtime::MovieClip& panel) {
    auto* container = panel.parent();
    if (!container) return;
    // The order must be recorded before the panel moves. Children A, panel, B are stored that way,
    // then become A, B, panel.
    _zOrder.clear();
    for (int i = 0; i < container->numChildren(); ++i) _zOrder.push_back(container->getChildAt(i));
    container->setChildIndex(&panel, container->numChildren() - 1);
}

void QuizModalComponent::restoreZOrder() {
    auto panel = getTargetMovieClip();
    auto* container = panel ? panel->parent() : nullptr;
    if (!container) return;
    // Goes upward from 0, so each child set in place stays there while later ones are inserted
    // behind it. Children that are gone or have moved to another parent are skipped.
    for (std::size_t i = 0; i < _zOrder.size(); ++i) {
        auto child = _zOrder[i].lock();
        // The index is clamped because the container may have shrunk: with 3 children left,
        // recorded place 4 becomes 2.
        if (child && child->parent() == container)
            container->setChildIndex(child.get(), std::min(static_cast<int>(i), container->numChildren() - 1));
    }
}

void QuizModalComponent::reset() {
    restoreZOrder();
    _modalActive = false;
}

// Also called by the destructor, so it may run twice; the emptied lists leave the second pass no
// answer clips to release.
void QuizModalComponent::destroy() {
    PressComponent::destroy();
    const auto listener = runtime::Listener::member(this, &QuizModalComponent::onPress);
    for (const auto& known : _answerListeners)
        if (auto clip = known.lock()) clip->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
    _answerListeners.clear();
    _clickableClips.clear();
    _monitoredClip.reset();
    _modalActive = false;
    _frameWatcher.clear();
    _zOrder.clear();
}

}  // namespace story
