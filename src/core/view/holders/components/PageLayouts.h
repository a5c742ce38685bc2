#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/view/AnxEventSender.h"

namespace core {

class GenericDataEvent;

// Places the tiles of one book page into the slots that the app
// configuration gives for that number of tiles, holds the app's animation
// lock until every tile has its picture, and handles the taps on the page.
class PageLayouts : public AnxEventSender {
public:
    using Tiles = std::vector<std::shared_ptr<CoreDisplayObjectContainerHolder>>;

    PageLayouts();
    std::string className() const override { return "PageLayouts"; }
    std::string id() const override { return _lockId; }

    void setListings(const Tiles& tiles, int direction);
    void destroy() override;

    int totalItems = 0;
    int numListings() const { return _numListings; }
    const std::vector<runtime::DisplayObjectContainerPtr>& listingItemMCs() const { return _listingItemMCs; }

protected:
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

    virtual void setupPage() = 0;
    virtual void onItemClicked(GenericDataEvent& event) = 0;
    // Page readiness: every tile into its slot, the lock held until each reports.
    virtual void loadThumbs();
    virtual void thumbLoaded(std::size_t index);
    virtual void thumbsLoaded();

    void notifyAnimating(bool on);
    void listenThumb(std::size_t index, bool on);
    void addLayoutClip(const runtime::DisplayObjectContainerPtr& clip);
    // "page-" and the shown page counted from 1.
    static std::string pageText();

    int _pageDirection = 1;
    Tiles _listingsItems;
    int _numListings = 0;
    std::vector<runtime::DisplayObjectContainerPtr> _listingItemMCs;
    runtime::DisplayObjectContainerPtr _layoutClip;

private:
    void listenTaps(bool on);
    runtime::Listener thumbListener(std::size_t index);

    std::string _lockId;
    std::vector<bool> _heard;
    bool _listeningTaps = false;
};

}  // namespace core
