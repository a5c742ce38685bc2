/*
 * Shows the saved stories as a scrolling list of rows and carries out their deletion. A row's
 * delete press sends two events: the first hands ManageStoriesPanel the story, the second reports
 * the button by its id, and the story goes only when DELETE_STORY_CLICKED arrives. The list keeps
 * record i and row i in step, puts its rows on a sprite made when the panel joins the stage, and
 * lets the visible band decide which rows show. A thumbnail load may finish after its row is gone,
 * so its callback holds a weak pointer.
 */
#include "core/view/holders/modals/ManageStoriesPanel.h"

#include <algorithm>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/TextSubstitutionEnum.h"
#include "core/AppRoot.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/holders/modals/ModalButtons.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/text/TextField.h"
#include "story/utils/FileUtils.h"

namespace core {

using Json = nlohmann::ordered_json;

// --- rows ---------------------------------------------------------------------------

void ListingsItemBase::setListIndex(int index) {
    ScrollingItemBase::setListIndex(index);
    // Index 0 shows "bg_0", index 1 shows "bg_1", index 2 shows "bg_0" again; a clip that lacks
    // either one is left as it is.
    if (auto bg = getChildByName("bg_0")) bg->setVisible(index % 2 == 0);
    if (auto bg = getChildByName("bg_1")) bg->setVisible(index % 2 != 0);
}

void ListingsItemBase::setData(std::any data) {
    // The pointer form of any_cast gives null for another type instead of throwing, so other data
    // leaves the story unchanged. The copy is taken before the move below empties data.
    if (auto* story = std::any_cast<std::shared_ptr<Story>>(&data)) _listingsData = *story;
    ScrollingItemBase::setData(std::move(data));
}

void ListingsItemBase::init() {
    ScrollingItemBase::init();
    // The story must be set before this runs; without one the row gets neither title nor
    // thumbnail.
    if (!_listingsData) return;
    if (auto title = std::dynamic_pointer_cast<runtime::TextField>(getChildByName("title")))
        HtmlTextUtil::setFieldText(title, _listingsData->title, HtmlTextUtil::CSS_INDEX_BUTTON);
    _loader = CacheLoader::create();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<ListingsItemBase>(weak.lock())) self->thumbnailDone();
    };
    // Success and failure end in the same call, because thumbnailDone looks at the bitmap itself
    // to tell them apart.
    _loader->loadUrl(_listingsData->storyIcon, done, [done](const std::string&) { done(); });
}

void ListingsItemBase::thumbnailDone() {
    // destroy() drops the loader, so a late report stops here, and a second report is ignored.
    if (!_loader || _thumbnailLoaded) return;
    // Means that loading has finished, not that it worked: it is set before the bitmap is checked.
    // onRemovedFromStage then knows there is no pending load to end.
    _thumbnailLoaded = true;
    auto bitmap = _loader->getLoadedBitmap(true);
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("container"));
    if (!bitmap || bitmap->width() <= 0 || !container) return;
    _thumbnail = BitmapUtils::getScaledBmp(bitmap, THUMBNAIL_WIDTH, std::nullopt);
    if (_thumbnail) container->addChild(_thumbnail);
}

void ListingsItemBase::onRemovedFromStage(runtime::Event* event) {
    ScrollingItemBase::onRemovedFromStage(event);
    if (_loader && !_thumbnailLoaded) _loader->destroy();
}

// Disposes the scaled bitmap's pixels while _thumbnail still points to it, then empties the
// container. The base destroy comes last, after the lookup of the clip's children by name.
void ListingsItemBase::destroy() {
    _listingsData.reset();
    if (_loader) _loader->destroy();
    _loader.reset();
    if (auto bitmap = std::dynamic_pointer_cast<runtime::Bitmap>(_thumbnail); bitmap && bitmap->bitmapData())
        bitmap->bitmapData()->dispose();
    _thumbnail.reset();
    if (auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("container")))
        container->removeChildren();
    ScrollingItemBase::destroy();
}

