#pragma once
#include <array>

#include "core/view/holders/components/ProgressBar.h"

namespace core {

// The start-up progress bar on the "ProgressBarMC" art: twelve stages, from
// the content update to the processing of saved stories.
class PvProgressBar : public ProgressBar {
public:
    static constexpr const char* SYMBOL = "ProgressBarMC";

    static constexpr int COMP_FOR_BOOK_WIDTH_INDEX = 0;
    static constexpr int CHECK_UPDATE_INDEX = 1;
    static constexpr int GET_CATS_PROG_INDEX = 2;
    static constexpr int GET_STORIES_PROG_INDEX = 3;
    static constexpr int GET_MEDIA_PROG_INDEX = 4;
    static constexpr int GET_APP_CONFIG_PROG_INDEX = 5;
    static constexpr int GET_DATA_PROG_INDEX = 6;
    static constexpr int DB_VERIFICATION_PROG_INDEX = 7;
    static constexpr int CHECK_SESSION_PROG_INDEX = 8;
    static constexpr int LOAD_BOOK_BG_INDEX = 9;
    static constexpr int RELOAD_APP_BG_INDEX = 10;
    static constexpr int UPDATE_SAVED_INDEX = 11;
    static constexpr int PROG_TYPE_COUNT = UPDATE_SAVED_INDEX + 1;

    // Weights by stage index; they add up to 200.
    static constexpr std::array<double, PROG_TYPE_COUNT> WEIGHTS = {5, 5, 10, 30, 100, 10, 10, 5, 10, 5, 5, 5};

    static constexpr const char* MSG_DEFAULT = ProgressBarEvents::MSG_DEFAULT;
    static constexpr const char* MSG_ADDING_STORIES = ProgressBarEvents::MSG_ADDING_STORIES;

    // A new bar on a new instance of the art.
    static std::shared_ptr<PvProgressBar> create() { return CoreDisplayObjectHolder::create<PvProgressBar>(nullptr); }

    std::string className() const override { return "PvProgressBar"; }

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override;
    void dohInit() override;
};

}  // namespace core
