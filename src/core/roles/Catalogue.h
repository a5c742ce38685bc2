#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace core {

class AppBundleDTO;
class Category;
class Character;
class PromoDO;
class Story;

// The stories, categories and characters, the current story and category,
// the billboard's promotions, related stories, content pages and the app
// configuration's service values: the catalogue's answers.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    virtual std::string storySlug() const = 0;
    virtual std::string categorySlug() const = 0;
    // The current records; none before one is chosen.
    virtual std::shared_ptr<Story> story() const = 0;
    virtual std::shared_ptr<Category> category() const = 0;
    // Makes the record of this slug current; none when the catalogue has no such record.
    virtual std::shared_ptr<Story> setStoryBySlug(const std::string& slug) = 0;
    virtual std::shared_ptr<Category> setCategoryBySlug(const std::string& slug) = 0;
    virtual bool slugCountryRestricted(const std::string& slug) const = 0;
    // The catalogue's record of this slug, current or not; none without one.
    virtual std::shared_ptr<Story> getStoryBySlug(const std::string& slug) const = 0;
    // The catalogue's record of this slug; none without one.
    virtual std::shared_ptr<Category> getCategoryBySlug(const std::string& slug) const = 0;
    virtual std::shared_ptr<Character> getCharacterBySlug(const std::string& slug) const = 0;
    // What the shelves list: the playable stories of the current category,
    // the active categories, the active characters.
    virtual std::vector<std::shared_ptr<Story>> stories() = 0;
    virtual std::vector<std::shared_ptr<Category>> categories() = 0;
    virtual std::vector<std::shared_ptr<Character>> characters() = 0;
    // The saved stories that the catalogue holds.
    virtual std::vector<std::shared_ptr<Story>> savedStories() = 0;
    // The playable stories of the current category.
    virtual int categoryStoryCount() const = 0;
    // Whether the current category holds a saved story.
    virtual bool currentCategoryHasSavedStories() const = 0;
    // Whether this category (the current one for none) holds a saved story.
    virtual bool categoryHasSavedStories(const Category* category) const = 0;
    // The current story; offline, the record kept on the device when it is saved.
    virtual std::shared_ptr<Story> getStorySyncSaved() const = 0;
    virtual int savedStoryCount() const = 0;
    // Whether the saved stories or the story lists wait for a reload.
    virtual bool updatePending() const = 0;
    // The version of the catalogue story with this slug; none without one.
    virtual std::optional<int> storyVersion(const std::string& slug) = 0;
    // The billboard's promotions, and the slugs they were made of, comma
    // separated, as of the last getPromos.
    virtual std::vector<PromoDO> getPromos() = 0;
    virtual const std::string& promoSlugString() const = 0;
    // Up to count unsaved stories other than this one to suggest after it,
    // taken in turn from a shuffled queue.
    virtual std::vector<std::string> getRandomRelatedStorySlugs(const std::string& slug, int count = 3) = 0;
    // Asks the reporting server which stories to recommend after this one;
    // the answer comes as an event (LOAD_RECOMMENDED_SLUGS_SUCCESS or _FAIL).
    virtual void getRecommendedStorySlugs(const std::string& slug) = 0;
    // Loads the content page of this slug; it comes as the event whose name
    // this returns.
    virtual std::string getGenericData(const std::string& slug, bool useCache = true) = 0;
    // The app's configuration (pictures, layouts, special bundle).
    virtual const AppBundleDTO& appBundleData() = 0;
    // The configuration's reporting address and request-signing secret.
    virtual std::string reportingURL() = 0;
    virtual std::string cbs() = 0;
    // Turns the preloaded replies into the catalogue's records.
    virtual void processPreloadedData() = 0;
    // Asks the service whether any content changed since the last load;
    // calls back once with the reply, or with nullptr when there is none.
    virtual void checkForUpdates(std::function<void(const nlohmann::ordered_json* reply)> callback) = 0;
};

}  // namespace core
