#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace story {

// Turns what the reader does into analytics records on the story bus: each
// record carries the screen path (story kind, licensed property, slug,
// screen, reading mode), and the records that end a page carry the narration
// words tapped since the last one. All static; the state lives as long as
// the process.
class AnalyticsUtils {
public:
    using WordCounts = std::map<std::string, int>;

    static void setIsActive(bool active);
    static bool isActive();
    static void setCurrentEventCategory(std::string category);
    static const std::string& getCurrentEventCategory();
    // The category of the story kind in PveConfig; other kinds keep the current one.
    static void initCurrentEventCategory();
    // The empty mode also clears the word counts.
    static void setCurrentEventMode(std::string mode);
    static const std::string& getCurrentEventMode();
    static void setCurrentEventScreen(std::string screen);
    static std::vector<std::string> getScreenNameArray();
    // Counts one tapped word, lower-cased; an empty word only makes the table.
    static void addWordCount(std::string_view word);
    // Clears the counts, except in the edition that keeps them.
    static void resetWordCount();
    static const std::optional<WordCounts>& getWordCounts();

    // Posts one record as "analytics_event_pve": a screen view without a
    // category, an event with one. The screen becomes the current screen,
    // except "more-info", which is reported without.
    static void DispatchAnalytic(const std::string& screen, const std::string& category = "", const std::string& action = "",
                                 const std::string& label = "", const std::string& value = "");
    // The own-reporting channel: always the counts as they stand, never cleared.
    static void DispatchPivvoraAnalytic(const std::string& screen, const std::string& category = "",
                                        const std::string& action = "", const std::string& label = "",
                                        const std::string& value = "");

    // Shorthands with a fixed action; an empty category is the current one.
    static void DispatchTapAnalytic(const std::string& label, const std::string& screen, const std::string& category = "",
                                    const std::string& value = "");
    static void DispatchStoryInteractiveTapAnalytic(const std::string& label, const std::string& screen,
                                                    const std::string& category = "", const std::string& value = "");
    static void DispatchStoryNonInteractiveTapAnalytic(const std::string& label, const std::string& screen,
                                                       const std::string& category = "", const std::string& value = "");
    static void DispatchPressAnalytic(const std::string& label, const std::string& screen, const std::string& category = "",
                                      const std::string& value = "");
    static void DispatchMonitorAnalytic(const std::string& label, const std::string& screen, const std::string& category = "",
                                        const std::string& value = "");
    static void DispatchInteractiveMonitorAnalytic(const std::string& label, const std::string& screen,
                                                   const std::string& category = "", const std::string& value = "");
    static void DispatchTimerAnalytic(const std::string& label, const std::string& screen, const std::string& category = "",
                                      const std::string& value = "");
    static void DispatchPivvoraMonitorAnalytic(const std::string& label, const std::string& screen,
                                               const std::string& category = "", const std::string& value = "");
    static void DispatchPivvoraTimerAnalytic(const std::string& label, const std::string& screen,
                                             const std::string& category = "", const std::string& value = "");

    // Back to the state at process start (tests).
    static void reset();
};

}  // namespace story
