#pragma once
#include <cstdint>
#include <functional>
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
    static constexpr const char* CA_FILE_SETTING = "service.ca_file";
    // The most bytes a story file whose size the description does not list
    // may have: a bigger reply is cut off, not saved.
    static constexpr const char* MAX_UNLISTED_SETTING = "downloads.max_unlisted_bytes";
    static constexpr std::uint64_t DEFAULT_MAX_UNLISTED_BYTES = 1ull << 30;

    // Where the policy reads those settings: the host app's settings, handed
    // over when it starts (a setting's text, "" when unset). Without one,
    // https only and no private authority.
    using SettingSource = std::function<std::string(const std::string& key)>;
    static void setSettingSource(SettingSource source);

    static bool allows(std::string_view url);
    // A GET of the URL with the service's certificate authority, held (and
    // its redirects) to the schemes above by the network layer itself.
    static runtime::URLRequest request(const std::string& url);
    // The PEM file of the service's private authority; empty for none.
    static std::string caFile();
    // The cap for unlisted story files: the setting when it is a positive
    // whole number of bytes, else the default.
    static std::uint64_t maxUnlistedBytes();
};

}  // namespace story
