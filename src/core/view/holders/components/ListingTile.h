#pragma once
#include "core/view/holders/components/MCButton.h"
#include "runtime/text/TextField.h"

namespace core {

// What the tiles of the listing pages share: the clip's "container" and
// "title", the button sound on a tap, and a redraw on the catalogue's
// UPDATE_DISPLAY while the tile is on the stage.
class ListingTile : public MCButton {
public:
    std::string className() const override { return "ListingTile"; }
    // Applies the display mode of the tile's record.
    virtual void updateDisplay() = 0;
    void destroy() override;

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;
    void listenDisplay(bool on);

    runtime::DisplayObjectContainerPtr _container;
    runtime::TextFieldPtr _title;

private:
    bool _listening = false;
};

}  // namespace core
