#pragma once
#include <map>

#include "core/view/holders/modals/CoreModalController.h"

namespace core {

// The app's dialog controller: filters requests (the settings screen that fits the user, account
// completion as a group, the parental gate in front of grown-up areas) and decides what each button does.
class ModalController : public CoreModalController {
public:
    static constexpr double GATE_DELAY = 0.1;

    // The controller with its own empty view.
    static std::shared_ptr<ModalController> make();
    ModalController() = default;
    std::string className() const override { return "ModalController"; }

    // The analytics name of a dialog or button id: lower case, split at "_", without a last "id", a
    // first "bttn", a last "bttn" and a last "verify", joined with "-".
    static std::string getAnxId(const std::string& id);
    // The ids that need the parental gate.
    static const std::vector<std::string>& ageRestrictedModalIds();

    // What a tap hands its handler: the id after the dialog's own part had its say, the id tapped,
    // the dialog it was sent from and the dialog on top.
    struct Tap {
        std::string bttnId;
        std::string tapped;
        std::string modalId;
        ModalDialogPtr top;
    };
    // Whether the button id has a handler here or is left on purpose to the dialog's own part (a
    // form's submit, a toggle, a gate key).
    static bool answersButton(const std::string& bttnId);

    ModalParamsPtr filterId(const ModalParamsPtr& request) override;
    void modalBttnClicked(GenericDataEvent& event) override;
    bool idsSameKind(const std::string& a, const std::string& b) override;
    // Reports a dialog's screen (no action) or a tap on it to analytics.
    void sendAnxModalData(const std::string& id, const std::string& action = "", const std::string& label = "") override;

protected:
    // What the dispatch asks of the user's account and the device.
    virtual bool accountComplete();
    virtual bool isStudentUser();
    virtual bool isTeacherUser();
    virtual bool isSchoolUser();
    virtual bool isOnline();
    virtual int savedStoryCount();
    virtual bool inModeStory();

    virtual void deleteAllSavedStories();
    // A grown-up page of the maker's site (a path on its web host), signed in
    // with the session, in the web view; offline: the connection message.
    void openWebPage(const std::string& path);
    // The rating prompt, unless the user rated the app or saw it in the last day.
    void showRatingsDialog();

    void passedParentalGate();
    void showPostGateModal();

private:
    // A handler with no function is a button the dialog's own part answers.
    using ButtonHandler = void (*)(ModalController&, const Tap&);
    // The handler of each button id, and of OK by the dialog it closes (the rest just close).
    static const std::map<std::string, ButtonHandler>& buttonHandlers();
    static const std::map<std::string, ButtonHandler>& okHandlers();

    void request(const std::string& id);
    void showId(const std::string& id);
    void later(std::function<void()> fn);
    // Behind the gate: the page opens once it is passed, in place of the dialog.
    void openAfterGate(const std::string& url, const std::string& id);
};

}  // namespace core
