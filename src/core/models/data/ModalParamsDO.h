#pragma once
#include <string>

#include "core/models/data/BaseDO.h"
#include "story/events/EventRefs.h"

namespace core {

// A dialog request, built from the plain request object of SHOW_MODAL.
// "showNow" is the screen manager's own key and is not among its fields.
class ModalParamsDO : public BaseDO {
public:
    ModalParamsDO() = default;
    explicit ModalParamsDO(const nlohmann::ordered_json& source) { setData(source); }

    std::string id;
    bool clearStack = false;
    bool closeOpen = false;
    nlohmann::ordered_json list;
    nlohmann::ordered_json item;
    nlohmann::ordered_json callback;
    nlohmann::ordered_json textSubs;
    std::string message;
    bool allowInteraction = false;
    bool allowClose = true;
    int listIndex = 0;
    int groupsIndex = 0;
    bool pruneStack = false;
    // Objects the request carried beside its data (a callback, the group list).
    story::EventRefs refs;

protected:
    std::vector<std::string> propList() const override {
        return {"id",      "clearStack",       "closeOpen",  "list",      "item",        "callback",  "textSubs",
                "message", "allowInteraction", "allowClose", "listIndex", "groupsIndex", "pruneStack"};
    }
    void declareProperties(Properties& p) override {
        p.add("id", id);
        p.add("clearStack", clearStack);
        p.add("closeOpen", closeOpen);
        p.add("list", list);
        p.add("item", item);
        p.add("callback", callback);
        p.add("textSubs", textSubs);
        p.add("message", message);
        p.add("allowInteraction", allowInteraction);
        p.add("allowClose", allowClose);
        p.add("listIndex", listIndex);
        p.add("groupsIndex", groupsIndex);
        p.add("pruneStack", pruneStack);
    }
};

}  // namespace core
