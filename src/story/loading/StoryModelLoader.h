#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/net/URLLoader.h"

namespace runtime {
class IOErrorEvent;
}

namespace story {

// Reads one story description (from the web service, a file URL or a saved
// manifest), fills the story document from it and keeps the text exactly as
// received in rawData, for the download to save as the story's manifest.
// The callback runs once per read, whatever the outcome; afterwards the
// story document tells whether it was filled or failed.
class StoryModelLoader : public runtime::URLLoader {
public:
    static constexpr const char* ORIGIN = "[ StoryModelLoader ]";

    StoryModelLoader() = default;

    void getStoryModel(const std::string& url, std::function<void()> callback, const std::string& filePathFromPreview = {},
                       const std::vector<std::string>& modes = {});
    // Stops listening and forgets everything; a read still under way is ignored.
    void destroy() override;

    std::string rawData;

private:
    void onComplete(runtime::Event& event);
    void onFailure(runtime::IOErrorEvent& event);
    void stopListening();
    void finish();

    std::string _dataURL;
    std::function<void()> _callback;
    std::string _filePathFromPreview;
    std::vector<std::string> _modes;
};

}  // namespace story
