#pragma once
#include <functional>
#include <string>

#include "runtime/net/URLLoader.h"
#include "runtime/net/URLRequest.h"
#include "runtime/tween/Tween.h"

namespace core {

// The app's URL loader: a platform loader with a time-out on the loop's
// clock, the offline short-cut, and one loading indicator shared by
// overlapping loads. The indicator is shown and hidden by SHOW_LOADER and
// HIDE_LOADER on the core bus; a load that starts while it already shows
// joins it by adding 1 to a shared count, and the last load to end hides it.
//
// Hold a loader by std::shared_ptr while it loads; either function may end
// or destroy the loader that calls it.
class URLLoaderExt : public runtime::URLLoader {
public:
    // The type of the failure event that a time-out produces.
    static constexpr const char* LOAD_TIMEOUT = "LOAD_TIMEOUT";
    // The type of the failure event of the offline short-cut.
    static constexpr const char* OFFLINE = "OFFLINE";
    static constexpr double DEFAULT_TIMEOUT = 9;

    // The completion function gets the "complete" event, whose target is
    // this loader; the failure function the error event (runtime
    // IOErrorEvent of a transport error, or a LoadErrorEvent).
    using EventFunc = std::function<void(runtime::Event&)>;

    URLLoaderExt() = default;
    explicit URLLoaderExt(runtime::URLRequest request) : _urlRequest(std::move(request)) {}
    ~URLLoaderExt() override;

    // Starts the load. A timeout of 0 or less means none. Offline, a request
    // to an "http" or "https" URL fails at once, inside this call.
    void loadExt(const runtime::URLRequest& req, EventFunc completeFunc, EventFunc failFunc,
                 double timeout = DEFAULT_TIMEOUT, bool showLoader = true, const std::string& loaderMessage = "");

    const runtime::URLRequest& urlRequest() const { return _urlRequest; }
    double timeout() const { return _timeout; }

    // Ends the load: no function is called afterwards and the loaded data is
    // dropped.
    void destroy() override;

    // How many loads joined an indicator that was already showing.
    static int indicatorCount();
    // The text of a failure event given to a failure function.
    static std::string errorText(const runtime::Event& event);

private:
    void onComplete(runtime::Event& event);
    void onFail(runtime::Event& event);
    void onTimeout();
    void onHideLoader();
    // The bookkeeping that every way of ending a load runs once.
    void ending();
    void releaseIndicator();

    runtime::URLRequest _urlRequest;
    EventFunc _completeFunc;
    EventFunc _failFunc;
    double _timeout = 0;
    bool _showLoader = false;
    std::string _loaderMessage;
    runtime::TweenPtr _timeoutCall;
};

}  // namespace core
