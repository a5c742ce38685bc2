#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/data/PageInfo.h"
#include "core/view/holders/HolderClass.h"
#include "runtime/display/DisplayObject.h"
#include "story/controller/StoryController.h"

namespace runtime {
class BitmapData;
}

namespace core {

class CoreDisplayObjectContainerHolder;
class GenericDataEvent;
class IService;
class ModalParamsDO;

using StoryControllerArgs = story::StoryController::Settings;

// The one place where the screen manager and the shell's widgets reach the
// parts of the app that are built elsewhere: the catalogue, the dialog
// controller, the story engine, the book, the background view, the network
// monitor, the Android helper and the interface sound player. Each method
// stands for one call on one of them; those not built yet keep a neutral
// default here, and wiring a service means filling in its methods here,
// nowhere else. Tests install a subclass to watch and steer.
class ViewServices {
public:
    virtual ~ViewServices() = default;

    static ViewServices& get();
    // Installs services (nullptr restores the defaults).
    static void use(std::unique_ptr<ViewServices> services);

    // --- catalogue (PivvoraService) --------------------------------------------------
    virtual std::string storySlug();
    virtual std::string categorySlug();
    // Makes the slug current; the record's `active`, or none without a record.
    virtual std::optional<bool> setStoryBySlug(const std::string& slug);
    virtual std::optional<bool> setCategoryBySlug(const std::string& slug);
    virtual bool slugCountryRestricted(const std::string& slug);
    // Of the current category.
    virtual bool categoryHasSavedStories();

    // --- the book (BookPages, BookView, BGLoaderBase) ---------------------------------
    // BookPages.pageInfo, the book's target page.
    virtual PageInfo& pageInfo();
    // BookView.getInstance().mc; none until the book exists.
    virtual runtime::DisplayObjectPtr bookViewClip();
    virtual void bookForwardButtonHint();
    virtual void destroyBookBackgrounds();
    // BookView.INITIALIZED: the book screen has been built once in this process.
    virtual bool bookInitialized();

    // --- the background layer (BackgroundView) ----------------------------------------
    // The class of the background layer.
    virtual HolderClass backgroundViewClass();
    virtual void loadBgImage(CoreDisplayObjectContainerHolder& background);
    virtual void setBgImage(CoreDisplayObjectContainerHolder& background, const std::shared_ptr<runtime::BitmapData>& bitmap,
                            bool fade);
    virtual void optimizeBackground(CoreDisplayObjectContainerHolder& background);
    // Whether the book-opening clip still exists.
    virtual bool bookClosed(CoreDisplayObjectContainerHolder& background);

    // --- the preferences button (PreferencesButton, BitmapUtils) ----------------------
    virtual HolderClass preferencesButtonClass();
    // Re-renders the label "tf" of its child "container" (the text stays live).
    virtual void replaceContainedFieldWithBitmap(const runtime::DisplayObjectPtr& clip);

    // --- dialogs (ModalController, ModalAndCopyDTO) -----------------------------------
    // A new dialog controller (ModalController).
    virtual std::shared_ptr<CoreDisplayObjectContainerHolder> makeModalController();
    virtual void showModal(CoreDisplayObjectContainerHolder& controller, const ModalParamsDO& request);
    // The START_MODAL_SEQUENCE event with its list of ModalGroupItem under "ModalItemList".
    virtual void startModalGroup(CoreDisplayObjectContainerHolder& controller, const GenericDataEvent& event);
    virtual bool modalOpen(CoreDisplayObjectContainerHolder& controller, bool countLoader, bool countOverlays);
    virtual bool isMessageModalUp(CoreDisplayObjectContainerHolder& controller);
    virtual bool isLoaderShowing(CoreDisplayObjectContainerHolder& controller);
    virtual bool modalCopyLoaded();

    // --- the story engine (StoryController) -----------------------------------------
    // The one hand-off to the story engine: it is made here once per process
    // and reset here whenever the screen manager gives it back.
    virtual runtime::DisplayObjectPtr makeStoryController(const StoryControllerArgs& args);
    virtual void resetStoryController(runtime::DisplayObject& controller);

    // --- others ----------------------------------------------------------------------
    virtual std::shared_ptr<IService> makeDeepLinkController();
    virtual bool networkIsOnline();                                     // NetworkMonitor.isOnline
    virtual void setAnalyticsReferrer(const std::string& referrer);     // AnxAdditionsController.setReferrer
    virtual bool preloadActive();                                       // PreloadService.active
    virtual bool preloadInitialLoad();                                  // PreloadService.initialLoad
    virtual void setSleepKeepAwake();                                  // AndroidService.setSleepKeepAwake
    virtual void setSleepNormal();                                     // AndroidService.setSleepNormal
    // AudioPlayer.playInternalSound: a short interface sound of the app's art.
    virtual void playInternalSound(const std::string& name);
};

}  // namespace core
