#pragma once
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

    // Outside the app: a web address, or the mail composer.
    virtual void openExternal(const std::string& url);
    virtual void openMail(const nlohmann::ordered_json& mail);
    virtual void deleteAllSavedStories();
    // A grown-up page of the maker's site (a path on its web host), signed in
    // with the session, in the web view; offline: the connection message.
    void openWebPage(const std::string& path);
    // The rating prompt, unless the user rated the app or saw it in the last day.
    void showRatingsDialog();

    void passedParentalGate();
    void showPostGateModal();

private:
    void request(const std::string& id);
    void showId(const std::string& id);
    void later(std::function<void()> fn);
    // Behind the gate: the page opens once it is passed, in place of the dialog.
    void openAfterGate(const std::string& url, const std::string& id);
};

}  // namespace core
