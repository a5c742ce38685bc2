#pragma once
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/view/holders/ClickFunc.h"
#include "core/view/holders/components/MCButton.h"

namespace core {

// The class-id texts that dialog records name.
struct ModalClassIds {
    static constexpr const char* MC_BTTN = "MCButton";
    static constexpr const char* MODAL_TEXT_BTTN = "ModalTextBttn";
    static constexpr const char* MODAL_BTTN = "ModalBttn";
    static constexpr const char* MODAL_DRAWN_BACKGROUND_BTTN = "ModalDrawnBackgroundTextBttn";
    static constexpr const char* MODAL_BTTN_LABEL = "ModalBttnLabel";
    static constexpr const char* TOGGLE_BUTTON = "ToggleButton";
    static constexpr const char* SELECT_ITEM = "SelectItem";
    static constexpr const char* MODAL_CUSTOM_OBJECT_GROUP = "ModalCustomObjectGroup";
    static constexpr const char* TEXT_FIELD_SCROLLER = "TextFieldScroller";
    static constexpr const char* SCROLL_WINDOW_WITH_TEXT_ENTRY = "ScrollWindowWithTextEntry";
    static constexpr const char* TEXT_FIELD_LOADER = "TextFieldLoader";
    static constexpr const char* IMAGE_ANIM_LOADER = "ImageAnimLoader";
    static constexpr const char* LOADER_MESSAGE = "LoaderMessage";
    static constexpr const char* LABELED_TEXT_ENTRIES = "LabeledTextEntries";
    static constexpr const char* SIGN_IN = "SignIn";
    static constexpr const char* FORGOT_PASSWORD = "ForgotPassword";
    static constexpr const char* COMPLETE_ACCOUNT = "CompleteAccount";
    static constexpr const char* CONGRATS_COLLECT_KID_INFO = "CongratsCollectKidInfo";
    static constexpr const char* PARENTAL_GATE_NUMPAD = "ParentalGateNumpad";
    static constexpr const char* PARENTAL_GATE_AGE = "ParentalGateAge";
};

// The dialog kit's entries in the class registry.
class ModalClasses {
public:
    ModalClasses() = delete;
    // Adds the widget classes and icon symbols to ClassLookup, once.
    static void ensureRegistered();
    // The class-level click handler a class brings instead of the dialog's (selection items); none else.
    static ClickFunc classClickFunc(const std::string& classId);
};

// The standard dialog button: a label with an optional decoration marker (">"), an icon, a label colour
// and hide-if-blank.
class ModalBttn : public MCButton {
public:
    static constexpr char DECORATION_INDICATOR_CHAR = '>';
    static constexpr double ICON_SPACE = 40;

    ModalBttn();
    std::string className() const override { return "ModalBttn"; }
    void setInfo(const nlohmann::ordered_json& info) override;
    void setText(const std::string& text) override;
    void destroy() override;

protected:
    bool _hideIfBlank = false;

private:
    bool _placesRecorded = false;
    double _decorationX = 0, _textX = 0;
};

// Looks like a button and takes no taps.
class ModalBttnLabel : public CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "ModalBttnLabel"; }
    void setInfo(const nlohmann::ordered_json& info) override;
    void setText(const std::string& text) override;
};

// A text-only button whose tap area reaches past its text.
class ModalTextBttn : public ModalBttn {
public:
    static constexpr double hitExpandX = 17;
    static constexpr double hitExpandY = 20;
    std::string className() const override { return "ModalTextBttn"; }
    double width() const override;
    double height() const override;
    void setInfo(const nlohmann::ordered_json& info) override;

protected:
    void makeHitArea();
    void removeHitArea();
};

// The same, underlined.
class ModalUlTextBttn : public ModalTextBttn {
public:
    std::string className() const override { return "ModalUlTextBttn"; }
    void setText(const std::string& text) override;
};

// A text button on a drawn rounded background.
class ModalDrawnBackgroundTextBttn : public ModalTextBttn {
public:
    std::string className() const override { return "ModalDrawnBackgroundTextBttn"; }
    void setInfo(const nlohmann::ordered_json& info) override;
    double width() const override { return CoreDisplayObjectHolder::width(); }
    double height() const override { return CoreDisplayObjectHolder::height(); }
};

// A footer button over a new TextButtonFloatMC.
class ModalFloatTextBttn : public ModalDrawnBackgroundTextBttn {
public:
    static std::shared_ptr<ModalFloatTextBttn> make();
    std::string className() const override { return "ModalFloatTextBttn"; }
};

// On or off; every press flips it before the click goes out.
class ToggleButton : public ModalBttn {
public:
    ToggleButton();
    std::string className() const override { return "ToggleButton"; }
    void setInfo(const nlohmann::ordered_json& info) override;
    nlohmann::ordered_json getData() override;
};

class SelectItem;

struct SelectionItemInfo {
    std::weak_ptr<SelectItem> item;
    std::string id;
    bool selected = false;
    void setSelected(bool v);
};

// One single- or multiple-choice group of the selection registry.
struct SelectionGroupInfo {
    static constexpr const char* singleSelection = "single";
    static constexpr const char* multipleSelection = "multi";
    std::string id;
    std::string selType;
    std::vector<std::pair<std::string, SelectionItemInfo>> items;
    // Adds or updates an item from its entry; throws when the entry names another group.
    void setInfo(const nlohmann::ordered_json& entry, const std::shared_ptr<SelectItem>& item);
    SelectionItemInfo* getItemInfo(const std::string& itemId);
};

// A selectable item of a registered group; the registry lives for the whole run.
class SelectItem : public ModalBttn {
public:
    std::string className() const override { return "SelectItem"; }
    void setInfo(const nlohmann::ordered_json& info) override;
    // Every group id with the ids of its selected items, in registry order.
    nlohmann::ordered_json getData() override { return selections(); }
    const std::string& itemId() const { return _itemId; }

    static nlohmann::ordered_json selections();
    // The class-level click handler records give as "func".
    static void bttnClicked(const ClickInfo& info);
    static std::vector<std::pair<std::string, SelectionGroupInfo>>& registry();
    static void resetRegistry();

private:
    std::string _itemId;
};

}  // namespace core
