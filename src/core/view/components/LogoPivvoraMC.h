#pragma once
#include <cstdint>
#include <memory>

#include "runtime/display/Sprite.h"

namespace core {

// The app's logo, a star and the app's name, as the story information
// dialog places it: the editor clip of this name from the interface library,
// or, where the loaded library lacks it (an older or partial library), the
// same star and word drawn here, so the logo never goes missing.
class LogoPivvoraMC : public runtime::Sprite {
public:
    static constexpr const char* SYMBOL = "LogoPivvoraMC";
    // The logo's own colours and sizes, as the interface library draws it.
    static constexpr std::uint32_t STAR_COLOUR = 0xFFD23F;
    static constexpr std::uint32_t WORD_COLOUR = 0x6A3FA0;
    static constexpr int WORD_SIZE = 38;

    static std::shared_ptr<LogoPivvoraMC> create();
    // True when the art is the library's clip.
    bool fromLibrary() const { return _fromLibrary; }

private:
    void drawOwnArt();
    bool _fromLibrary = false;
};

}  // namespace core
