#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/fs/File.h"

namespace contentservice {

// The content the local service hands out, read once from readable files:
//
//   library.json        timestamp, country, the stories in catalogue order, accounts
//   appconfig.json      the app configuration
//   categories.json     {"categories": {"on_book": [...], "in_navbar": [...], "promo_board...": [...]}}
//   experiments.json    {"contents": [...]}: the A/B pickers
//   generic/SLUG.json   one generic content page ({"content": ..., "url": ...})
//   onboarding/NAME.json  the onboarding configuration, "default" without an alias
//   stories/SLUG/record.json  the story's catalogue record
//   stories/SLUG/story.json   the story's description
//
// Text values may hold "${BASE}", which the service replaces with its own
// address when it answers. Every file is parsed with size and depth limits;
// a library that cannot be read throws std::runtime_error naming the file.
class SampleLibrary {
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::size_t MAX_FILE_BYTES = 4u << 20;
    static constexpr int MAX_DEPTH = 32;

    struct Account {
        std::string email;
        std::string password;
        std::string firstName;
        std::string lastName;
        std::string role = "Parent";
    };

    // Reads the library folder; `mediaRoots` are further folders searched,
    // after the library itself, for the files served under /assets/ (the
    // build's generated pages, sounds and videos). A media root's
    // stories/SLUG/story.json replaces the library's description (the first
    // root that has one).
    explicit SampleLibrary(const std::string& root, std::vector<std::string> mediaRoots = {});

    std::int64_t timestamp() const { return _timestamp; }
    const std::string& country() const { return _country; }
    const Json& appConfig() const { return _appConfig; }
    const Json& categories() const { return _categories; }
    const Json& experiments() const { return _experiments; }
    // Catalogue records in catalogue order.
    const Json& stories() const { return _stories; }
    const std::vector<Account>& accounts() const { return _accounts; }

    // nullptr when the library holds no such page, configuration or story.
    const Json* genericPage(const std::string& slug) const;
    const Json* onboarding(const std::string& alias) const;
    const Json* storyDescription(const std::string& slug) const;
    const Json* storyRecord(const std::string& slug) const;

    // Slugs of the stories that share a category with this one, in catalogue order.
    std::vector<std::string> relatedSlugs(const std::string& slug) const;

    // The file at a relative path under one of the served folders
    // ("stories/", "media/") of the library or a media root, or nullopt
    // when the path is malformed, leaves those folders or names no file.
    std::optional<runtime::File> servedFile(const std::string& relative) const;

private:
    static Json readJson(const runtime::File& file);
    // Sets the "file_size" of the record's title-page picture and voice to
    // the size of the served file, where the service holds one.
    void withServedSizes(Json& record) const;
    static void readJsonFolder(const runtime::File& folder, std::map<std::string, Json>& into);

    runtime::File _root;
    std::vector<runtime::File> _fileRoots;
    std::int64_t _timestamp = 0;
    std::string _country;
    Json _appConfig;
    Json _categories;
    Json _experiments;
    Json _stories = Json::array();
    std::vector<Account> _accounts;
    std::map<std::string, Json> _generic;
    std::map<std::string, Json> _onboarding;
    std::map<std::string, Json> _descriptions;
    std::map<std::string, Json> _records;
};

}  // namespace contentservice
