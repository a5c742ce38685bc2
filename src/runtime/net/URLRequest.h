#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/net/URLVariables.h"

namespace runtime {

// DELETE_ carries a trailing underscore: <arpa/nameser.h> defines DELETE as a macro.
enum class URLRequestMethod { GET, POST, HEAD, PUT, DELETE_ };

struct URLRequestHeader {
    std::string name;
    std::string value;
};

// What to fetch and how, like the platform's URLRequest. URLs may be
// http:, https: or file:; redirects are followed to http: and https: only.
struct URLRequest {
    URLRequest() = default;
    explicit URLRequest(std::string u) : url(std::move(u)) {}

    std::string url;
    URLRequestMethod method = URLRequestMethod::GET;
    std::vector<URLRequestHeader> requestHeaders;
    // Form variables or a raw body. For GET and HEAD they join the query
    // string; for the other methods they are the body (variables sent as
    // application/x-www-form-urlencoded).
    std::variant<std::monostate, URLVariables, std::string> data;
    // Content type of a raw body; empty gives application/octet-stream.
    std::string contentType;
    bool followRedirects = true;
    // Whole-request limit in milliseconds; 0 means none.
    double timeout = 0;
    // A connection that brings no byte for this long (milliseconds) ends
    // with a "stalled" error, so a dead peer never hangs a load; it also
    // bounds the connect phase. 0 means no limit.
    double idleTimeout = 30000;
    // A reply body larger than this ends the load with a "too large"
    // error as soon as it is known: when the reply announces a longer body,
    // or the moment the bytes received pass it, so no more than this many
    // bytes are ever held or written. Unset means no limit; 0 allows only an
    // empty body.
    std::optional<std::uint64_t> maxBodyBytes;
    // A PEM file of the certificate authorities to trust for https: in
    // place of the system's store (pinning a private authority); empty
    // trusts the system store. Verification is never switched off.
    std::string caFile;
    // The schemes the request and its redirects may use, in curl's list
    // form ("https" or "http,https"); empty allows http, https and file
    // (redirects never reach file). Another scheme fails the load.
    std::string protocols;
    // One of many files fetched together (a story's files): the network
    // thread runs at most HttpWorker::MAX_BULK_PER_HOST of them per host at
    // once and starts the next waiting one itself the moment one ends, in
    // the order they were asked for. Requests that are not bulk never wait
    // behind them.
    bool bulk = false;
    // The reply's headers and final URL are kept for responseHeaders(),
    // responseURL() and the "httpStatus" event. A caller that reads only the
    // status (a periodic probe) turns this off and spares their copies: they
    // stay empty.
    bool replyDetails = true;

    // The URL with GET/HEAD data appended to the query string.
    std::string effectiveURL() const;
    // The same without a copy: `url` itself when nothing joins it, else
    // the joined URL, built in `joined`.
    const std::string& effectiveURL(std::string& joined) const;
    // The body that a POST/PUT/DELETE sends, and its content type.
    std::string bodyText() const;
    std::string bodyContentType() const;
};

const char* methodName(URLRequestMethod method);

}  // namespace runtime
