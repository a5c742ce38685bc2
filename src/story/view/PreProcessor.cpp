/*
 * Replaces frame labels in a page's model with frame numbers, written as text, so that sequence
 * starts and ends and sound cue starts refer to frames of the placed clips. The page pass walks
 * the narration, the textbox narrations, the trigger blocks and the component parameters, and
 * hands each block to the handler for its shape. Each handler finds the target clip by name in the
 * page's assets container, so the clips must be placed there before the pass runs. The model is
 * changed in place and its label text is lost. Values that already read as numbers are left alone,
 * so a second pass does not look them up again.
 */
#include "story/view/PreProcessor.h"

#include <cmath>

#include "runtime/core/Attachments.h"
#include "story/components/ComponentList.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractionModel.h"
#include "story/model/InteractiveComponentsListModel.h"
#include "story/model/InteractiveComponentsModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/InteractiveSequencesSetModel.h"
#include "story/model/PageModel.h"
#include "story/model/TextboxModel.h"
#include "story/model/VarModel.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;

std::unique_ptr<PreProcessor> PreProcessor::_instance;

// Builds the instance on first use and registers its teardown with the attachments. After
// destroySingleton the next call builds a new one, so a reference kept from before must not be
// used.
PreProcessor& PreProcessor::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<PreProcessor>(runtime::SingletonKey<PreProcessor>());
        runtime::Attachments::attach(_instance.get(), "PreProcessor", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

void PreProcessor::destroySingleton() {
    if (!_instance) return;
    // The attachment is keyed by the instance's address, so it is removed while that object still
    // exists.
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

namespace {
constexpr const char* ORIGIN = "[ PreProcessor ]";

AppDebugger& log() { return AppDebugger::getInstance(); }

// Text that does not parse as a number counts as a label: "12" is a frame and stays, "wave" is
// looked up.
bool isLabel(const std::string& text) { return std::isnan(ObjectUtils::textToNumber(text)); }

// Model fields: a label becomes its frame on the clip, or "-1".
void rewrite(std::string& value, const runtime::MovieClip* clip) {
    if (isLabel(value)) value = std::to_string(PreProcessor::checkFrameLabel(clip, value));
}

// Description fields: an absent value is no number either.
void rewriteJson(Json& object, const char* key, const runtime::MovieClip* clip) {
    // Indexing a JSON string, number or array by key throws, so anything but an object is left as
    // it is.
    if (!object.is_object()) return;
    auto it = object.find(key);
    if (it != object.end() && !std::isnan(ObjectUtils::toNumber(*it))) return;
    // The label is copied out before the write below, which may add the key and so invalidate the
    // iterator. With "wave" on frame 12 the field becomes the string "12". A missing field, or one
    // that is neither a number nor a string, is looked up under an empty name and the result is
    // stored under the key.
    const std::string name = it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    object[key] = std::to_string(PreProcessor::checkFrameLabel(clip, name));
}

// Gives null when there is no container, no child of that name, or a child that is not a
// MovieClip.
std::shared_ptr<runtime::MovieClip> clipOf(PageView& page, const std::string& name) {
    auto container = page.getAssetsContainer();
    return container ? std::dynamic_pointer_cast<runtime::MovieClip>(container->getChildByName(name)) : nullptr;
}

std::string targetOf(const Json& sequence) {
    return sequence.is_object() ? ObjectUtils::givenText(sequence, "target") : std::string();
}
}  // namespace

std::int32_t PreProcessor::checkFrameLabel(const runtime::MovieClip* clip, const std::string& labelName) {
    if (!clip) {
        log().error("no clip to find the frame label \"" + labelName + "\" on", ORIGIN);
        return -1;
    }
    std::int32_t frame = -1;
    // The loop runs on after a match, so the last of several equal labels wins: "wave" on frames 5
    // and 9 gives 9.
    for (const auto& label : clip->currentLabels())
        if (label.name == labelName) frame = label.frame;
    if (frame < 0) log().error("no frame label \"" + labelName + "\" on the clip " + clip->name(), ORIGIN);
    return frame;
}

void PreProcessor::processNarration(PageView& page, InteractiveSequencesModel& block) const {
    for (const auto& sequence : block.sequences()) {
        if (sequence->target.empty()) continue;
        auto clip = clipOf(page, sequence->target);
        if (!clip) {
            // A target containing the variable prefix names no placed clip yet, so its labels stay
            // as text. For other missing clips the code goes on with a null clip, and their labels
            // become "-1".
            if (sequence->target.find(VarModel::VAR_PREFIX) != std::string::npos) continue;
            log().error("the narration's clip " + sequence->target + " is not on the page", ORIGIN);
        }
        rewrite(sequence->sequenceStart, clip.get());
        rewrite(sequence->sequenceEnd, clip.get());
    }
    // Cues carry no target of their own here, so their labels are looked up on the first
    // sequence's clip, even when later sequences play on others.
    auto soundClip = block.sequences().empty() ? nullptr : clipOf(page, block.sequences().front()->target);
    for (const auto& cue : block.sounds().sounds())
        if (cue) rewrite(cue->start, soundClip.get());
}

// Unlike narration, a sequence whose clip is missing is skipped and keeps its labels instead of
// getting "-1".
void PreProcessor::processInteraction(PageView& page, InteractiveSequencesModel& block) const {
    for (const auto& sequence : block.sequences()) {
        auto clip = clipOf(page, sequence->target);
        if (!clip) {
            log().warn("the clip " + sequence->target + " of a trigger block is not on the page", ORIGIN);
            continue;
        }
        rewrite(sequence->sequenceStart, clip.get());
        rewrite(sequence->sequenceEnd, clip.get());
    }
    auto soundClip = block.sequences().empty() ? nullptr : clipOf(page, block.sequences().front()->target);
    if (!soundClip) {
        if (!block.sounds().sounds().empty()) log().warn("no clip for the sound cues of a trigger block", ORIGIN);
        // Without the first sequence's clip the cue starts keep their text; the warning is logged
        // only if there are cues to resolve.
        return;
    }
    for (const auto& cue : block.sounds().sounds())
        if (cue) rewrite(cue->start, soundClip.get());
}

// Takes two shapes of parameter: an object with "sequences" is one block, otherwise "sets" is read
// as a list of blocks. If both are present, "sequences" wins and the sets are not visited.
void PreProcessor::processParameter(PageView& page, Json& value) const {
    if (!value.is_object()) return;
    if (value.contains("sequences")) {
        std::shared_ptr<runtime::MovieClip> soundClip;
        if (value["sequences"].is_array()) {
            for (auto& sequence : value["sequences"]) {
                auto clip = clipOf(page, targetOf(sequence));
                if (!clip) {
                    log().warn("the clip " + targetOf(sequence) + " of a component block is not on the page", ORIGIN);
                    continue;
                }
                // Sound cues use the first clip that is found, so a missing first target passes
                // the role to the next sequence.
                if (!soundClip) soundClip = clip;
                rewriteJson(sequence, "sequenceStart", clip.get());
                rewriteJson(sequence, "sequenceEnd", clip.get());
            }
        }
        if (soundClip && value.contains("sounds") && value["sounds"].is_array())
            for (auto& cue : value["sounds"]) rewriteJson(cue, "start", soundClip.get());
        return;
    }
    // The key is tested before indexing because operator[] on a mutable JSON object would insert a
    // null entry for a missing key.
    if (!value.contains("sets") || !value["sets"].is_array()) return;
    for (auto& block : value["sets"]) {
        if (!block.is_object() || !block.contains("sequences") || !block["sequences"].is_array() || block["sequences"].empty()) {
            log().warn("a component set without sequences", ORIGIN);
            continue;
        }
        // In a set only the first sequence is rewritten, and its clip also resolves the set's
        // cues. The reference stays valid through the rewrites, since they add fields to this
        // element and never resize the array.
        auto& first = block["sequences"][0];
        auto clip = clipOf(page, targetOf(first));
        if (!clip) {
            log().warn("the clip " + targetOf(first) + " of a component set is not on the page", ORIGIN);
            continue;
        }
        rewriteJson(first, "sequenceStart", clip.get());
        rewriteJson(first, "sequenceEnd", clip.get());
        if (block.contains("sounds") && block["sounds"].is_array())
            for (auto& cue : block["sounds"]) rewriteJson(cue, "start", clip.get());
    }
}

void PreProcessor::processPage(PageView& page) const {
    const auto& model = page.getModel();
    if (!model) return;
    if (model->narrationSequence()) processNarration(page, *model->narrationSequence());
    for (const auto& textbox : model->textboxModels())
        if (textbox && textbox->narrationSequence) processNarration(page, *textbox->narrationSequence);
    if (model->interactionModel()) {
        for (const auto& set : model->interactionModel()->sections())
            for (const auto& block : set->sections())
                if (block) processInteraction(page, *block);
    }
    if (!model->componentsModel()) return;
    for (const auto& group : model->componentsModel()->componentList()) {
        if (!group) continue;
        for (const auto& component : group->components()) {
            if (!component || !component->parameters || !component->parameters->is_object()) continue;
            auto& parameters = *component->parameters;
            // Only parameters named in the component list's table are examined. They are edited
            // through the iterator, so the changes land in the component's own parameters.
            for (std::string_view key : ComponentList::getParameterList()) {
                auto it = parameters.find(std::string(key));
                if (it != parameters.end()) processParameter(page, *it);
            }
        }
    }
}

}  // namespace story
