#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/roles/Catalogue.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/models/data/Category.h"
#include "core/models/data/Character.h"
#include "core/models/data/PromoDO.h"
#include "core/models/data/Promos.h"
#include "core/models/data/Story.h"
#include "core/models/services/CacheDataService.h"
#include "core/utils/Singleton.h"

namespace core {

// The one catalogue of the app: the stories, book categories and characters
// of the cached replies, which of them this user may play, which are saved
// on the device, the current story and category, display modes for offline
// use, the billboard's promotions, related stories and content pages.
class PivvoraService : public CacheDataService, public Catalogue {
public:
    using StoryPtr = std::shared_ptr<Story>;
    using CategoryPtr = std::shared_ptr<Category>;
    using CharacterPtr = std::shared_ptr<Character>;
    using Shuffler = std::function<void(std::vector<std::string>&)>;

    static constexpr const char* STORY_DATA_FILE = "story_data";
    static constexpr const char* STORY_DATA_EXTENSION = ".bin";
    static constexpr const char* GENERIC_DATA_EVENT = "getgenericcontent";
    // A recommendations reply is a short list; larger ones are refused.
    static constexpr std::size_t MAX_RECOMMENDATIONS_BYTES = 256 * 1024;

    explicit PivvoraService(SingletonKey<PivvoraService>);
    ~PivvoraService() override;

    static PivvoraService& getInstance();
    static bool instantiated();
    static void destroySingleton();
    // Replaces the in-place shuffle of the related-story queue (nullptr: the random one).
    static void setShuffler(Shuffler shuffler);

    void processPreloadedData() override;

    StoryPtr getStoryBySlug(const std::string& slug) const override;
    CategoryPtr getCategoryBySlug(const std::string& slug) const override;
    CharacterPtr getCharacterBySlug(const std::string& slug) const override;
    StoryPtr setStoryBySlug(const std::string& slug) override;
    CategoryPtr setCategoryBySlug(const std::string& slug) override;
    StoryPtr story() const override { return getStoryBySlug(_storySlug); }
    std::string storySlug() const override;
    CategoryPtr category() const override { return _category; }
    std::string categorySlug() const override { return _category ? _category->slug : ""; }
    std::optional<int> storyVersion(const std::string& slug) override;
    std::string reportingURL() override;
    std::string cbs() override;
    void checkForUpdates(std::function<void(const nlohmann::ordered_json* reply)> callback) override;

    std::vector<StoryPtr> stories() override;
    std::vector<CategoryPtr> categories() override;
    std::vector<CharacterPtr> characters() override;
    std::vector<StoryPtr> savedStories() override;
    int savedStoryCount() const override { return _curSavedStoryCount; }
    bool categoryHasSavedStories(const Category* category = nullptr) const override;
    bool currentCategoryHasSavedStories() const override { return categoryHasSavedStories(); }
    int categoryStoryCount() const override;
    bool slugCountryRestricted(const std::string& slug) const override;
    bool updatePending() const override { return _savedStoriesUpdateNeeded || _storiesListsUpdateNeeded; }
    const AppBundleDTO& appBundleData() override;
    std::vector<PromoDO> getPromos() override;
    const std::string& promoSlugString() const override { return _promoSlugString; }

    std::vector<std::string> getRandomRelatedStorySlugs(const std::string& slug, int count = 3) override;
    const std::vector<std::string>& relatedStoriesQueue() const { return _relatedStoriesQueue; }
    std::string getGenericData(const std::string& slug, bool useCache = true) override;
    // Asks the reporting server which stories to recommend after this one;
    // the answer comes as LOAD_RECOMMENDED_SLUGS_SUCCESS {response: the
    // slugs, or null for a reply that is no list} or LOAD_RECOMMENDED_SLUGS_FAIL.
    void getRecommendedStorySlugs(const std::string& slug) override;
    // The request getRecommendedStorySlugs sends: a GET of the reporting
    // URL's "story/recommendations" with `slug`, signed with the user's API key.
    runtime::URLRequest recommendationsRequest(const std::string& slug);
    const Json& currentGenericData() const { return _currentGenericData; }

    // Marks the story (the current playable one when none is given) saved and writes its record file.
    void saveStoryData(const StoryPtr& story = nullptr);
    StoryPtr getStorySyncSaved() const override;
    // The record kept for a saved story, or nullptr.
    StoryPtr savedStoryData(const std::string& slug) const;

    void destroy() override;

private:
    static std::unique_ptr<PivvoraService>& instanceSlot();

    void resetValues();
    void collectData();
    void updateStoryLists();
    void processSavedStoryList(const std::vector<std::string>* slugs);
    void updateSavedStories(const std::vector<std::string>* slugs);
    void markStorySaved(const std::string& slug, bool saved = true);
    StoryPtr loadStoryData(const std::string& slug);
    // True only when the catalogue itself says the story is no longer offered here.
    bool catalogueWithdraws(const std::string& slug) const;
    void updateDisplayModes();
    void updateSignature();
    bool storyPlayable(const Story* story) const;
    void shuffleQueue();

    void onProcessUserDataUpdate(GenericDataEvent& event);
    void onStoryAssetsLoaded(GenericDataEvent& event);
    void onDeleteStory(GenericDataEvent& event);
    void onDeleteAllStories(GenericDataEvent& event);
    void onUserDataUpdated(GenericDataEvent& event);

    std::vector<std::string> _categories;
    std::vector<std::string> _characters;
    std::unique_ptr<Promos> _promoData;
    CategoryPtr _category;
    std::map<std::string, StoryPtr> _storiesBySlug;
    std::map<std::string, StoryPtr> _prevStoriesBySlug;
    std::string _storySlug;
    std::unique_ptr<AppBundleDTO> _appBundleData;
    std::map<std::string, CategoryPtr> _categoriesBySlug;
    std::map<std::string, CategoryPtr> _prevCategoriesBySlug;
    std::map<std::string, bool> _savedStories;
    std::string _curGenericDataLoadEvent;
    std::vector<std::string> _relatedStoriesQueue;
    int _relatedStoriesIndex = 0;
    int _curSavedStoryCount = 0;
    bool _savedStoriesUpdateNeeded = true;
    bool _storiesListsUpdateNeeded = true;
    std::map<std::string, StoryPtr> _savedStoryData;
    std::string _curStoryDataSignature;
    Json _currentGenericData;
    std::shared_ptr<URLLoaderExt> _recommendationsLoader;
    std::string _promoSlugString;
    bool _assembled = false;
};

}  // namespace core
