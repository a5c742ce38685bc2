#pragma once
#include <string>
#include <vector>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace core {

// The base of the screen holders that report analytics. The screen
// description is shared by every sender, so a sender describes its screen
// immediately before each send.
class AnxEventSender : public CoreDisplayObjectContainerHolder {
public:
    AnxEventSender();
    std::string className() const override { return "AnxEventSender"; }

    // An event (with the action) or a screen view (without): the category
    // and screen last described; an empty label becomes the default label
    // parts joined with "-".
    static void sendAnxData(const std::string& action = "", const std::string& label = "");
    // Back to the state of a fresh process (tests, full reset).
    static void resetClassState();

    static std::string _eventCat;
    static std::vector<std::string> _eventScreen;
    // Item kind, 1-based position, "of", count.
    static std::vector<std::string> _itemLabelParts;
};

}  // namespace core
