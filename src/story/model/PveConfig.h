/*
 * Keeps the settings as plain values in one shared object, which getInstance() creates when it is
 * first needed. Setters store what they are given without checking it. Text getters return
 * references into the object, so none of them may be used after destroySingleton(). The storyIs
 * questions store nothing of their own; they are worked out from the story type on each call.
 */
#pragma once
#include <memory>
#include <string>

#include "runtime/core/Singleton.h"

namespace story {

// Process-wide engine settings. The story controller writes them; the rest of
// the engine only reads. Texts are "" until set.
class PveConfig {
public:
    // Has to be public because getInstance() builds the object through std::make_unique; the key
    // argument is what marks the call as the singleton's.
    explicit PveConfig(runtime::SingletonKey<PveConfig>) {}
    static PveConfig& getInstance();
    static void destroySingleton();

    const std::string& storyMode() const { return _storyMode; }
    void setStoryMode(std::string v) { _storyMode = std::move(v); }
    const std::string& storyType() const { return _storyType; }
    void setStoryType(std::string v) { _storyType = std::move(v); }
    bool isPreview() const { return _isPreview; }
    void setIsPreview(bool v) { _isPreview = v; }
    bool debugMode() const { return _debugMode; }
    void setDebugMode(bool v) { _debugMode = v; }
    int partnerId() const { return _partnerId; }
    void setPartnerId(int v) { _partnerId = v; }
    const std::string& licensedProperty() const { return _licensedProperty; }
    void setLicensedProperty(std::string v) { _licensedProperty = std::move(v); }
    const std::string& slug() const { return _slug; }
    void setSlug(std::string v) { _slug = std::move(v); }
    bool storyIsCompressed() const { return _storyIsCompressed; }
    void setStoryIsCompressed(bool v) { _storyIsCompressed = v; }
    bool isProgressiveVideoSupported() const { return _isProgressiveVideoSupported; }
    void setIsProgressiveVideoSupported(bool v) { _isProgressiveVideoSupported = v; }
    bool isTutorial() const { return _isTutorial; }
    void setIsTutorial(bool v) { _isTutorial = v; }
    const std::string& targetOS() const { return _targetOS; }
    void setTargetOS(std::string v) { _targetOS = std::move(v); }

    // True for video songs and for interactive songs, so a song also answers true to
    // storyIsVideo().
    bool storyIsSong() const;
    bool storyIsInteractive() const;
    // An interactive song counts as both interactive and video.
    bool storyIsVideo() const;

private:
    std::string _storyMode;
    std::string _storyType;
    bool _isPreview = false;
    bool _debugMode = false;
    int _partnerId = 0;
    std::string _licensedProperty;
    std::string _slug;
    bool _storyIsCompressed = false;
    bool _isProgressiveVideoSupported = false;
    bool _isTutorial = false;
    std::string _targetOS;
    // Null before the first getInstance() and again after destroySingleton(); the next
    // getInstance() then starts from the defaults above.
    static std::unique_ptr<PveConfig> _instance;
};

}  // namespace story
