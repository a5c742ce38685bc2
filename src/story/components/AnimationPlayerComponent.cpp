/*
 * Runs sequence blocks on clips and watches them frame by frame. playAnimation registers a monitor
 * for a sequence and sends its clip to the start; updateWithFrameNum then walks the slots, handles
 * sound labels, posts notices and tests for the end. When a sequence ends its monitor is killed
 * first, then the end is posted, the story may advance and the page may be told. Listeners can
 * kill monitors or destroy the player during a post, so a step holds its own pointers and checks a
 * life token before it touches members again.
 */
#include "story/components/AnimationPlayerComponent.h"

#include <charconv>
#include <string_view>

#include "story/events/AudioEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/components/ComponentManager.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/utils/AppDebugger.h"
#include "story/view/PageHost.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;

namespace {
constexpr const char* ORIGIN = "[ AnimationPlayerComponent ]";

template <class E, class... A>
void post(A&&... args) {
    E e(std::forward<A>(args)...);
    CentralEventDispatcher::getInstance().dispatchEvent(e);
}

// "sound:ID" names a sound; the id is the text up to the next ":".
bool soundLabel(std::string_view frame, std::string_view& id) {
    // For "sound:12:x" the colons are at 5 and 8, so the id is the two characters "12". A bare
    // "sound" is still a sound label, with an empty id. The id is a view into the frame text and
    // is valid only while that text is unchanged.
    const auto colon = frame.find(':');
    if (frame.substr(0, colon) != "sound") return false;
    if (colon == std::string_view::npos) {
        id = {};
    } else {
        const auto next = frame.find(':', colon + 1);
        id = frame.substr(colon + 1, next == std::string_view::npos ? std::string_view::npos : next - colon - 1);
    }
    return true;
}
}  // namespace

AnimationPlayerComponent::AnimationPlayerComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                                   const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {}

std::shared_ptr<runtime::MovieClip> AnimationPlayerComponent::clipOnPage(const std::string& name) const {
    auto* host = getComponentManager();
    PageView* page = host ? host->getPageView() : nullptr;
    auto container = page ? page->getAssetsContainer() : nullptr;
    if (!container) return nullptr;
    return std::dynamic_pointer_cast<runtime::MovieClip>(container->getChildByName(name));
}

// Virtual calls made in a destructor resolve to this class, so destroy() and the reset() it calls
// run the versions of this class even when a subclass overrides them.
AnimationPlayerComponent::~AnimationPlayerComponent() { destroy(); }

void AnimationPlayerComponent::playAnimation(const std::shared_ptr<InteractiveSequencesModel>& block,
                                             const std::shared_ptr<runtime::MovieClip>& target, bool storyAudio) {
    if (!block) return;
    const bool waitsOnStart = block->isNarration() || !block->sounds().sounds().empty();
    for (const auto& sequence : block->sequences()) {
        auto clip = target ? target : clipOnPage(sequence->target);
        if (!clip) {
            AppDebugger::getInstance().warn("no clip for the sequence of " + sequence->target, std::string(ORIGIN) + " playAnimation");
            continue;
        }
        // The end reference goes before the start reference; both parameters are strings, so
        // swapping them would still compile.
        auto monitor = std::make_shared<ComponentAnimationMonitor>(sequence->sequenceEnd, sequence->sequenceStart, clip, block,
                                                                   storyAudio, sequence->autoAdvance);
        // A refused sequence is skipped before goToFrame, so a clip that is already being watched
        // is not thrown back to a start frame.
        if (!_monitors.addMonitor(sequence->target, monitor)) continue;
        // A start the clip lacks is logged; the monitor stays.
        ComponentAnimationMonitor::goToFrame(*clip, sequence->sequenceStart, waitsOnStart);
    }
}

