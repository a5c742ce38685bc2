#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "story/components/ComponentBase.h"

namespace runtime {
class Event;
}

namespace story {

class PageView;

// A component that acts on a press on its clip: it listens from its making
// (unless told not to) to its destroy(), and plays its parameter blocks on
// the page.
class PressComponent : public ComponentBase {
public:
    PressComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                   const std::shared_ptr<runtime::MovieClip>& target, const char* name, bool listens = true);
    ~PressComponent() override;

    void destroy() override { listen(false); }
    bool isListening() const { return _listening; }

protected:
    virtual void onPress(runtime::Event& event) {}
    void listen(bool on);

    // The parameter of that key when it is an object, else nullptr.
    const nlohmann::ordered_json* parameter(const char* key) const;
    // A text of an object parameter ("" when either is missing).
    std::string parameterText(const char* key, const char* field) const;
    PageView* page() const;
    // Builds the block of that key afresh (the page may have rewritten its
    // frame labels) and asks the page to play it; false when there is none
    // or the page refuses it.
    bool playParameter(const char* key, bool allowPreviousDefault, bool skip = false,
                       bool bully = false) const;
    static void post(const char* type, nlohmann::ordered_json info = nullptr);

private:
    void handlePress(runtime::Event& event) { onPress(event); }
    bool _listening = false;
};

}  // namespace story
