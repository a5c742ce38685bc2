/*
 * Creates the settings object on first use, hands its end to runtime::Attachments, and answers the
 * song, interactive and video questions from the one stored story type.
 */
#include "story/model/PveConfig.h"

#include "runtime/core/Attachments.h"
#include "story/model/enumerators/StoryType.h"

namespace story {

std::unique_ptr<PveConfig> PveConfig::_instance;

PveConfig& PveConfig::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<PveConfig>(runtime::SingletonKey<PveConfig>());
        runtime::Attachments::attach(_instance.get(), "PveConfig", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

void PveConfig::destroySingleton() {
    // A repeated call finds no instance and returns. Detaching comes before the reset, while the
    // pointer still names a live object.
    if (!_instance) return;
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

bool PveConfig::storyIsSong() const { return _storyType == StoryType::VIDEO_SONG || _storyType == StoryType::INTERACTIVE_SONG; }

bool PveConfig::storyIsInteractive() const {
    return _storyType == StoryType::INTERACTIVE || _storyType == StoryType::INTERACTIVE_SONG;
}

bool PveConfig::storyIsVideo() const { return _storyType == StoryType::VIDEO || storyIsSong(); }

}  // namespace story
