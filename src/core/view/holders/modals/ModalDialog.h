#pragma once
#include <map>
#include <optional>
#include <string>

#include "core/models/data/ModalData.h"
#include "core/view/holders/ClickInfo.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace runtime {
class TextField;
class KeyboardEvent;
}

namespace core {

class ModalCustomObject;

// One open dialog: a holder over a fresh instance of its slot's clip. setDialogById takes the record
// of the id from the copy store, goes to the record's frame label and fills the children found there by
// instance name: "bg", "title", "text_<n>", "bttn_<n>", "label_<n>", "mbttn_<g>_<n>", "BTTN_CLOSE",
// "BTTN_BACK", "logo", "pagination" and the custom object's own child; a footer row of floating buttons
// is packed from the sides. A tap on a button sends MODAL_BTTN_CLICKED {bttn_id, modal_id} with the
// dialog in the refs under "modal".
class ModalDialog : public CoreDisplayObjectContainerHolder {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int MAIN_MODAL_INDEX = ModalData::MAIN_MODAL_INDEX;
    static constexpr int MESSAGE_MODAL_INDEX = ModalData::MESSAGE_MODAL_INDEX;
    static constexpr int DEBUG_LOG_INDEX = ModalData::DEBUG_LOG_INDEX;
    static constexpr int OVERLAY_INDEX = ModalData::OVERLAY_INDEX;
    static constexpr int LOADER_INDEX = ModalData::LOADER_INDEX;
    static constexpr int MODAL_TYPE_LEN = ModalData::MODAL_TYPE_LEN;
    static constexpr const char* BUTTON_BASE_NAME = "bttn_";
    // The frame a dialog without a layout of its own falls back to: it keeps the close button.
    static constexpr const char* FALLBACK_FRAME = "default";

    static constexpr double STAGE_WIDTH = 1600;
    static constexpr double STAGE_HEIGHT = 900;

    // The clip symbol of a slot type.
    static const char* symbolFor(int kind);
    // A dialog of the slot type over a new instance of its clip (an empty clip when the art lacks it).
    static std::shared_ptr<ModalDialog> make(int kind);
    // The same over a given clip (tests).
    static std::shared_ptr<ModalDialog> makeOver(int kind, runtime::MovieClipPtr clip);
    explicit ModalDialog(int kind) : _kind(kind) {}
    ~ModalDialog() override;
    std::string className() const override { return "ModalDialog"; }

    // Builds the dialog for the id; the back button may show when canGoBack, the close button unless
    // allowClose is false or the record hides it. Rebuilding destroys the previous children first.
    void setDialogById(const std::string& id, bool canGoBack = false, bool allowClose = true);
    std::string id() const override { return _modalId; }
    int kind() const { return _kind; }
    const std::optional<ModalData>& data() const { return _data; }
    const std::optional<ModalData>& modalInfo() const { return _data; }

    // Focus lets Enter press the default button ("OK_BTTN_ID").
    void setFocus(bool focus) { _focus = focus; }
    bool hasFocus() const { return _focus; }
    // Enter while focused: presses the default button; true when it did.
    bool pressDefault();
    HolderPtr defaultBttn() const { return _defaultBttn.lock(); }

    // The custom object's answer for a tapped id ("" consumes it); the id itself without one.
    std::string checkButtons(const std::string& bttnId);
    // The dialog to show in place of closing, or "".
    std::string closeOverrideModalId() const;
    std::shared_ptr<ModalCustomObject> customObject() const { return _customObject; }

    // The values of the toggles, selections and text entries, merged.
    Json getData() override;

    // Sets a text field in title style.
    void setTitleText(const std::string& text, const std::string& fieldName = "title");
    // Fills the body texts again, so that changed substitutions (a count, a name) show.
    void refreshBodyTexts();

    // The step dots of a group, drawn into "pagination", centred, and the
    // forward arrow on a step that has no button of its own.
    void setPagination(int index, int total, bool canGoBack, bool canGoNext);

    // The full-stage blocker of the loader clip.
    void enableBlocker();
    void disableBlocker();
    void showBlocker();
    void hideBlocker();
    void setBlocker(bool on, bool opaque);

    // The click handler of every button without one of its own.
    void bttnClicked(const ClickInfo& info);
    // Sends the click for the button id, as a tap on it would.
    void clickButton(const std::string& bttnId);

    void destroy() override;

protected:
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    struct FrameParts;
    // Fills the frame of the label from the record, part by part; without the frame only the custom
    // object's last step runs.
    void setUp(const std::string& frameLabel, bool canGoBack, bool allowClose);
    void clearParts();
    void describeCustomObject(FrameParts& parts);
    void describePagination(FrameParts& parts);
    void fillTexts(FrameParts& parts);
    void describeButtons(FrameParts& parts);
    bool describeEdges(FrameParts& parts, bool allowClose);
    void freezeUnclaimed(FrameParts& parts);
    void connectParts(const FrameParts& parts, bool canGoBack);
    void buildFooter();
    void handleLoginState(Json& buttons);
    void registerGetter(const HolderPtr& holder);
    void onKeyDown(runtime::Event& event);

    int _kind;
    std::string _modalId;
    // Fills the frame's "text_N" fields from the texts; gives the names of those holding links.
    std::vector<std::string> setBodyTexts(const Json& texts);
    std::optional<ModalData> _data;
    bool _focus = false;
    std::shared_ptr<ModalCustomObject> _customObject;
    std::weak_ptr<CoreDisplayObjectHolder> _defaultBttn;
    std::map<std::string, std::weak_ptr<CoreDisplayObjectHolder>> _dataGetters;
    std::vector<HolderPtr> _footer;
    bool _keyListening = false;
};

using ModalDialogPtr = std::shared_ptr<ModalDialog>;

}  // namespace core
