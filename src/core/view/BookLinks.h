#pragma once
#include <memory>
#include <string>
#include <vector>

#include "story/events/AnalyticsEventVO.h"

namespace runtime {
class BitmapData;
}

namespace core {

class Category;
class Story;

// The one place where the open book (the book view, its buttons and badge,
// the book pages and the page backgrounds) reaches parts of the app that are
// built elsewhere: analytics, the catalogue, sound, the
// device folders and the user singleton. Each method stands for one call on
// one of them; those not built yet keep a neutral default here, and wiring a
// part means filling in its methods here, nowhere else. Tests install a
// subclass to watch and steer.
class BookLinks {
public:
    virtual ~BookLinks() = default;

    static BookLinks& get();
    // Installs links (nullptr restores the defaults).
    static void use(std::unique_ptr<BookLinks> links);

    // --- analytics (AnxController, AnalyticsUtils) ---------------------------------
    virtual void sendAnalytics(const story::AnalyticsEventVO& event);  // AnxController.sendData
    virtual std::vector<std::string> storyScreenParts() { return {}; }  // AnalyticsUtils.getScreenNameArray

    // --- regions of the home page ------------------------------------------------------
    virtual bool swipeWithinCharacterBar(double x, double y) { return false; }  // CharacterNavBar.isSwipeWithin
    virtual bool swipeWithinBillboard(double x, double y) { return false; }     // Billboard.isSwipeWithin

    // --- the catalogue (PivvoraService) -----------------------------------------------
    virtual bool hasCurrentStory();
    virtual std::string currentStoryType();
    // Makes the related story current and marks it related, not promoted.
    virtual bool selectRelatedStory(const std::string& slug);
    virtual bool hasCurrentCategory();
    virtual std::string categorySlug();
    virtual std::string categoryType();
    virtual int categoryStoryCount();
    virtual std::string categoryIconUrl();
    virtual std::string categoryTitleAudio();
    // The app configuration's home picture and special-bundle flag.
    virtual std::string homeBgUrl();
    virtual bool specialBundleActive();
    // The records behind the book's target page.
    virtual std::shared_ptr<Story> currentStory();
    virtual std::shared_ptr<Category> currentCategory();

    // --- sound, folders, user ----------------------------------------------------------
    virtual void stopAllSounds();                                   // AudioPlayer.stopAllSounds
    virtual void playInternalSound(const std::string& name);        // AudioPlayer.playInternalSound
    virtual void playCachedAudio(const std::string& url);           // CacheLoader.playAudioFromCachedUrl
    virtual void killAnimationMonitors();                           // AnimationPlayer.killAnimationMonitors
    virtual void deleteSlugDir(const std::string& slug);            // FileUtils.deleteSlugDir
    virtual void setUserCountry(const std::string& country);        // UserProfileImpl.setCountry
};

}  // namespace core
