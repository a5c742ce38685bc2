#pragma once
#include <memory>
#include <string>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/text/TextField.h"

namespace story {

// A card for authors of story pages, shown in debug builds: the clip's name,
// position and frame labels, and what the page made of it. It can be dragged
// out of the way.
class InfoPanel : public runtime::Sprite {
public:
    static constexpr std::uint32_t TEXT_COLOR = 0x295E59;
    static constexpr std::uint32_t BACKGROUND_COLOR = 0xDFFCF5;
    static constexpr int WIDTH = 280;
    static constexpr int HEIGHT = 100;
    static constexpr double FIELD_X = 100, FIELD_Y = 100;

    explicit InfoPanel(const std::shared_ptr<runtime::MovieClip>& clip);
    static std::shared_ptr<InfoPanel> create(const std::shared_ptr<runtime::MovieClip>& clip) {
        auto panel = std::make_shared<InfoPanel>(clip);
        panel->listen(true);
        return panel;
    }

    std::shared_ptr<runtime::MovieClip> getTargetClip() const { return _target.lock(); }
    // A line break and the text; the card grows to hold it.
    void addText(const std::string& text);
    std::string getText() const;
    void destroy();

private:
    void listen(bool on);
    std::weak_ptr<runtime::MovieClip> _target;
    std::shared_ptr<runtime::TextField> _field;
    bool _listening = false;
};

}  // namespace story
