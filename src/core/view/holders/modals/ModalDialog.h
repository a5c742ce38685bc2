#pragma once
#include <optional>
#include <string>

#include "core/models/data/ModalData.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace runtime {
class TextField;
}

namespace core {

// One open dialog, built from the record the copy store gives for its id. Its children follow the art's
// naming: "bg", "title", "text_<n>", "bttn_<n>", "label_<n>", "mbttn_<g>_<n>", "BTTN_CLOSE", "BTTN_BACK",
// "pagination". A tap on a button sends MODAL_BTTN_CLICKED {bttn_id, modal_id} with the dialog in the
// refs under "modal".
class ModalDialog : public CoreDisplayObjectContainerHolder {
public:
    static constexpr int MAIN_MODAL_INDEX = ModalData::MAIN_MODAL_INDEX;
    static constexpr int MESSAGE_MODAL_INDEX = ModalData::MESSAGE_MODAL_INDEX;
    static constexpr int DEBUG_LOG_INDEX = ModalData::DEBUG_LOG_INDEX;
    static constexpr int OVERLAY_INDEX = ModalData::OVERLAY_INDEX;
    static constexpr int LOADER_INDEX = ModalData::LOADER_INDEX;
    static constexpr int MODAL_TYPE_LEN = ModalData::MODAL_TYPE_LEN;

    static constexpr double STAGE_WIDTH = 1600;
    static constexpr double STAGE_HEIGHT = 900;

    // A dialog of the slot kind with its own empty clip.
    static std::shared_ptr<ModalDialog> make(int kind);
    explicit ModalDialog(int kind) : _kind(kind) {}
    std::string className() const override { return "ModalDialog"; }

    // Builds the dialog for the id: back button when offered, close button unless the request or the
    // record hides it. An id without a record builds nothing.
    void setDialogById(const std::string& id, bool showBack, bool allowClose);
    std::string id() const override { return _modalId; }
    int kind() const { return _kind; }
    const std::optional<ModalData>& data() const { return _data; }

    // Focus lets Enter press the default button ("OK_BTTN_ID").
    void setFocus(bool focus) { _focus = focus; }
    bool hasFocus() const { return _focus; }
    // A key press while focused: Enter presses the default button; true when it did.
    bool pressDefault();

    // Lets the dialog's custom widget rewrite or consume ("") a tap; the base passes it through.
    virtual std::string checkButtons(const std::string& bttnId) { return bttnId; }
    // The dialog to show in place of closing, or "".
    virtual std::string closeOverrideModalId() const { return ""; }

    // The page dots of a group: the dots sit in "pagination", next and back follow canGo.
    void setPagination(int index, int total, bool canGoBack, bool canGoNext);

    // The full-stage blocker behind a loader: on or off, opaque or clear.
    void setBlocker(bool on, bool opaque);

    // Sends the click for the button id, as a tap on it would.
    void clickButton(const std::string& bttnId);

    void destroy() override;

private:
    void build();
    runtime::DisplayObjectPtr makeButton(const nlohmann::ordered_json& entry, const std::string& childName,
                                         double x, double y, double w, double h, bool pressable);
    std::shared_ptr<runtime::TextField> makeText(const std::string& html, double size, double x, double y,
                                                 double w, double h, std::uint32_t colour, int styleIndex);
    runtime::SpritePtr container() const { return sp; }

    int _kind;
    std::string _modalId;
    std::optional<ModalData> _data;
    bool _focus = false;
    bool _showBack = false;
    bool _allowClose = true;
    std::string _defaultBttn;
};

using ModalDialogPtr = std::shared_ptr<ModalDialog>;

}  // namespace core
