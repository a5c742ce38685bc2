#pragma once
#include <string>
#include <string_view>

#include "runtime/net/URLRequest.h"

namespace story {

// What story downloads take from downloaded data (descriptions, catalogue
// records): only https addresses, or plain http where the setting
// "downloads.allow_http" is "true" (a local test server); file: and every
// other scheme are refused, so a description can never copy a local file
// into a story folder. Their requests, and the description's own, trust
// the service's private certificate authority (service.ca_file) like the
// app's other requests.
class RemoteFilePolicy {
public:
    static constexpr const char* ALLOW_HTTP_SETTING = "downloads.allow_http";

    static bool allows(std::string_view url);
    // A GET of the URL with the service's certificate authority, held (and
    // its redirects) to the schemes above by the network layer itself.
    static runtime::URLRequest request(const std::string& url);
    // The PEM file of the service's private authority; empty for none.
    static std::string caFile();
};

}  // namespace story
