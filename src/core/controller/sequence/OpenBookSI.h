#pragma once

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Fades the tag-line overlay out, places the book and plays the book-opening
// clip; the last step of start-up.
class OpenBookSI : public SequenceItem {
public:
    static constexpr const char* ID = "OPEN_BOOK";

    OpenBookSI();
    void start() override;
    void destroy() override;

private:
    void openBook();
    void onBookOpened();
};

}  // namespace core
