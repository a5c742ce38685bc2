#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// One dialog definition: a positional entry of fourteen positions, read through typed accessors with
// defaults. The record holds its own copy, so writing to it never changes the table it came from.
class ModalData {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int DATA_INDEX_MODAL_TYPE = 0;
    static constexpr int DATA_INDEX_FRAME_LABEL = 1;
    static constexpr int DATA_INDEX_TITLE = 2;
    static constexpr int DATA_INDEX_TEXTS = 3;
    static constexpr int DATA_INDEX_LABELS = 4;
    static constexpr int DATA_INDEX_BUTTONS = 5;
    static constexpr int DATA_INDEX_BUTTON_GROUPS = 6;
    static constexpr int DATA_INDEX_CUSTOM_OBJECT = 7;
    static constexpr int DATA_INDEX_BGCOLOR = 8;
    static constexpr int DATA_INDEX_FOOTER_BUTTONS = 9;
    static constexpr int DATA_INDEX_GROUP = 10;
    static constexpr int DATA_INDEX_GROUP_SHOW_BACK = 11;
    static constexpr int DATA_INDEX_TRACK = 12;
    static constexpr int DATA_INDEX_HIDE_CLOSE = 13;
    static constexpr int DATA_INDEX_LENGTH = 14;

    // The slots a type names.
    static constexpr int MAIN_MODAL_INDEX = 0;
    static constexpr int MESSAGE_MODAL_INDEX = 1;
    static constexpr int DEBUG_LOG_INDEX = 2;
    static constexpr int OVERLAY_INDEX = 3;
    static constexpr int LOADER_INDEX = 4;
    static constexpr int MODAL_TYPE_LEN = 5;

    explicit ModalData(const Json& entry = nullptr) { setData(entry); }

    // Replaces the content with a copy of the entry (a non-list gives an empty record) and applies the
    // message rules: a short message entry is widened, and a message without a frame gets "<n>_bttn".
    void setData(const Json& entry);
    void reset();
    const Json& raw() const { return _data; }

    // Absent, null, false, 0, NaN or "".
    static bool falseLike(const Json& value);

    int type() const;
    std::string frameLabel() const { return text(DATA_INDEX_FRAME_LABEL); }
    std::string title() const { return text(DATA_INDEX_TITLE); }
    Json texts() const { return list(DATA_INDEX_TEXTS); }
    Json labels() const { return list(DATA_INDEX_LABELS); }
    Json bttns() const { return list(DATA_INDEX_BUTTONS); }
    Json menuBttns() const { return list(DATA_INDEX_BUTTON_GROUPS); }
    // An object, or null.
    Json customObjectData() const { return object(DATA_INDEX_CUSTOM_OBJECT); }
    // The row's colour, else the copy's "COLOR_bg_default".
    std::string bgColor() const;
    Json footerBttns() const { return object(DATA_INDEX_FOOTER_BUTTONS); }
    // Only a boolean false untracks.
    bool track() const;
    bool hideClose() const { return !falseLike(at(DATA_INDEX_HIDE_CLOSE)); }

    void setType(int v) { put(DATA_INDEX_MODAL_TYPE, v); }
    void setFrameLabel(const std::string& v) { put(DATA_INDEX_FRAME_LABEL, v); }
    void setTitle(const std::string& v) { put(DATA_INDEX_TITLE, v); }
    void setTexts(const Json& v) { put(DATA_INDEX_TEXTS, v); }
    void setLabels(const Json& v) { put(DATA_INDEX_LABELS, v); }
    void setBttns(const Json& v) { put(DATA_INDEX_BUTTONS, v); }
    void setMenuBttns(const Json& v) { put(DATA_INDEX_BUTTON_GROUPS, v); }
    void setCustomObjectData(const Json& v) { put(DATA_INDEX_CUSTOM_OBJECT, v); }
    void setBgColor(const std::string& v) { put(DATA_INDEX_BGCOLOR, v); }
    void setFooterBttns(const Json& v) { put(DATA_INDEX_FOOTER_BUTTONS, v); }
    void setTrack(bool v) { put(DATA_INDEX_TRACK, v); }
    void setHideClose(bool v) { put(DATA_INDEX_HIDE_CLOSE, v); }

private:
    const Json& at(int index) const;
    std::string text(int index) const;
    Json list(int index) const;
    Json object(int index) const;
    void put(int index, Json value);

    Json _data = Json::array();
};

}  // namespace core
