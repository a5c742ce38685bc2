#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace core {

// Where the catalogue reaches parts of the app built elsewhere: the
// application controller, the user singleton, the user settings, the media
// cache and the text substitutions. Each method stands for one call; until a
// part is wired its method keeps a neutral default (an online, started app
// with an anonymous user on its second launch). Tests install a subclass.
class CatalogueLinks {
public:
    virtual ~CatalogueLinks() = default;

    static CatalogueLinks& get();
    // Installs links (nullptr restores the defaults).
    static void use(std::unique_ptr<CatalogueLinks> links);

    virtual bool inOfflineMode();                                      // AppController.inOfflineMode
    // AppController.appIsReady; ready while no application controller exists.
    virtual bool appIsReady();
    virtual int appLaunches() { return 2; }                            // UserSettings.appLaunches
    virtual bool isSchoolUser();                                       // UserProfileImpl.isSchoolUser
    virtual std::string getCountry();                                  // UserProfileImpl.getCountry
    virtual std::string getApiKey();                                   // UserProfileImpl.getApiKey
    virtual std::string getCachedURL(const std::string& url);           // CacheLoader.getCachedURL
    virtual bool formFactorIsSmall();                                  // AppConfig.formFactorIsSmall
    virtual void setStoryNameSubstitution(const std::string& name);    // HtmlTextUtil.textSubstitutions
    virtual std::int64_t nowSeconds();                                 // Unix time in whole seconds
};

}  // namespace core