std::shared_ptr<ListingsItem> ListingsItem::make() {
    auto& domain = runtime::ApplicationDomain::current();
    runtime::DisplayObjectPtr clip = domain.hasDefinition(CLIP) ? domain.instantiate(CLIP) : runtime::Sprite::create();
    return CoreDisplayObjectHolder::create<ListingsItem>(clip);
}

void ListingsItem::dohInit() {
    ListingsItemBase::dohInit();
    // A clip without the button leaves _delete null, and setInfo then only records the button's
    // id.
    if (!getChildByName("bttn_delete")) return;
    // The row holds the button and the button holds this handler, so a strong pointer here would
    // form a cycle that keeps both alive.
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    std::vector<HolderChildParams> list;
    list.emplace_back("bttn_delete", HolderClassOrInfo(HolderClass::of<ModalBttn>("ModalBttn")),
                      ClickFunc([weak](const ClickInfo&) {
                          if (auto self = std::static_pointer_cast<ListingsItem>(weak.lock())) self->deletePressed();
                      }));
    setupChildren(list);
    _delete = std::dynamic_pointer_cast<ModalBttn>(getHolderFromChild("bttn_delete"));
}

// The entry is the panel's: only its row-button part applies to a row (its "id" names the panel).
void ListingsItem::setInfo(const Json& info) {
    auto bttn = info.is_object() ? info.find("bttnInfo") : info.end();
    if (!info.is_object() || bttn == info.end() || !bttn->is_object()) return;
    // Only a string id replaces the default; deletePressed sends whichever is current.
    if (bttn->contains("id") && (*bttn)["id"].is_string()) _deleteId = (*bttn)["id"].get<std::string>();
    if (_delete) _delete->setInfo(*bttn);
}

// The order matters. The story's name is put in place first, for the confirmation text, then the
// panel is told which story is meant, and only then is the button click reported, so
// _selectedStory is already right when the confirmation is answered.
void ListingsItem::deletePressed() {
    if (!_listingsData) return;
    const std::string name = _listingsData->shortTitle.empty() ? _listingsData->title : _listingsData->shortTitle;
    HtmlTextUtil::setSubstitution(TextSubstitutionEnum::STORY_NAME, name);
    GenericDataEvent pressed(LISTINGS_ITEM_DELETE_CLICKED);
    pressed.refs.set("story", _listingsData);
    CoreEventDispatcher::dispatchEvent(pressed);
    CoreEventDispatcher::dispatch(ModalEvents::MODAL_BTTN_CLICKED, {{"bttn_id", _deleteId}});
}

// --- the scrolling list ---------------------------------------------------------------

void ScrollingItemsPanel::setInfo(const Json& info) {
    ClipScroller::setInfo(info);
    // Kept because rows are made later: rebuild() hands this entry to each new row.
    _initInfo = info;
}

// A null factory or an absent spacing keeps the earlier one, so setItemData({}) empties the list
// and changes nothing else. Rows are built here only once onAddedToStage has set _contentAdded;
// before that the records are just stored.
void ScrollingItemsPanel::setItemData(std::vector<std::shared_ptr<Story>> records, RowFactory rows,
                                      std::optional<double> spacing) {
    _itemData = std::move(records);
    if (rows) _listingsType = std::move(rows);
    if (spacing) _spacing = *spacing;
    if (_contentAdded) rebuild();
}

void ScrollingItemsPanel::clearRows() {
    for (auto& row : _scrollingItemList) {
        // The row leaves the list sprite before it is destroyed, while its clip is still there to
        // remove.
        if (_listMc) row->removeFrom(*_listMc);
        row->destroy();
    }
    _scrollingItemList.clear();
}

void ScrollingItemsPanel::rebuild() {
    clearRows();
    if (!_listMc) return;
    RowFactory make = _listingsType ? _listingsType : RowFactory([] { return ListingsItem::make(); });
    for (std::size_t i = 0; i < _itemData.size(); ++i) {
        auto row = make();
        // The row gets its entry, index and story before refresh() can show it, since its init
        // reads the story for the title and the thumbnail address.
        row->setInfo(_initInfo);
        row->setListIndex(static_cast<int>(i));
        row->setData(_itemData[i]);
        row->show(false);
        row->addTo(*_listMc);
        _scrollingItemList.push_back(row);
    }
    refresh();
}

