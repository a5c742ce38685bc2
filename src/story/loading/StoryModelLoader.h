#pragma once
#include <functional>
#include <memory>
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
    // Begins reading the description at url now, for the next getStoryModel
    // of that url: a reply that has come in whole by then is read at once,
    // one still arriving is waited for, and one that failed is asked for
    // again by getStoryModel as if there had been none. A read begun
    // earlier and not asked for is dropped.
    static void readAhead(const std::string& url);
    // Stops listening and forgets everything; a read still under way is ignored.
    void destroy() override;

    std::string rawData;

private:
    void onComplete(runtime::Event& event);
    void onFailure(runtime::IOErrorEvent& event);
    void onEarlyComplete(runtime::Event& event);
    void onEarlyFailure(runtime::IOErrorEvent& event);
    void stopListeningEarly();
    void complete(const std::string& text);
    void stopListening();
    void finish();

    std::string _dataURL;
    // The read begun ahead that this loader took over.
    std::unique_ptr<runtime::URLLoader> _early;
    // Reading a reply that came in while the loop was busy, from inside getStoryModel.
    bool _catchingUp = false;
    std::function<void()> _callback;
    std::string _filePathFromPreview;
    std::vector<std::string> _modes;
};

}  // namespace story
