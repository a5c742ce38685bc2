#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/controller/sequence/SequenceController.h"
#include "story/events/EventRefs.h"

namespace runtime {
class BitmapData;
class MovieClip;
class Stage;
}

namespace core {

class ViewManager;

// The one place where start-up, the full reset and the activation relay reach
// the services of other parts of the app: the build configuration, device
// folders, settings store, application controller, catalogue, accounts,
// analytics, progress bar, book and screen manager. Each method stands for one
// call on one of them. Those that are not built yet keep a neutral default
// here (nothing happens, or the answer of an app that is not ready); wiring a
// service means filling in its methods below, nowhere else. Tests install a
// subclass to watch and steer start-up.
class StartupServices {
public:
    virtual ~StartupServices() = default;

    // The services in use; the defaults until use() installs others.
    static StartupServices& get();
    // Installs services (nullptr restores the defaults).
    static void use(std::unique_ptr<StartupServices> services);

    // --- entry point ---------------------------------------------------------
    virtual void initBuildConfig();                          // AppConfig.classInit
    virtual bool isDebugBuild();                             // AppConfig.DEBUG_MODE
    // Makes the run's screen and layer manager and adds it to the stage.
    virtual std::shared_ptr<ViewManager> createViewManager(runtime::Stage& stage);
    // Destroys it and takes its display object off the stage.
    virtual void destroyViewManager(const std::shared_ptr<ViewManager>& viewManager);

    // --- start-up set-up, in the order the start-up controller calls them -------
    virtual void initDeviceFolders();                        // FileUtils.init
    virtual void createAndroidService();                     // AndroidService.getInstance
    virtual void addAppLaunch();                             // UserSettings.addAppLaunch
    virtual void createAppController();                      // AppController.getInstance
    virtual bool appControllerExists();
    virtual void createProgressBar();                        // new PvProgressBar
    virtual void createPreloadService();                     // PreloadService.getInstance
    virtual void createTrackerHub();                         // AnxAdditionsController.getInstance
    virtual void openEngagementSession();                     // Appboy.getInstance().openSession
    virtual void setAnalyticsForceQueue(bool hold);           // AnxController.forceQueue
    // The step class of a start-up step id. Until a step's class is wired the
    // step is a bare SequenceItem: it starts and never completes.
    virtual SequenceItemKind startupStep(const std::string& id);
    virtual void startOpenBook();                            // AppController.startOpenBook

    // --- what the loading steps call, in step order --------------------------------
    // The cached "text-info-v8" page of "getgenericcontent", or nullptr.
    virtual std::shared_ptr<nlohmann::ordered_json> preloadedDialogCopy();  // CacheDataService.getPreloadedData
    virtual void initModals();                               // ViewManager.initModals
    virtual void setModalInfo(const nlohmann::ordered_json& definitions);  // ModalAndCopyDTO.setModalInfo
    virtual void createNetworkMonitor();                     // NetworkMonitor.getInstance
    virtual void startUserFlow();                            // UserProfileImpl.startUserFlow
    // ABTestingService.init: calls back once every experiment has loaded (or
    // the request for them failed).
    virtual void initABTesting(std::function<void()> done);
    virtual void startPreload();                             // PreloadService.startPreload
    virtual void destroyPreloadService();                    // PreloadService destroy
    // Makes a DbCreator and runs createDatabase; the step holds the result
    // until the sequence ends, and nothing is called back once it is dropped.
    virtual std::shared_ptr<void> createDatabase(std::function<void(bool ok)> done);
    virtual void processPreloadedData();                     // PivvoraService.processPreloadedData
    virtual bool isMobileDevice();                           // SystemUtils.isAndroidDevice || isAppleIOS
    virtual void initSocialNetwork();                        // SocialUtils.initFacebook(AppConfig.FACEBOOK_APP_ID)

    // --- what the showing steps call, in step order --------------------------------
    virtual void loadBgImage();                              // ViewManager.loadBgImage
    virtual bool deepLinkPending();                          // DeepLinkController.deepLinkPending
    // BookView.loadBG: calls back once with the spread, or with none.
    virtual void loadBookBackground(std::function<void(const std::shared_ptr<runtime::BitmapData>&)> done);
    virtual void setInitialBookPageImages(const std::shared_ptr<runtime::BitmapData>& spread);  // BookView
    // The library clip "IntroAnimation", or none.
    virtual std::shared_ptr<runtime::MovieClip> makeIntroClip();
    virtual void setBookOpenAnim(const std::shared_ptr<runtime::MovieClip>& clip);  // BackgroundView.bookOpenAnim
    // Puts the clip beneath everything in the background layer.
    virtual void addIntroClip(const std::shared_ptr<runtime::MovieClip>& clip);
    virtual void sendIntroScreenView();                       // AnxController.sendData("intro-animation")
    virtual void prepBook();                                 // ViewManager.prepBook
    virtual void startBookOpening();                         // BackgroundView.startBookOpening

    // --- the start-up progress bar ----------------------------------------------
    virtual bool progressBarExists();
    virtual double progressBarProgress();
    virtual bool progressBarInBookLayer();
    virtual double progressBarWidth();
    virtual void addProgressBarToBookLayer(double x, double y);
    // Takes the bar out of the book layer when it is there and destroys it.
    virtual void destroyProgressBar();

    // --- background and foreground ---------------------------------------------
    virtual void flushAnalyticsQueue();                       // AnxDispatchQueue.destroySingleton
    // Whether the runtime reports the player type "Desktop" (the intro keeps
    // running in the background there).
    virtual bool playerIsDesktop();
    virtual void setFirstOfflineModeChange();                // AppController.firstOfflineModeChange
    // PivvoraService.checkUpdatedSince: calls back with the reply, or with
    // nullptr when there is none.
    virtual void checkUpdatedSince(std::function<void(const nlohmann::ordered_json* reply)> callback);
    // UpdatedSinceDO(reply).updatedAny().
    virtual bool updatedAny(const nlohmann::ordered_json& reply);

    // --- going to the background and back (the screen manager) -----------------
    virtual bool isDesktopSimulator();                       // SystemUtils.isFbSimulator

    // --- teardown of a run, in the order the start-up controller calls them -----
    virtual void destroyAppController();                     // AppController destroy
    virtual void destroyCatalogue();                         // PivvoraService.destroySingleton
    virtual void destroyLoginService();                      // LoginService.destroySingleton
    virtual void destroyUserProfile();                       // UserProfileImpl.destroySingleton
    virtual void destroyNetworkMonitor();                    // NetworkMonitor.destroySingleton
    virtual void destroyBookView();                          // BookView.destroySingleton
    virtual void destroyTrackerHub();                        // AnxAdditionsController.destroySingleton
    virtual void destroyDataCache();                         // CacheDataService.destroyStatic
    virtual void destroyAndroidService();                    // AndroidService.destroySingleton
    // Kills every tween and every pending delayed call, pending delayed
    // core-bus dispatches among them.
    virtual void killTweensAndDelayedCalls();
};

}  // namespace core
