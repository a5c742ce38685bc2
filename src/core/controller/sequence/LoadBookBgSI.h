#pragma once

#include <functional>
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace runtime {
class BitmapData;
}

namespace core {

// Loads the book's page-background spread for the page it will open on and
// paints it into the book; completes with or without a picture.
class LoadBookBgSI : public SequenceItem {
public:
    static constexpr const char* ID = "LOAD_BOOK_BG";

    using BitmapPtr = std::shared_ptr<runtime::BitmapData>;
    // Loads the book's background spread and calls back once, with the
    // spread or with none.
    using Loader = std::function<void(std::function<void(const BitmapPtr& spread)> done)>;
    static void loadIntoBookView(std::function<void(const BitmapPtr& spread)> done);
    // Paints the spread on the book's first pages.
    static void paintBookPages(const BitmapPtr& spread);
    explicit LoadBookBgSI(Loader load = loadIntoBookView,
                          std::function<void(const BitmapPtr&)> paint = paintBookPages);
    void start() override;

private:
    Loader _load;
    std::function<void(const BitmapPtr&)> _paint;
};

}  // namespace core
