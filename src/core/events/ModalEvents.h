#pragma once

namespace core {

// Core-bus names of the dialogs. Each value is the constant's own name, except MODAL_CLOSE_CLICKED,
// which is "MODAL_CLOSED".
class ModalEvents {
public:
    ModalEvents() = delete;

    // Loader and dialog requests. SHOW_LOADER {message}; SHOW_MODAL the request fields and {showNow};
    // START_MODAL_SEQUENCE refs "ModalItemList".
    static constexpr const char* SHOW_LOG = "SHOW_LOG";
    static constexpr const char* SHOW_LOADER = "SHOW_LOADER";
    static constexpr const char* HIDE_LOADER = "HIDE_LOADER";
    static constexpr const char* LOADER_HIDDEN = "LOADER_HIDDEN";
    static constexpr const char* SHOW_MODAL = "SHOW_MODAL";
    static constexpr const char* SHOW_PARENTAL_GATE_MODAL = "SHOW_PARENTAL_GATE_MODAL";
    static constexpr const char* START_MODAL_SEQUENCE = "START_MODAL_SEQUENCE";

    // Closing.
    static constexpr const char* CLOSE_MODAL = "CLOSE_MODAL";
    static constexpr const char* CLOSE_ALL_MODALS = "CLOSE_ALL_MODALS";
    static constexpr const char* CLOSE_MESSAGE_MODALS = "CLOSE_MESSAGE_MODALS";
    static constexpr const char* MESSAGE_MODAL_OPENED = "MESSAGE_MODAL_OPENED";
    static constexpr const char* MESSAGE_MODAL_CLOSED = "MESSAGE_MODAL_CLOSED";

    // Dialog actions. SEND_MODAL_ANX_DATA {Id, action, label}; OPEN_EXTERNAL_URL {link}; OPEN_MAIL_DOC
    // {email, subject, body}; BACK_PREV_MODAL {clearStack, clearTop}; MODAL_BTTN_CLICKED {bttn_id,
    // modal_id} and refs "modal"; MODAL_CLOSE_CLICKED {id}; TEXT_INPUT_FIELD_IN_FOCUS refs "obj".
    static constexpr const char* SEND_MODAL_ANX_DATA = "SEND_MODAL_ANX_DATA";
    static constexpr const char* OPEN_EXTERNAL_URL = "OPEN_EXTERNAL_URL";
    static constexpr const char* OPEN_MAIL_DOC = "OPEN_MAIL_DOC";
    static constexpr const char* BACK_PREV_MODAL = "BACK_PREV_MODAL";
    static constexpr const char* MODAL_BTTN_CLICKED = "MODAL_BTTN_CLICKED";
    static constexpr const char* MODAL_CLOSE_CLICKED = "MODAL_CLOSED";
    static constexpr const char* DELETE_STORY_CLICKED = "DELETE_STORY_CLICKED";
    static constexpr const char* DELETE_ALL_STORIES_CLICKED = "DELETE_ALL_STORIES_CLICKED";
    static constexpr const char* TEXT_INPUT_FIELD_IN_FOCUS = "TEXT_INPUT_FIELD_IN_FOCUS";

    // Transitions. TRANSITION_TO_INTRO and CLOSE_OVERLAY {fadeTime} and the callback "onComplete";
    // SELECT_ITEM_CHANGED the selection state of the choice groups.
    static constexpr const char* TRANSITION_TO_INTRO = "TRANSITION_TO_INTRO";
    static constexpr const char* CLOSE_OVERLAY = "CLOSE_OVERLAY";
    static constexpr const char* PREP_MODAL_TRANSITION = "PREP_MODAL_TRANSITION";
    static constexpr const char* DO_MODAL_TRANSITION = "DO_MODAL_TRANSITION";
    static constexpr const char* SELECT_ITEM_CHANGED = "SELECT_ITEM_CHANGED";
};

}  // namespace core
