#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/models/data/Story.h"
#include "core/view/holders/components/ScrollingItemBase.h"
#include "core/view/holders/modals/ModalCustomObject.h"

namespace runtime {
class TextField;
}

namespace core {

class CacheLoader;
class GenericDataEvent;
class ModalBttn;

// One row of a saved-stories list: its story's thumbnail in "container", its title, and the two
// alternating backgrounds "bg_0" and "bg_1". The thumbnail loads on the row's first showing.
class ListingsItemBase : public ScrollingItemBase {
public:
    static constexpr const char* LISTINGS_ITEM_DELETE_CLICKED = "LISTINGS_ITEM_DELETE_CLICKED";
    static constexpr double THUMBNAIL_WIDTH = 120;

    std::string className() const override { return "ListingsItemBase"; }
    void setListIndex(int index) override;
    void setData(std::any data) override;
    const std::shared_ptr<Story>& story() const { return _listingsData; }
    bool thumbnailLoaded() const { return _thumbnailLoaded; }
    void destroy() override;

protected:
    void init() override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

    std::shared_ptr<Story> _listingsData;
    std::shared_ptr<CacheLoader> _loader;
    runtime::DisplayObjectPtr _thumbnail;
    bool _thumbnailLoaded = false;

private:
    void thumbnailDone();
};

// A saved story's row with its delete button.
class ListingsItem : public ListingsItemBase {
public:
    static constexpr const char* CLIP = "StoryListingItemMC";

    std::string className() const override { return "ListingsItem"; }
    // A row on a new StoryListingItemMC clip (an empty one when the library lacks it).
    static std::shared_ptr<ListingsItem> make();
    // Passes the entry's "bttnInfo" to the delete button.
    void setInfo(const nlohmann::ordered_json& info) override;
    // The delete press: names the story for the confirmation and asks for it.
    void deletePressed();

protected:
    void dohInit() override;

private:
    std::shared_ptr<ModalBttn> _delete;
    std::string _deleteId = "REMOVE_STORY_ID";
};

// A scroller over a list of rows, one per record, stacked from the top; rows set themselves up
// when they are first scrolled into view.
class ScrollingItemsPanel : public ClipScroller {
public:
    using RowFactory = std::function<std::shared_ptr<ListingsItemBase>()>;

    std::string className() const override { return "ScrollingItemsPanel"; }
    void setInfo(const nlohmann::ordered_json& info) override;
    void setItemData(std::vector<std::shared_ptr<Story>> records, RowFactory rows = nullptr,
                     std::optional<double> spacing = std::nullopt);
    const std::vector<std::shared_ptr<Story>>& getItemData() const { return _itemData; }
    const std::vector<std::shared_ptr<ListingsItemBase>>& rows() const { return _scrollingItemList; }
    // Removes the last record whose slug is the value, with its row.
    void deleteItemByProp(const std::string& value);
    // Shows the rows that overlap the band (content units) and hides the others.
    void visibleBand(double top, double bottom);
    void destroy() override;

protected:
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;
    void rebuild();
    void refresh();
    void clearRows();

    std::vector<std::shared_ptr<Story>> _itemData;
    RowFactory _listingsType;
    std::vector<std::shared_ptr<ListingsItemBase>> _scrollingItemList;
    std::shared_ptr<runtime::Sprite> _listMc;
    nlohmann::ordered_json _initInfo = nlohmann::ordered_json::object();
    bool _contentAdded = false;
    double _spacing = 0;
};

// The saved-stories manager: the saved stories sorted by title, one delete per row and a delete of
// all, each after its confirmation; the folders go and the catalogue is told.
class ManageStoriesPanel : public ScrollingItemsPanel {
public:
    std::string className() const override { return "ManageStoriesPanel"; }
    const std::shared_ptr<Story>& selectedStory() const { return _selectedStory; }
    void postModalSetup(const std::shared_ptr<ModalDialog>& dialog) override;

protected:
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    void onItemDeleteClicked(GenericDataEvent& event);
    void onDeleteStory(GenericDataEvent& event);
    void onDeleteAllStories(GenericDataEvent& event);
    void stopListening();
    void showSavedCount();

    std::shared_ptr<Story> _selectedStory;
};

}  // namespace core
