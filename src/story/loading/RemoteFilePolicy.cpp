#include "story/loading/RemoteFilePolicy.h"

#include "core/models/services/CoreService.h"
#include "core/settings/Settings.h"
#include "runtime/net/URLSchemes.h"

namespace story {

bool RemoteFilePolicy::allows(std::string_view url) {
    if (runtime::URLSchemes::isHttps(url)) return true;
    return runtime::URLSchemes::isHttp(url) && core::Settings::get(ALLOW_HTTP_SETTING, "") == "true";
}

runtime::URLRequest RemoteFilePolicy::request(const std::string& url) {
    runtime::URLRequest request(url);
    request.caFile = core::Settings::get(core::CoreService::CA_FILE_SETTING, "");
    return request;
}

}  // namespace story
