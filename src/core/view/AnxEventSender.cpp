/*
 * Builds an analytics record from the shared screen description and hands it to the analytics
 * role, or drops it when there is none. Constructing a sender or sending marks the class state as
 * set, and resetClassState marks it cleared and restores the initial values.
 */
#include "core/view/AnxEventSender.h"

#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/roles/Analytics.h"
#include "story/events/AnalyticsEventVO.h"

namespace core {

std::string AnxEventSender::_eventCat;
std::vector<std::string> AnxEventSender::_eventScreen;
std::vector<std::string> AnxEventSender::_itemLabelParts{"", "", "of", ""};

namespace {
// The screen description every sender shares, set from the first sender made or send; a test's root puts it back.
runtime::ClassState classState{"AnxEventSender class state", &AnxEventSender::resetClassState};
}  // namespace

AnxEventSender::AnxEventSender() { classState.set(); }

void AnxEventSender::sendAnxData(const std::string& action, const std::string& label) {
    classState.set();
    story::AnalyticsEventVO record;
    if (!action.empty()) {
        record.action = action;
        record.category = _eventCat;
        if (label.empty()) {
            std::string joined;
            // Parts {"story", "3", "of", "12"} give "story-3-of-12".
            for (std::size_t i = 0; i < _itemLabelParts.size(); ++i) joined += (i ? "-" : "") + _itemLabelParts[i];
            record.label = joined;
        } else {
            record.label = label;
        }
    }
    // The screen goes into both kinds of record; without an action it is the only field filled,
    // and a label passed in is ignored.
    record.screen = _eventScreen;
    if (auto* analytics = roles().analytics) analytics->sendData(record);
}

void AnxEventSender::resetClassState() {
    classState.cleared();
    _eventCat.clear();
    _eventScreen.clear();
    _itemLabelParts = {"", "", "of", ""};
}

}  // namespace core
