#pragma once

namespace core {

// The start-up progress bar's core-bus protocol: the names the bar listens
// for, the count columns of UPDATE_PROGRESS and the bar's two messages. The
// bar itself is a view holder; senders need only these names.
class ProgressBarEvents {
public:
    ProgressBarEvents() = delete;

    // Data {index, type, val, increment}: changes one count of one stage.
    static constexpr const char* UPDATE_PROGRESS = "UPDATE_PROGRESS";
    // Data: the message text.
    static constexpr const char* SET_MESSAGE = "SET_MESSAGE";

    static constexpr int CONTRIBUTION_TYPE = 0;
    static constexpr int TOTAL_TYPE = 1;
    static constexpr int COMPLETED_TYPE = 2;

    static constexpr const char* MSG_DEFAULT = "Preparing the App";
    static constexpr const char* MSG_ADDING_STORIES = "Adding New Stories and Songs";
};

}  // namespace core
