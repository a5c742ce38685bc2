#pragma once

namespace core {

// Core-bus names of the database layer; each value is the constant's own name.
class DBEvents {
public:
    DBEvents() = delete;

    // ADD_USER_TO_DB carries refs "userProfile".
    static constexpr const char* ADD_USER_TO_DB = "ADD_USER_TO_DB";
    static constexpr const char* USER_UPDATED_DB = "USER_UPDATED_DB";
    static constexpr const char* INSERT_ERROR = "INSERT_ERROR";
    static constexpr const char* USER_ADDED_TO_DB = "USER_ADDED_TO_DB";

    // Declared for the database layer; nothing sends or handles them.
    static constexpr const char* ON_GET_USER_PROFILE = "ON_GET_USER_PROFILE";
    static constexpr const char* ON_GET_LAST_USER = "ON_GET_LAST_USER";
    static constexpr const char* STORY_ADDED_TO_DB = "STORY_ADDED_TO_DB";
    static constexpr const char* UPDATE_USER_DB = "UPDATE_USER_DB";
    static constexpr const char* STORY_RESULTS = "STORY_RESULTS";
    static constexpr const char* SAVED_STORY_RESULTS = "SAVED_STORY_RESULTS";
    static constexpr const char* STORY_COUNT_RETRIEVED = "STORY_COUNT_RETRIEVED";
    static constexpr const char* STORY_RETRIEVED = "STORY_RETRIEVED";
    static constexpr const char* SAVE_STORY = "SAVE_STORY";
    static constexpr const char* DELETE_STORY = "DELETE_STORY";
    static constexpr const char* DELETE_STORY_SUCCESS = "DELETE_STORY_SUCCESS";
    static constexpr const char* DELETE_SAVED_STORIES_SUCCESS = "DELETE_SAVED_STORIES_SUCCESS";
};

}  // namespace core
