/*
 * Decides which addresses a download may use and builds its request, asking the setting source
 * anew on each call, so a changed setting counts from the next one.
 */
#include "story/loading/RemoteFilePolicy.h"

#include <charconv>

#include "runtime/net/URLSchemes.h"

namespace story {

namespace {
RemoteFilePolicy::SettingSource& source() {
    // Built on first use, so a source can be set even during static initialisation.
    static RemoteFilePolicy::SettingSource s;
    return s;
}
std::string setting(const char* key) { return source() ? source()(key) : ""; }
bool httpAllowed() { return setting(RemoteFilePolicy::ALLOW_HTTP_SETTING) == "true"; }
}  // namespace

void RemoteFilePolicy::setSettingSource(SettingSource s) { source() = std::move(s); }

bool RemoteFilePolicy::allows(std::string_view url) {
    if (runtime::URLSchemes::isHttps(url)) return true;
    return runtime::URLSchemes::isHttp(url) && httpAllowed();
}

std::string RemoteFilePolicy::caFile() { return setting(CA_FILE_SETTING); }

std::uint64_t RemoteFilePolicy::maxUnlistedBytes() {
    const std::string text = setting(MAX_UNLISTED_SETTING);
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    // The whole text must be one number: "2048" gives 2048, while "2048k", "-1", "0" and a value
    // too big for 64 bits give the default.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || bytes == 0)
        return DEFAULT_MAX_UNLISTED_BYTES;
    return bytes;
}

runtime::URLRequest RemoteFilePolicy::request(const std::string& url) {
    runtime::URLRequest request(url);
    request.caFile = caFile();
    // Redirects keep to the same schemes.
    request.protocols = httpAllowed() ? "http,https" : "https";
    return request;
}

}  // namespace story
