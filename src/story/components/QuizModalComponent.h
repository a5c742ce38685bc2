#pragma once
#include <memory>
#include <string>
#include <vector>

#include "story/components/PressComponent.h"

namespace story {

class InteractiveSequencesModel;

// A page clip that works as a quiz panel: a tap raises it above the page's
// other clips and plays its opening; once the opening has run its answer
// clips take taps, each playing its own animation; after an answer (or only
// after the close button's, when it names one) the panel closes, shows the
// narration box again and puts the page's clips back in their order.
class QuizModalComponent : public PressComponent {
public:
    QuizModalComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                       const std::shared_ptr<runtime::MovieClip>& target);
    ~QuizModalComponent() override;

    void update() override;
    void reset() override;
    void destroy() override;

    bool isModalActive() const { return _modalActive; }
    const std::string& frameWatcher() const { return _frameWatcher; }

protected:
    void onPress(runtime::Event& event) override;

private:
    void open(runtime::MovieClip& panel);
    void answer(const std::string& pressedName);
    void activate(runtime::MovieClip& panel);
    void close();
    void raise(runtime::MovieClip& panel);
    void restoreZOrder();
    void listenToAnswer(runtime::MovieClip& clip);
    static bool reached(const runtime::MovieClip& clip, const std::string& frame);

    bool _modalActive = false;
    std::string _frameWatcher;
    std::weak_ptr<runtime::MovieClip> _monitoredClip;
    bool _autoClose = true;
    std::string _closeButtonName;
    std::vector<std::weak_ptr<runtime::DisplayObject>> _zOrder;
    std::vector<std::weak_ptr<runtime::MovieClip>> _clickableClips;
    // Every answer clip ever listened to, so each is listened to once and all
    // are let go at destroy().
    std::vector<std::weak_ptr<runtime::MovieClip>> _answerListeners;
    std::vector<std::shared_ptr<InteractiveSequencesModel>> _clickableSequences;
};

}  // namespace story
