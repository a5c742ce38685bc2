#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/Singleton.h"
#include "core/view/AnxEventSender.h"
#include "core/view/BookLayout.h"

namespace runtime {
class BitmapData;
class Event;
}

namespace core {

class AnimateEnabledStateButton;
class BookPages;
class CacheLoader;
class GenericDataEvent;
class ModeBadge;
class PagesView;

// The open book of the main screen: its frame clip with the home, category,
// next-page and previous-page buttons, the mode badge and the page area.
// After every page flip it decides which buttons show; it turns presses and
// swipes into page turns, mode changes and analytics, and the story
// engine's load errors into dialogs.
class BookView : public AnxEventSender {
public:
    static constexpr const char* FRAME_SMALL = "BookViewMC_SFF";
    static constexpr const char* FRAME_LARGE = "BookViewMC_LFF";
    // The category button's icon is shown this wide.
    static constexpr double CATEGORY_ICON_WIDTH = 225;

    explicit BookView(SingletonKey<BookView>) {}
    std::string className() const override { return "BookView"; }

    static BookView& getInstance();
    static bool instantiated() { return static_cast<bool>(_instance); }
    static void destroySingleton();
    // The frame clip's library name for the device's form factor.
    static std::string frameClipName();

    // Loads the background spread of the book's target page; false when
    // the target has none (nothing is called back then).
    bool loadBG(std::function<void(const std::shared_ptr<runtime::BitmapData>&)> callback);
    // The book-opening animation and the book pages both show the spread.
    void setInitialBookPageImages(const std::shared_ptr<runtime::BitmapData>& spread);
    void buttonForwardHint();
    // "page-" and the 1-based page shown.
    static std::string getPageString();
    void updateNavButtons();
    // The book's boards, and the boards with the turn arrows at their resting
    // size, in the frame clip's own coordinates (those of the design stage
    // before the screen manager fits the book to the window).
    book_layout::Box boardsBox() const;
    book_layout::Box restingFootprint() const;
    void destroy() override;

    std::optional<HolderSlot> slot(const std::string& name) override;

    std::shared_ptr<AnimateEnabledStateButton> btn_home, btn_category, btn_fwd, btn_back;
    std::shared_ptr<ModeBadge> modeBadge;
    std::shared_ptr<PagesView> pagesView;
    // The page switcher's book pages.
    std::shared_ptr<BookPages> bookPages;
    bool goingHomeOrCategory = false;
    // BOOK_INITIALIZED has arrived in this process.
    static bool INITIALIZED;

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    void listen(bool on);
    void onButtonClicked(const ClickInfo& info);
    void anxTurnPage(int direction, const std::string& action = "swipe");
    void sendAnxBookData(const std::string& action = "", const std::string& label = "", std::string mode = "",
                         const std::vector<std::string>* screen = nullptr, const std::string& category = "");
    void loadCategoryIcon();
    void onIconDone();
    void hideHomeAndCategory();
    void sizeButtonsForSmallScreens();

    void onGesture(GenericDataEvent& e);
    void onShowHomeScreen();
    void onFlipStart();
    void onFlipFinished();
    void onBookInitialized() { INITIALIZED = true; }
    void onSetPage() { sendAnxBookData(); }
    void onStoryEvent(runtime::Event& e);

    static std::shared_ptr<BookView> _instance;
    std::shared_ptr<CacheLoader> _iconLoader;
    std::string _storyType;
    bool _listening = false;
};

}  // namespace core