// Stacks the rows and gives the scroller the total height. Spacing goes between rows only: three
// rows 50 high with a spacing of 10 land at 0, 60 and 120, and the content is 170 high.
void ScrollingItemsPanel::refresh() {
    double y = 0;
    for (std::size_t i = 0; i < _scrollingItemList.size(); ++i) {
        auto clip = getChildFromHolder(_scrollingItemList[i]);
        if (i > 0) y += _spacing;
        clip->setY(y);
        y += clip->height();
    }
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    setContents(_listMc, y, [weak](double top, double bottom) {
        if (auto self = std::static_pointer_cast<ScrollingItemsPanel>(weak.lock())) self->visibleBand(top, bottom);
    });
    // Without a scroller (no art), the whole list counts as seen.
    if (!_scroll) visibleBand(0, y);
}

void ScrollingItemsPanel::visibleBand(double top, double bottom) {
    for (auto& row : _scrollingItemList) {
        auto clip = getChildFromHolder(row);
        const double rowTop = clip->y(), rowBottom = clip->y() + clip->height();
        // Both tests are strict, so a row that only touches an edge is hidden. For a band from 100
        // to 300, a row from 50 to 100 is hidden and one from 90 to 140 is shown.
        const bool seen = rowBottom > top && rowTop < bottom;
        // Rows appear once (setting themselves up) and are hidden when they leave the band.
        if (seen) row->show(true);
        else clip->setVisible(false);
    }
}

void ScrollingItemsPanel::deleteItemByProp(const std::string& value) {
    // Counts down from the end; testing before the decrement stops at index 0 without wrapping the
    // unsigned index.
    for (std::size_t i = _itemData.size(); i-- > 0;) {
        if (!_itemData[i] || _itemData[i]->slug != value) continue;
        _itemData.erase(_itemData.begin() + static_cast<std::ptrdiff_t>(i));
        // Rows share their record's index, but records can be stored before any rows are built,
        // hence the bounds check.
        if (i < _scrollingItemList.size()) {
            auto row = _scrollingItemList[i];
            if (_listMc) row->removeFrom(*_listMc);
            row->destroy();
            _scrollingItemList.erase(_scrollingItemList.begin() + static_cast<std::ptrdiff_t>(i));
        }
        refresh();
        return;
    }
}

void ScrollingItemsPanel::onAddedToStage(runtime::Event* event) {
    ClipScroller::onAddedToStage(event);
    // Made once and reused if the panel returns to the stage.
    if (!_listMc) _listMc = runtime::Sprite::create();
    _contentAdded = true;
}

void ScrollingItemsPanel::onRemovedFromStage(runtime::Event* event) {
    ClipScroller::onRemovedFromStage(event);
    if (_listMc)
        for (auto& row : _scrollingItemList) row->removeFrom(*_listMc);
}

void ScrollingItemsPanel::destroy() {
    // Must come before _listMc is dropped, because the rows are taken off that sprite.
    clearRows();
    _itemData.clear();
    _listMc.reset();
    ClipScroller::destroy();
}

// --- the manager --------------------------------------------------------------------

