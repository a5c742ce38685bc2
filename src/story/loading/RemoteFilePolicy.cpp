#include "story/loading/RemoteFilePolicy.h"

#include "core/models/services/CoreService.h"
#include "core/settings/Settings.h"
#include "runtime/net/URLSchemes.h"

namespace story {

namespace {
bool httpAllowed() { return core::Settings::get(RemoteFilePolicy::ALLOW_HTTP_SETTING, "") == "true"; }
}  // namespace

bool RemoteFilePolicy::allows(std::string_view url) {
    if (runtime::URLSchemes::isHttps(url)) return true;
    return runtime::URLSchemes::isHttp(url) && httpAllowed();
}

std::string RemoteFilePolicy::caFile() { return core::Settings::get(core::CoreService::CA_FILE_SETTING, ""); }

runtime::URLRequest RemoteFilePolicy::request(const std::string& url) {
    runtime::URLRequest request(url);
    request.caFile = caFile();
    // Redirects keep to the same schemes.
    request.protocols = httpAllowed() ? "http,https" : "https";
    return request;
}

}  // namespace story
