#pragma once

namespace core {

// Core-bus names of the catalogue service; each value is the constant's own name.
class PivvoraServiceEvents {
public:
    PivvoraServiceEvents() = delete;

    // LOAD_RECOMMENDED_SLUGS_SUCCESS {response: the list of slugs}; the others carry no data.
    // LOAD_RELATED_STORY is declared only: a related story is asked for on the story bus.
    static constexpr const char* STORIES_LOADED = "STORIES_LOADED";
    static constexpr const char* LOAD_STORY = "LOAD_STORY";
    static constexpr const char* LOAD_RELATED_STORY = "LOAD_RELATED_STORY";
    static constexpr const char* CURRENT_STORY_DELETED = "CURRENT_STORY_DELETED";
    static constexpr const char* PROCESS_USER_DATA_UPDATE = "PROCESS_USER_DATA_UPDATE";
    static constexpr const char* LOAD_RECOMMENDED_SLUGS_SUCCESS = "LOAD_RECOMMENDED_SLUGS_SUCCESS";
    static constexpr const char* LOAD_RECOMMENDED_SLUGS_FAIL = "LOAD_RECOMMENDED_SLUGS_FAIL";
};

}  // namespace core
