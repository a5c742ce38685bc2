#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace runtime {

// Who the app is, as the runtime shows it to the system: the window title,
// the HTTP user agent, the name of its data folders, the prefix of the photos
// it saves, the fonts its art names, and where its package is. The app sets it before it makes the
// Application; the defaults name no app.
struct AppIdentity {
    std::string title = "app";
    std::string userAgent = "app";
    // The folder name under the user's data and cache folders.
    std::string folderName = "app";
    // The photo-roll folder and the start of each saved photo's name.
    std::string photoPrefix = "app";
    // A font name the app's art uses for an installed face.
    struct EmbeddedFont {
        std::string name;
        std::string family;
        int weight = 400;
        bool italic = false;
    };
    std::vector<EmbeddedFont> fonts;
    // The app package; empty: the folder "assets" next to the executable.
    std::filesystem::path packageDir;

    static const AppIdentity& get();
    static void set(AppIdentity identity);
    // The package folder as set, or next to the running executable.
    static std::filesystem::path package();
};

}  // namespace runtime
