/*
 * Builds the whole model of a page from its JSON description and, along the way, collects the
 * names of the sound, word and library files it refers to. The constructor reads the sections one
 * by one, adding file names as each sub-model is made, and sorts the lists at the end. Afterwards
 * the narration getters choose between the page's own narration and that of a text box, guided by
 * a given name or by the story mode. Destroying the page tears down the sub-models, which others
 * may share.
 */
#include "story/model/PageModel.h"

#include <algorithm>
#include <unordered_set>

#include "story/loading/ExternalAssetsExplorer.h"
#include "story/model/ComponentModel.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/NarrationUtils.h"
#include "story/utils/ObjectUtils.h"
#include "runtime/text/Utf16Map.h"

namespace story {

using Json = nlohmann::ordered_json;

namespace {
constexpr const char* ORIGIN = "[PageModel] constructor";

// A file list under construction: no name twice, in O(1) per name.
class NameList {
public:
    // Writes straight into the caller's vector, which must outlive this helper. Only names added
    // through the helper count as seen, so the vector should start empty.
    explicit NameList(std::vector<std::string>& names) : _names(names) {}
    void add(std::string name) {
        if (_seen.insert(name).second) _names.push_back(std::move(name));
    }
    void addSoundId(const std::string& id) {
        // An empty id would otherwise put a bare ".mp3" in the list; "pop" becomes "pop.mp3".
        if (!id.empty()) add(id + ".mp3");
    }
    void addCues(const InteractiveSequencesModel& block) {
        for (const auto& cue : block.sounds().sounds()) addSoundId(cue->id);
    }
    // The "id" of each cue object of a raw "sounds" list that gives one.
    void addRawCues(const Json& sounds) {
        if (!sounds.is_array()) return;
        for (const auto& cue : sounds) {
            if (const auto* id = ObjectUtils::given(cue, "id")) addSoundId(ObjectUtils::toText(*id));
        }
    }

private:
    std::vector<std::string>& _names;
    std::unordered_set<std::string> _seen;
};

// The word files of one narration: one per item of the sentence's split
// list, which is what a tap on the narration box names. (The timed word list
// can be shorter: it leaves out the empty items of a leading or doubled em
// dash, so counting by it would lose the last words' files.) Names of three
// characters or fewer, and a lone non-clickable character, are no recordings.
void addWordFiles(NameList& list, const NarrationModel& narration) {
    if (narration.numWords() == 0) return;
    // Works from the sentence as written, alternate texts included, not from the shown one.
    for (const auto& item : NarrationUtils::stripEmDashTextIntoArray(runtime::Utf16Map::toUtf16(narration.sentenceFromJson()))) {
        const std::u16string name = NarrationUtils::audioFileNameOfItem(item);
        if (name.size() <= 3) continue;
        // A single character plus ".mp3" makes five units. A one-letter word has that length too,
        // so the first character has to be tested as well.
        if (name.size() == 5 && NarrationUtils::isNonClickChar(std::u16string_view(name).substr(0, 1)) &&
            name.substr(1) == u".mp3") {
            continue;
        }
        list.add(runtime::Utf16Map::toUtf8(name));
    }
}

// A navigation text whose word, in any case, becomes the lower-case word.
std::string wordOrText(const Json& data, const char* key, std::string_view word) {
    std::string text = ObjectUtils::givenText(data, key);
    // For the word "hide", "HIDE" comes back as "hide", while any other text, say "Page3", keeps
    // its case.
    return ObjectUtils::toLowerCase(text) == word ? std::string(word) : text;
}

// Sound is on by default: a missing key or any other word leaves it on.
bool turnsPromptAudioOff(const Json& entry) {
    const auto* v = ObjectUtils::given(entry, "promptAudio");
    if (!v) return false;
    const auto word = ObjectUtils::toLowerCase(ObjectUtils::toText(*v));
    return word == "no" || word == "off" || word == "false";
}

std::vector<std::string> textList(const Json& data, const char* key) {
    std::vector<std::string> out;
    const auto* list = ObjectUtils::given(data, key);
    if (!list) return out;
    if (!list->is_array()) {
        AppDebugger::getInstance().warn(std::string(key) + " is not an array", ORIGIN);
        return out;
    }
    out.reserve(list->size());
    // Empty texts are kept, so positions match the JSON list; graphicsDirectiveAt looks entries up
    // by position.
    for (const auto& entry : *list) out.push_back(ObjectUtils::toText(entry));
    return out;
}
}  // namespace

// Most sections are optional, and a missing one leaves its sub-model null. The order counts where
// one step uses another's result: the narration must exist before the force-up text is handed to
// it, and all names must be in before the sorting.
PageModel::PageModel(const Json& data, const std::string& basePath, std::int32_t pageIndex)
    : _pageIndex(pageIndex), _basePath(basePath) {
    auto& log = AppDebugger::getInstance();
    NameList sounds(_pageSoundAssets);
    NameList words(_pageWordAssets);

    _id = ObjectUtils::givenText(data, "id");
    if (const auto* assets = ObjectUtils::given(data, "assets")) {
        const std::string library = ObjectUtils::toText(*assets);
        _assetsLocation = basePath + "/" + library;
        _pageSwfAssets.push_back(library);
    } else {
        log.warn("page " + _id + " names no page library", ORIGIN);
    }

    if (const auto* intro = ObjectUtils::given(data, "intro")) {
        _narrationSequence = std::make_shared<InteractiveSequencesModel>(*intro);
        _narrationSequence->setIsNarration(true);
        sounds.addCues(*_narrationSequence);
    }

    const auto* prompts = ObjectUtils::given(data, "prompts");
    // Made even for a page without prompts, from a null value that yields no coordinates, so
    // destroy can call it without a check.
    _interactivePrompts = std::make_unique<InteractivePromptModel>(prompts ? *prompts : Json());
    if (prompts && prompts->is_array()) {
        for (const auto& entry : *prompts) {
            // One entry is enough to turn the prompt audio off for the whole page. Entries without
            // a target count here too, though the prompt model skips them.
            if (turnsPromptAudioOff(entry)) _promptAudioActive = false;
        }
    }

    if (const auto* narration = ObjectUtils::given(data, "narration")) {
        _narrationModel = std::make_shared<NarrationModel>(*narration);
        _narrationModel->outputWordList(_id);
        addWordFiles(words, *_narrationModel);
    }

    if (const auto* textboxes = ObjectUtils::given(data, "textbox")) {
        if (textboxes->is_array()) {
            for (const auto& entry : *textboxes) {
                if (!entry.is_object()) {
                    log.warn("skipping a text box that is not an object", ORIGIN);
                    continue;
                }
                auto box = std::make_shared<TextboxModel>(entry);
                if (box->narrationSequence) sounds.addCues(*box->narrationSequence);
                if (box->narrationModel) addWordFiles(words, *box->narrationModel);
                _textboxModels.push_back(std::move(box));
            }
            for (auto& box : _textboxModels) {
                if (box->narrationModel) box->narrationModel->outputWordList(_id);
                // findTextbox and getStoryMode compare names exactly against lower-case text, so
                // the names are lowered once here.
                box->name = ObjectUtils::toLowerCase(box->name);
            }
        } else {
            log.warn("textbox is not an array", ORIGIN);
        }
    }

    _pageForward = wordOrText(data, "pageForward", "hide");
    _pageBack = wordOrText(data, "pageBack", "hide");
    _closeButton = wordOrText(data, "closeButton", "show");
    _textboxForceUp = wordOrText(data, "textboxForceUp", "true");
    // Only the page's own narration receives this text; the narrations of text boxes do not.
    if (_narrationModel) _narrationModel->setTextboxForceUp(_textboxForceUp);

    if (const auto* sequences = ObjectUtils::given(data, "interactiveSequences")) {
        _interactionModel = std::make_shared<InteractionModel>(*sequences);
        for (const auto& set : _interactionModel->sections()) {
            for (const auto& block : set->sections()) {
                if (block->setVar()) _hasSetVar = true;
                sounds.addCues(*block);
            }
        }
    }

    if (const auto* components = ObjectUtils::given(data, "interactiveComponents")) {
        _componentsModel = std::make_shared<InteractiveComponentsModel>(*components);
        for (const auto& group : _componentsModel->componentList()) {
            for (const auto& component : group->components()) {
                // Component parameters are still raw JSON at this point, so their cues are read by
                // key and not from a built block.
                if (!component->parameters) continue;
                const Json& params = *component->parameters;
                for (const auto key : ComponentModel::EVENT_KEYS) {
                    auto it = params.find(key);
                    if (it == params.end() || !it->is_object()) continue;
                    const Json& value = *it;
                    // An event value is either one block or a set of blocks. A value with
                    // "sequences" is read as one block and its "sets", if any, is ignored. For
                    // example, sequences beside a sound with id "pop" add "pop.mp3".
                    if (ObjectUtils::given(value, "sequences")) {
                        if (auto s = value.find("sounds"); s != value.end()) sounds.addRawCues(*s);
                    } else if (const auto* sets = ObjectUtils::given(value, "sets"); sets && sets->is_array()) {
                        for (const auto& block : *sets) {
                            if (!block.is_object()) continue;
                            if (auto s = block.find("sounds"); s != block.end()) sounds.addRawCues(*s);
                        }
                    }
                }
            }
        }
    }

    if (const auto* buttons = ObjectUtils::given(data, "buttons")) _buttons = std::make_shared<ButtonsModel>(*buttons);

    _graphics = textList(data, "graphics");
    _graphicsDirectives = textList(data, "graphicsDirectives");

    if (const auto* background = ObjectUtils::given(data, "backgroundSound")) {
        // A background sound without an id is dropped altogether, so _backgroundSound stays null.
        if (background->is_object() && ObjectUtils::given(*background, "id")) {
            _backgroundSound = std::make_shared<SoundVO>(*background);
            sounds.addSoundId(_backgroundSound->id);
        }
    }

    // Sorting waits until the last name is in; the lists then no longer follow the order of the
    // description.
    std::sort(_pageWordAssets.begin(), _pageWordAssets.end());
    std::sort(_pageSoundAssets.begin(), _pageSoundAssets.end());
    std::sort(_pageSwfAssets.begin(), _pageSwfAssets.end());
}

std::string PageModel::graphicsDirectiveAt(std::size_t index) const {
    // The directives can be fewer than the graphics, so an index past the end gives an empty text.
    return index < _graphicsDirectives.size() ? _graphicsDirectives[index] : std::string();
}

std::shared_ptr<VarModel> PageModel::getDefaultVarModel() const {
    if (!_interactionModel) return nullptr;
    const auto& sets = _interactionModel->sections();
    // Sets are searched from the last, but the blocks in a set from the first. If the second of
    // three sets has variables v1 and v2 and the third has none, the result is v1.
    for (auto set = sets.rbegin(); set != sets.rend(); ++set) {
        for (const auto& block : (*set)->sections()) {
            if (block->setVar()) return block->setVar();
        }
    }
    return nullptr;
}

std::string PageModel::getStoryMode() const {
    // A text box named after the story's page variable comes before the configured mode. Failing
    // that, any mode other than the three below counts as "intro".
    const std::string varName = ObjectUtils::toLowerCase(StoryModel::getInstance().getPageVarTextboxName());
    for (const auto& box : _textboxModels) {
        if (box->name == varName) return box->name;
    }
    const std::string& mode = PveConfig::getInstance().storyMode();
    if (mode == StoryMode::READ_TO_ME) return "readtome";
    if (mode == StoryMode::READ_AND_PLAY) return "readandplay";
    if (mode == StoryMode::READ_IT_MYSELF) return "readitmyself";
    return "intro";
}

const TextboxModel* PageModel::findTextbox(const std::string& name) const {
    // Searched backwards, so of two boxes with the same name the later one wins. The pointer is
    // borrowed from the page's list, and the name must already be lower-case.
    for (auto box = _textboxModels.rbegin(); box != _textboxModels.rend(); ++box) {
        if ((*box)->name == name) return box->get();
    }
    return nullptr;
}

// The member pointer lets the model getter and the sequence getter share one set of rules. The
// page's own object wins when no box is named. Otherwise the box is found by the given name, or by
// the story mode if none is given, and the page's own object, possibly null, is the last resort.
template <class T>
std::shared_ptr<T> PageModel::pick(const std::shared_ptr<T>& own, const std::string& textboxName,
                                   std::shared_ptr<T> TextboxModel::*field) const {
    if (own && textboxName.empty()) return own;
    const std::string name = textboxName.empty() ? getStoryMode() : ObjectUtils::toLowerCase(textboxName);
    std::shared_ptr<T> found;
    if (const auto* box = findTextbox(name)) found = box->*field;
    // "intro" needs no box of that name: with boxes "a" and "b" it takes the field of "b", the
    // last one. A box that is found but has nothing in this field gets here too.
    if (!found && name == "intro" && !_textboxModels.empty()) found = _textboxModels.back().get()->*field;
    return found ? found : own;
}

std::shared_ptr<NarrationModel> PageModel::getNarrationModel(const std::string& textboxName) const {
    return pick(_narrationModel, textboxName, &TextboxModel::narrationModel);
}

std::shared_ptr<InteractiveSequencesModel> PageModel::getNarrationSequence(const std::string& textboxName) const {
    return pick(_narrationSequence, textboxName, &TextboxModel::narrationSequence);
}

// The shared sub-models are destroyed explicitly before their pointers are dropped, because
// another holder would keep them alive past the reset.
void PageModel::destroy() {
    if (_narrationSequence) _narrationSequence->destroy();
    _narrationSequence.reset();
    // Others may still hold the library (the page view, a load request): its load stops now.
    if (_library) _library->destroy();
    _library.reset();
    if (_narrationModel) _narrationModel->destroy();
    _narrationModel.reset();
    if (_interactionModel) _interactionModel->destroy();
    _interactionModel.reset();
    if (_componentsModel) _componentsModel->destroy();
    _componentsModel.reset();
    // The prompt model is emptied but not released, so its pointer stays valid and a second
    // destroy finds it.
    _interactivePrompts->destroy();
    _buttons.reset();
    _backgroundSound.reset();
    _graphics.clear();
    _graphicsDirectives.clear();
}

}  // namespace story