void ManageStoriesPanel::onAddedToStage(runtime::Event* event) {
    // The base call comes first: it creates the list sprite and sets _contentAdded, without which
    // setItemData below would build no rows.
    ScrollingItemsPanel::onAddedToStage(event);
    CoreEventDispatcher::addEventListener(ListingsItemBase::LISTINGS_ITEM_DELETE_CLICKED,
                                          runtime::Listener::member(this, &ManageStoriesPanel::onItemDeleteClicked));
    CoreEventDispatcher::addEventListener(ModalEvents::DELETE_STORY_CLICKED,
                                          runtime::Listener::member(this, &ManageStoriesPanel::onDeleteStory));
    CoreEventDispatcher::addEventListener(ModalEvents::DELETE_ALL_STORIES_CLICKED,
                                          runtime::Listener::member(this, &ManageStoriesPanel::onDeleteAllStories));
    std::vector<std::shared_ptr<Story>> saved;
    // Without a catalogue the list stays empty and the count shown is 0.
    if (auto* catalogue = roles().catalogue) saved = catalogue->savedStories();
    // Stories with equal sort strings keep the catalogue's order.
    std::stable_sort(saved.begin(), saved.end(), [](const auto& a, const auto& b) {
        return Story::getTitleSortString(a->title) < Story::getTitleSortString(b->title);
    });
    setItemData(std::move(saved), [] { return ListingsItem::make(); });
    showSavedCount();
}

void ManageStoriesPanel::postModalSetup(const std::shared_ptr<ModalDialog>& dialog) {
    // On joining the stage parentModal() may not give a dialog yet, so the count is shown again
    // once the dialog is handed over.
    ScrollingItemsPanel::postModalSetup(dialog);
    showSavedCount();
}

void ManageStoriesPanel::showSavedCount() {
    // The dialog's text counts the saved stories: the rows are those stories, so the count
    // follows every delete at once rather than the next app-state update.
    HtmlTextUtil::setSubstitution(TextSubstitutionEnum::SAVED_STORY_COUNT, std::to_string(_itemData.size()));
    if (auto dialog = parentModal()) dialog->refreshBodyTexts();
}

void ManageStoriesPanel::onRemovedFromStage(runtime::Event* event) {
    ScrollingItemsPanel::onRemovedFromStage(event);
    stopListening();
}

// Each removal names the same event, object and method as its registration in onAddedToStage, so a
// listener added there needs its counterpart here.
void ManageStoriesPanel::stopListening() {
    CoreEventDispatcher::removeEventListener(ListingsItemBase::LISTINGS_ITEM_DELETE_CLICKED,
                                             runtime::Listener::member(this, &ManageStoriesPanel::onItemDeleteClicked));
    CoreEventDispatcher::removeEventListener(ModalEvents::DELETE_STORY_CLICKED,
                                             runtime::Listener::member(this, &ManageStoriesPanel::onDeleteStory));
    CoreEventDispatcher::removeEventListener(ModalEvents::DELETE_ALL_STORIES_CLICKED,
                                             runtime::Listener::member(this, &ManageStoriesPanel::onDeleteAllStories));
}

void ManageStoriesPanel::onItemDeleteClicked(GenericDataEvent& event) {
    // Only remembers the story; nothing is deleted until the confirmation. An event without a
    // story leaves the earlier choice in place.
    if (auto story = event.refs.get<Story>("story")) _selectedStory = story;
}

void ManageStoriesPanel::onDeleteStory(GenericDataEvent&) {
    if (!_selectedStory) return;
    // This copy keeps the story alive through its removal from the list and the closing of the
    // dialog, since the event sent last still carries it. Listeners of STORY_DELETED hear of it
    // after the row and the folder have been dealt with.
    auto story = _selectedStory;
    deleteItemByProp(story->slug);
    story::FileUtils::deleteSlugDir(story->slug);
    showSavedCount();
    CoreEventDispatcher::dispatch(ModalEvents::CLOSE_MODAL);
    GenericDataEvent deleted(AppEvents::STORY_DELETED);
    deleted.refs.set("story", story);
    CoreEventDispatcher::dispatchEvent(deleted);
}

void ManageStoriesPanel::onDeleteAllStories(GenericDataEvent&) {
    // With nothing saved the request is dropped whole: no folder is touched, no event goes out and
    // the dialog is not closed from here.
    if (_itemData.empty()) return;
    CoreEventDispatcher::dispatch(ModalEvents::CLOSE_MODAL);
    story::FileUtils::deleteStoriesDir();
    setItemData({});
    showSavedCount();
    CoreEventDispatcher::dispatch(AppEvents::STORIES_DELETED);
}

}  // namespace core
