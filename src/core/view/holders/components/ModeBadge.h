#pragma once
#include <memory>
#include <string>

#include "core/view/holders/components/CoreButton.h"

namespace core {

class GenericDataEvent;

// The small label at the top left of the book (for instance "offline"). It
// brings its own clip and rebuilds its art from "RestrictedModeMC" whenever
// the shell sends it a new text; a text that trims to nothing keeps it hidden.
class ModeBadge : public CoreButton {
public:
    static constexpr const char* ART = "RestrictedModeMC";
    // The background reaches this far past the end of the text.
    static constexpr double TEXT_PADDING = 30;
    static constexpr double SMALL_SCALE = 1.6;

    std::string className() const override { return "ModeBadge"; }
    void destroy() override;

    const std::string& lastHtmlText() const { return _lastHtmlText; }
    const std::shared_ptr<runtime::TextField>& label() const { return _tf; }
    const runtime::DisplayObjectPtr& art() const { return _badgeMC; }

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override { return runtime::Sprite::create(); }
    void dohInit() override;

private:
    void onUpdate(GenericDataEvent& event);
    void rebuild(const std::string& text);

    std::string _lastHtmlText;
    std::shared_ptr<runtime::TextField> _tf;
    runtime::DisplayObjectPtr _badgeMC;
};

}  // namespace core
