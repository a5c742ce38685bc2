#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace core {

// The one place where the application controller reaches parts of the app
// that are built elsewhere: the catalogue, the screen manager, the user
// singleton, the login controller, the network monitor, the text
// substitutions and the dialog copy, analytics and the database pools. Each
// method stands for one call on one of them. Parts that exist are called
// here; those not built yet keep a neutral default (an anonymous user with a
// complete account, no copy, substitutions dropped). Wiring a part means
// filling in its method below, nowhere else. Tests install a subclass.
class AppLinks {
public:
    virtual ~AppLinks() = default;

    static AppLinks& get();
    // Installs links (nullptr restores the defaults).
    static void use(std::unique_ptr<AppLinks> links);

    // --- the user and the session --------------------------------------------------
    // UserProfileImpl.getInstance, then a new SessionFlowController.
    virtual void createUserProfile();
    virtual void checkSession();                                         // UserProfileImpl.checkSession
    virtual std::string userCountry();                                   // UserProfileImpl.country
    virtual std::string handle();                                        // UserProfileImpl.getHandle
    virtual std::string email();                                         // UserProfileImpl.getEmail
    virtual std::string freeStoryEmail();                                // UserProfileImpl.getFreeStoryEmail
    virtual bool accountComplete();                                      // UserProfileImpl.accountComplete
    virtual void createLoginController();                                // new LoginController(this)
    // LoginController.destroy; the session-flow controller goes with it.
    virtual void destroyLoginController();

    // --- the catalogue (PivvoraService) ----------------------------------------------
    virtual void takeCatalogue();                                        // PivvoraService.getInstance
    virtual void dropCatalogue() {}
    // The current story's full access (displayActive); none without a story.
    virtual std::optional<bool> currentStoryActive();
    virtual bool catalogueUpdatePending();
    virtual int savedStoryCount();

    // --- the screen manager (ViewManager, Main.viewManager) ---------------------------
    virtual bool appInterruptible();
    virtual bool modalOpen();
    virtual bool mainShowing();
    virtual bool inBook();
    virtual std::string viewMode();
    virtual void setModeStory();
    virtual void releaseStoryController();
    virtual void renderOpenBook();
    // The id of the dialog the dialog controller shows; "" without a controller.
    virtual std::string currentModalId();                                // ModalController.currentModalId

    // --- text and copy -----------------------------------------------------------------
    virtual void initTextSubstitutions();                                // HtmlTextUtil.init
    virtual void mergeTextSubstitutions(const std::map<std::string, std::string>& values);  // HtmlTextUtil.textSubstitutions
    virtual std::string replaceText(const std::string& text);            // HtmlTextUtil.replaceText
    virtual std::string nonModalCopy(const std::string& id);                                 // ModalAndCopyDTO.getNonModalData
    virtual std::string serviceBaseURL();                                // CoreService.baseURL
    virtual double screenDPI();                                          // the runtime's screen DPI

    // --- network and analytics -----------------------------------------------------------
    virtual bool networkIsOnline();                                      // NetworkMonitor.isOnline
    virtual void setAnalyticsReferrer(const std::string& referrer);      // AnxAdditionsController.setReferrer
    virtual void destroyAnalyticsController();                            // AnxController.destroySingleton
    virtual void destroyAnalyticsEventMap();                              // AnxEvents.destroySingleton
    virtual void destroyReportingClient();                                // CouchbaseTracker.destroySingleton
    virtual void destroyDbPools();                                       // AsynchPoolController.destroySingleton
    virtual void collectGarbage() {}                                     // a debug build's garbage collection
};

}  // namespace core
