#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/ButtonsModel.h"
#include "story/model/InteractionModel.h"
#include "story/model/InteractiveComponentsModel.h"
#include "story/model/InteractivePromptModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/NarrationModel.h"
#include "story/model/TextboxModel.h"
#include "story/model/VarModel.h"
#include "story/model/vo/SoundVO.h"

namespace story {

class ExternalAssetsExplorer;

// One page of the story document, and the list of files the page needs (its
// page library, sounds and word audio), worked out once when it is built.
class PageModel {
public:
    PageModel(const nlohmann::ordered_json& data, const std::string& basePath, std::int32_t pageIndex);
    PageModel(const PageModel&) = delete;
    PageModel& operator=(const PageModel&) = delete;

    const std::string& id() const { return _id; }
    std::int32_t pageIndex() const { return _pageIndex; }
    const std::string& basePath() const { return _basePath; }
    // Story name + "/" + the page library; "" for a page without one.
    const std::string& assetsLocation() const { return _assetsLocation; }

    const std::shared_ptr<InteractiveSequencesModel>& narrationSequence() const { return _narrationSequence; }
    const std::vector<std::shared_ptr<TextboxModel>>& textboxModels() const { return _textboxModels; }
    const std::shared_ptr<InteractionModel>& interactionModel() const { return _interactionModel; }
    const std::shared_ptr<InteractiveComponentsModel>& componentsModel() const { return _componentsModel; }
    const std::shared_ptr<ButtonsModel>& buttons() const { return _buttons; }
    InteractivePromptModel& interactivePrompts() { return *_interactivePrompts; }
    const InteractivePromptModel& interactivePrompts() const { return *_interactivePrompts; }
    const std::vector<std::string>& graphics() const { return _graphics; }
    const std::vector<std::string>& graphicsDirectives() const { return _graphicsDirectives; }
    // The directive entry for a "graphics" index; "" past the end of the list.
    std::string graphicsDirectiveAt(std::size_t index) const;
    const std::shared_ptr<SoundVO>& backgroundSound() const { return _backgroundSound; }
    const std::string& pageForward() const { return _pageForward; }
    const std::string& pageBack() const { return _pageBack; }
    const std::string& closeButton() const { return _closeButton; }
    const std::string& textboxForceUp() const { return _textboxForceUp; }
    bool promptAudioActive() const { return _promptAudioActive; }
    bool hasSetVar() const { return _hasSetVar; }

    // The page file list: each sorted by character codes, no name twice.
    const std::vector<std::string>& pageSwfAssets() const { return _pageSwfAssets; }
    const std::vector<std::string>& pageSoundAssets() const { return _pageSoundAssets; }
    const std::vector<std::string>& pageWordAssets() const { return _pageWordAssets; }

    const std::shared_ptr<ExternalAssetsExplorer>& library() const { return _library; }
    void setLibrary(std::shared_ptr<ExternalAssetsExplorer> library) { _library = std::move(library); }

    bool isGraphicsListEmpty() const { return _graphics.empty(); }
    std::shared_ptr<VarModel> getDefaultVarModel() const;
    // The page's own narration, else the text box for the given name or the reading mode.
    std::shared_ptr<NarrationModel> getNarrationModel(const std::string& textboxName = {}) const;
    std::shared_ptr<InteractiveSequencesModel> getNarrationSequence(const std::string& textboxName = {}) const;
    // The text box the page variables name, else the one for the reading mode.
    std::string getStoryMode() const;

    void destroy();

private:
    const TextboxModel* findTextbox(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> pick(const std::shared_ptr<T>& own, const std::string& textboxName,
                            std::shared_ptr<T> TextboxModel::*field) const;

    std::string _id;
    std::int32_t _pageIndex = 0;
    std::string _basePath;
    std::string _assetsLocation;
    std::shared_ptr<NarrationModel> _narrationModel;
    std::shared_ptr<InteractiveSequencesModel> _narrationSequence;
    std::vector<std::shared_ptr<TextboxModel>> _textboxModels;
    std::shared_ptr<InteractionModel> _interactionModel;
    std::shared_ptr<InteractiveComponentsModel> _componentsModel;
    std::shared_ptr<ButtonsModel> _buttons;
    std::unique_ptr<InteractivePromptModel> _interactivePrompts;
    std::vector<std::string> _graphics;
    std::vector<std::string> _graphicsDirectives;
    std::shared_ptr<SoundVO> _backgroundSound;
    std::string _pageForward;
    std::string _pageBack;
    std::string _closeButton;
    std::string _textboxForceUp;
    bool _promptAudioActive = true;
    bool _hasSetVar = false;
    std::vector<std::string> _pageSwfAssets;
    std::vector<std::string> _pageSoundAssets;
    std::vector<std::string> _pageWordAssets;
    std::shared_ptr<ExternalAssetsExplorer> _library;
};

}  // namespace story
