#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/EventDispatcher.h"

namespace runtime {
class DisplayObjectContainer;
class Library;
class Loader;
class LoaderEvent;
class MovieClip;
}  // namespace runtime

namespace story {

class PageModel;

// The page library of one page: loads the clip file, picks the page's clips
// out of its main clip by instance name (stopped at their first frame) and
// answers lookups by name. Sends GRAPHICAL_ASSETS_READY once they are picked.
class ExternalAssetsExplorer : public runtime::EventDispatcher {
public:
    static constexpr const char* ORIGIN = "[ ExternalAssetsExplorer ]";
    // The main clip lets go of its children this long after the pick, when
    // the page view has usually taken the clips it shows.
    static constexpr double DETACH_DELAY_SECONDS = 0.01;

    explicit ExternalAssetsExplorer(const std::shared_ptr<PageModel>& model);
    ~ExternalAssetsExplorer() override;

    // A library file's path (or an http(s) URL).
    void loadAssets(const std::string& url);
    // The first of the page's clips with that instance name; nullptr when none.
    std::shared_ptr<runtime::MovieClip> getMovieClip(const std::string& instanceName) const;
    const std::vector<std::shared_ptr<runtime::MovieClip>>& elements() const { return _elements; }
    const std::shared_ptr<runtime::MovieClip>& mainTimeline() const { return _mainTimeline; }
    const std::string& assetsLocation() const { return _assetsLocation; }
    bool loading() const { return _graphicsLoader != nullptr; }

    void stopLoad();
    void destroy();

private:
    void onLoaded(runtime::Event& event);
    void onLoadError(runtime::LoaderEvent& event);
    void detachHandlers();
    void pickElements();
    void detachChildren();

    std::weak_ptr<PageModel> _model;
    std::string _pageId;
    std::vector<std::string> _graphics;
    std::string _assetsLocation;
    std::shared_ptr<runtime::Loader> _graphicsLoader;
    std::shared_ptr<runtime::MovieClip> _mainTimeline;
    std::shared_ptr<const runtime::Library> _domain;
    std::vector<std::shared_ptr<runtime::MovieClip>> _elements;
    bool _detachPending = false;
};

}  // namespace story
