#pragma once

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Loads the book's page-background spread for the page it will open on and
// paints it into the book; completes with or without a picture.
class LoadBookBgSI : public SequenceItem {
public:
    static constexpr const char* ID = "LOAD_BOOK_BG";

    LoadBookBgSI();
    void start() override;
};

}  // namespace core
