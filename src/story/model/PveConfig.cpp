#include "story/model/PveConfig.h"

#include "story/model/enumerators/StoryType.h"

namespace story {

std::unique_ptr<PveConfig> PveConfig::_instance;

PveConfig& PveConfig::getInstance() {
    if (!_instance) _instance = std::make_unique<PveConfig>(runtime::SingletonKey<PveConfig>());
    return *_instance;
}

void PveConfig::destroySingleton() { _instance.reset(); }

bool PveConfig::storyIsSong() const { return _storyType == StoryType::VIDEO_SONG || _storyType == StoryType::INTERACTIVE_SONG; }

bool PveConfig::storyIsInteractive() const {
    return _storyType == StoryType::INTERACTIVE || _storyType == StoryType::INTERACTIVE_SONG;
}

bool PveConfig::storyIsVideo() const { return _storyType == StoryType::VIDEO || storyIsSong(); }

}  // namespace story
