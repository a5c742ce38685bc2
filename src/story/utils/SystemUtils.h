#pragma once
#include <string>
#include <string_view>

namespace story {

// Which kind of device or host the app runs on, from the runtime's platform
// word ("AND", "IOS") and the system's first word ("Mac" and "Windows" mean
// a desktop development host); and dotted version comparison.
class SystemUtils {
public:
    static bool isAndroidDevice();
    static bool isAppleIOS();
    static bool isFbSimulator();
    static bool isFbIosSimulator();
    static bool isFbAndroidSimulator();
    // The app never runs inside a web browser.
    static bool isWeb() { return false; }

    // 1 when a is newer, -1 when older, 0 when equal. Parts are compared from
    // the left as whole numbers (a part that is no number counts as 0), the
    // shorter text padded with "0" parts; a depth above 0 compares only that
    // many parts.
    static int compareVersionStrings(std::string_view a, std::string_view b, int depth = 0);

    // The words are read from the runtime once; hosts and tests may replace
    // the texts they come from (the runtime's version text and the system's
    // name). resetHostTexts() reads the runtime's again on next use.
    static void setHostTexts(std::string_view versionText, std::string_view osName);
    static void resetHostTexts();
    static const std::string& platformWord();
    static const std::string& systemWord();
};

}  // namespace story
