/*
 * Compares the string behind each listed event constant with the constant's own identifier. A
 * macro turns every entry into a pair of identifier text and actual value, and one loop compares
 * the pairs. The two constants whose values differ on purpose are checked apart, against literals.
 * The list is kept by hand, so a new constant is covered only once it is added here.
 */
#include <gtest/gtest.h>

#include "core/events/AppEvents.h"
#include "core/events/DBEvents.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"

using namespace core;

namespace {
// One row of the table: what the string ought to be and what it is. Both members are plain
// pointers that the row does not own, so they must point at text that outlives the loop.
struct Name {
    // Spelling of the identifier in the source, without its class.
    const char* constant;
    // The text senders and listeners actually use as the event name.
    const char* value;
};
// The # operator takes the identifier as it is spelled, so NAME(NavEvents, GO_HOME) gives
// Name{"GO_HOME", NavEvents::GO_HOME}. Writing the identifier once keeps both halves of a row in
// step, and a constant that does not exist stops the build instead of failing the test.
#define NAME(cls, c) Name{#c, cls::c}
}  // namespace

// Core-bus names equal their constants' names, with two exceptions; a typo
// here would silently cut a sender off from its listeners.
TEST(CoreEventTables, ValuesAreTheConstantsOwnNamesButForTheExceptions) {
    // Rows follow the classes they come from, but the order has no effect on the result. Constants
    // whose value differs from their identifier must stay out of this table, as the loop below
    // would reject them.
    const Name names[] = {
        NAME(AppEvents, FULL_RESET), NAME(AppEvents, SKIP_INTRO), NAME(AppEvents, FINISH_INTRO),
        NAME(AppEvents, LOAD_ONBOARDING_COMPLETE), NAME(AppEvents, PRELOAD_COMPLETE),
        NAME(AppEvents, SHOW_ONBOARDING_COMPLETE), NAME(AppEvents, BACKGROUND_BG_SET_DONE),
        NAME(AppEvents, WELCOME_READY), NAME(AppEvents, SHOW_PROGRESS_BAR), NAME(AppEvents, HIDE_PROGRESS_BAR),
        NAME(AppEvents, PENDING_DEEP_LINK), NAME(AppEvents, BOOK_INITIALIZED), NAME(AppEvents, APP_ACTIVATE),
        NAME(AppEvents, APP_DEACTIVATE), NAME(AppEvents, CHECK_ONLINE_STATE), NAME(AppEvents, NETWORK_STATUS),
        NAME(AppEvents, NETWORK_ERROR), NAME(AppEvents, CHECK_APP_STATE), NAME(AppEvents, CHECK_RESTRICTED_MODE),
        NAME(AppEvents, USER_DATA_UPDATED), NAME(AppEvents, UPDATE_MODE_BADGE), NAME(AppEvents, MODE_BADGE_CLICKED),
        NAME(AppEvents, APP_ANIMATING_CHANGED), NAME(AppEvents, NOTIFY_ANIMATING_CHANGED),
        NAME(AppEvents, LOAD_AB_DATA_ERROR), NAME(AppEvents, VIEW_MODE_CHANGED), NAME(AppEvents, HIDE_SHOW_MAIN),
        NAME(AppEvents, UPDATE_DISPLAY), NAME(AppEvents, PAGE_FLIP_START), NAME(AppEvents, PAGE_FLIP_ANIM_FINISHED),
        NAME(AppEvents, PAGE_FLIP_FINISHED), NAME(AppEvents, THUMBNAIL_LOADED), NAME(AppEvents, THUMBNAILS_LOADED),
        NAME(AppEvents, GRID_ITEM_CLICKED), NAME(AppEvents, GENERIC_BUTTON_CLICK), NAME(AppEvents, PREFS_BUTTON_CLICK),
        NAME(AppEvents, SHOW_HOME_SCREEN), NAME(AppEvents, ON_GESTURE), NAME(AppEvents, MODAL_OPEN),
        NAME(AppEvents, MODAL_CLOSED_ALL), NAME(AppEvents, STORY_ACTIVE), NAME(AppEvents, STORY_NOT_ACTIVE),
        NAME(AppEvents, STORY_ASSETS_LOADED), NAME(AppEvents, STORY_BG_LOADED),
        NAME(AppEvents, STORY_COVER_DISPLAY_COMPLETE), NAME(AppEvents, STORY_DELETED), NAME(AppEvents, STORIES_DELETED),
        NAME(AppEvents, PLAY_VIDEO),
        NAME(NavEvents, SET_PAGE), NAME(NavEvents, GO_HOME), NAME(NavEvents, CW_FWD), NAME(NavEvents, CW_BACK),
        NAME(NavEvents, BB_FWD), NAME(NavEvents, BB_BACK),
        NAME(ModalEvents, SHOW_LOG), NAME(ModalEvents, SHOW_LOADER), NAME(ModalEvents, HIDE_LOADER),
        NAME(ModalEvents, LOADER_HIDDEN), NAME(ModalEvents, SHOW_MODAL), NAME(ModalEvents, SHOW_PARENTAL_GATE_MODAL),
        NAME(ModalEvents, START_MODAL_SEQUENCE), NAME(ModalEvents, CLOSE_MODAL), NAME(ModalEvents, CLOSE_ALL_MODALS),
        NAME(ModalEvents, CLOSE_MESSAGE_MODALS), NAME(ModalEvents, MESSAGE_MODAL_OPENED),
        NAME(ModalEvents, MESSAGE_MODAL_CLOSED), NAME(ModalEvents, SEND_MODAL_ANX_DATA),
        NAME(ModalEvents, OPEN_EXTERNAL_URL), NAME(ModalEvents, OPEN_MAIL_DOC), NAME(ModalEvents, BACK_PREV_MODAL),
        NAME(ModalEvents, MODAL_BTTN_CLICKED), NAME(ModalEvents, DELETE_STORY_CLICKED),
        NAME(ModalEvents, DELETE_ALL_STORIES_CLICKED), NAME(ModalEvents, TEXT_INPUT_FIELD_IN_FOCUS),
        NAME(ModalEvents, TRANSITION_TO_INTRO), NAME(ModalEvents, CLOSE_OVERLAY),
        NAME(ModalEvents, PREP_MODAL_TRANSITION), NAME(ModalEvents, DO_MODAL_TRANSITION),
        NAME(ModalEvents, SELECT_ITEM_CHANGED),
        NAME(LoginEvents, LOGIN), NAME(LoginEvents, LOGIN_SUCCESS), NAME(LoginEvents, LOGIN_ERROR),
        NAME(LoginEvents, FB_LOGIN), NAME(LoginEvents, FB_LOGIN_SUCCESS), NAME(LoginEvents, FB_LOGIN_ERROR),
        NAME(LoginEvents, FB_LOGIN_CANCEL), NAME(LoginEvents, LOGOUT), NAME(LoginEvents, FB_COMPLETE),
        NAME(LoginEvents, FB_COMPLETE_SUCCESS), NAME(LoginEvents, FB_COMPLETE_ERROR),
        NAME(LoginEvents, SERVER_LOGGED_OUT), NAME(LoginEvents, SERVER_LOGOUT_ERROR),
        NAME(LoginEvents, FORGOT_PASSWORD), NAME(LoginEvents, FORGOT_PASSWORD_SENT),
        NAME(LoginEvents, FORGOT_PASSWORD_ERROR), NAME(LoginEvents, UPDATE_USER_SUCCEEDED),
        NAME(LoginEvents, UPDATE_USER_FAILED),
        NAME(DBEvents, ADD_USER_TO_DB), NAME(DBEvents, USER_UPDATED_DB), NAME(DBEvents, INSERT_ERROR),
        NAME(DBEvents, USER_ADDED_TO_DB), NAME(DBEvents, ON_GET_USER_PROFILE), NAME(DBEvents, ON_GET_LAST_USER),
        NAME(DBEvents, STORY_ADDED_TO_DB), NAME(DBEvents, UPDATE_USER_DB), NAME(DBEvents, STORY_RESULTS),
        NAME(DBEvents, SAVED_STORY_RESULTS), NAME(DBEvents, STORY_COUNT_RETRIEVED), NAME(DBEvents, STORY_RETRIEVED),
        NAME(DBEvents, SAVE_STORY), NAME(DBEvents, DELETE_STORY), NAME(DBEvents, DELETE_STORY_SUCCESS),
        NAME(DBEvents, DELETE_SAVED_STORIES_SUCCESS),
        NAME(PivvoraServiceEvents, STORIES_LOADED), NAME(PivvoraServiceEvents, LOAD_STORY),
        NAME(PivvoraServiceEvents, LOAD_RELATED_STORY), NAME(PivvoraServiceEvents, CURRENT_STORY_DELETED),
        NAME(PivvoraServiceEvents, PROCESS_USER_DATA_UPDATE), NAME(PivvoraServiceEvents, LOAD_RECOMMENDED_SLUGS_SUCCESS),
        NAME(PivvoraServiceEvents, LOAD_RECOMMENDED_SLUGS_FAIL),
    };
    // Compares characters, not pointers, and case counts. A mismatch does not end the loop, so one
    // run reports every wrong name, and the printed identifier shows which row it was.
    for (auto& n : names) EXPECT_STREQ(n.value, n.constant);
    // Lower case on purpose. As a table row it would be compared with "START_STORY" and fail.
    EXPECT_STREQ(AppEvents::START_STORY, "start_story");
    // Here the value is a different word from the identifier, so code that listens for the literal
    // "MODAL_CLOSE_CLICKED" would hear nothing. It is also not the value of MODAL_CLOSED_ALL,
    // which is a separate event.
    EXPECT_STREQ(ModalEvents::MODAL_CLOSE_CLICKED, "MODAL_CLOSED");
}