void AnimationPlayerComponent::updateWithFrameNum() {
    auto slots = _monitors.getAnimationMonitors();
    if (slots->empty()) return;
    auto alive = _alive.watch();
    bool ended = false;
    bool narrationEnded = false;
    bool advanced = false;
    // The count is fixed up front, so a monitor that a listener appends during this step is first
    // looked at on the next one. Indexing is needed because such an append may reallocate the
    // vector and invalidate iterators; kills do not shrink it, so the count stays in range.
    const std::size_t count = slots->size();
    for (std::size_t i = 0; i < count; ++i) {
        // This copy keeps the monitor alive when a listener empties its slot.
        auto monitor = (*slots)[i];
        if (!monitor) continue;
        auto clip = monitor->monitorTarget();
        if (!clip) continue;
        // The label is read from the timeline, kept here for the listeners below.
        const runtime::TimelinePtr timeline = clip->timeline();
        const std::string& label = clip->currentFrameLabel();
        const int frame = clip->currentFrame();
        // An unlabelled frame is recorded by its number, so frame 37 becomes "37". A 32-bit int
        // needs at most 11 characters, so the buffer is large enough, and to_chars writes no
        // terminator, hence the explicit length.
        if (label.empty()) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, frame).ptr;
            monitor->setCurrentFrame(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        } else {
            monitor->setCurrentFrame(label);
        }
        const std::int32_t offset = monitor->curFrame();

        std::string_view soundId;
        if (soundLabel(monitor->currentFrame(), soundId)) {
            if (monitor->storyAudio()) {
                if (PageView* page = getComponentManager() ? getComponentManager()->getPageView() : nullptr)
                    page->host().playSound(std::string(soundId));
            }
            else post<AudioEvent>(AudioEvent::PLAY_MAIN_APP_SOUND, Json{{"audio", soundId}});
        }
        // Looping clips pass labels every few frames: the notice (and its
        // payload) is made only when someone listens for it.
        if (!label.empty() && CentralEventDispatcher::getInstance().hasEventListener(StoryEvent::FRAME_LABEL_NOTICE))
            post<StoryEvent>(StoryEvent::FRAME_LABEL_NOTICE, Json{{"name", clip->name()}, {"frameLabel", label}});
        // The token comes first: once the player is gone, neither _monitors nor the host pointer
        // may be read, and the rest of the walk is dropped.
        if (alive.expired()) return;
        if (!monitor->isLive()) continue;  // killed by a listener of those posts

        const std::string& end = monitor->lastFrame();
        // An offset of -1 means none. A previous offset of 12 followed by -1 therefore says the
        // time has run out, while a new monitor has -1 in both places and is not taken as ended.
        const bool timeUp = offset == -1 && monitor->previousFrameNum() != -1;
        // An end matches by label or by number. frameNumber gives 0 for a label and frames count
        // from 1, so a label end cannot match by number; the end "40" matches when the clip shows
        // frame 40.
        const bool reached = timeUp || (!label.empty() && label == end) ||
                             frame == ComponentAnimationMonitor::frameNumber(end);
        if (reached) {
            const auto& block = monitor->interactiveSequencesModel();
            // Read before the kill, because releasing the monitor drops its block.
            narrationEnded = block && block->isNarration();
            // A loop ends the step without ending the sequence: the monitor stays, nothing is
            // reported as ended, and the slots after it wait for the next step.
            if (!monitor->loopFrame().empty()) {
                ComponentAnimationMonitor::goToFrame(*clip, monitor->loopFrame(), true);
                return;
            }
            // The slot is emptied before the posts, so a listener may start
            // the clip again or destroy this player.
            const std::string autoAdvance = monitor->autoAdvance();
            const std::string endFrame = end;
            // This also moves the clip to its end frame, which matters when time ran out before
            // the clip got there.
            _monitors.killSequence(clip->name());
            ended = true;
            post<StoryEvent>(StoryEvent::END_FRAME_REACHED, Json{{"frameLabel", endFrame}});
            // From the post above on, only locals and static calls are used, since the player may
            // be gone. The text "true" goes to the next page; other text that advances() accepts
            // is sent as the place to go to.
            advanced = SequenceModel::advances(autoAdvance);
            if (autoAdvance == "true") post<NavigationEvent>(NavigationEvent::NEXT);
            else if (advanced) post<NavigationEvent>(NavigationEvent::GO_TO, Json(autoAdvance));
            break;
        }
        // Kept for the next step, where a change from a real offset to -1 marks the end of the
        // time.
        monitor->setPreviousFrameNum(offset);
        if (offset > 0) {
            const std::int32_t start = ComponentAnimationMonitor::frameNumber(monitor->startFrame());
            // With start 5, end 20 and offset 3 the clip shows frame 8; offset 16 would give 21,
            // past the end, so the clip is left where it is.
            if (start + offset <= ComponentAnimationMonitor::frameNumber(end)) clip->gotoAndStop(start + offset);
        }
    }
    if (!ended) return;
    // A post above may have left the page; then no page is called, but the
    // story still hears of the narration's end.
    auto pageOf = [&]() -> PageView* {
        if (alive.expired()) return nullptr;
        auto* host = getComponentManager();
        return host ? host->getPageView() : nullptr;
    };
    if (narrationEnded) {
        // In this mode the story moves on by itself, so neither the page callback nor
        // NARRATION_END follows. Posting NEXT after the sequence has advanced would move the story
        // twice.
        if (PveConfig::getInstance().storyMode() == StoryMode::READ_TO_ME) {
            // The sequence's own advance has already moved the story on.
            if (!advanced) post<NavigationEvent>(NavigationEvent::NEXT);
            return;
        }
        if (PageView* page = pageOf()) page->onAnimationPlayerEndFrame(true);
        post<StoryEvent>(StoryEvent::NARRATION_END);
        return;
    }
    if (PageView* page = pageOf()) page->onAnimationPlayerEndFrame(false);
}

}  // namespace story
