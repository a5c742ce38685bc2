/*
 * Decides where a request's data travels: GET and HEAD put it in the query string and have an
 * empty body, the other methods send it as the body and leave the URL alone. Both sides ask
 * dataInQuery, so data never goes out twice.
 */
#include "runtime/net/URLRequest.h"

namespace runtime {

namespace {
std::string dataText(const URLRequest& r) {
    if (auto* v = std::get_if<URLVariables>(&r.data)) return v->toString();
    if (auto* s = std::get_if<std::string>(&r.data)) return *s;
    return {};
}

bool dataInQuery(URLRequestMethod m) { return m == URLRequestMethod::GET || m == URLRequestMethod::HEAD; }
}  // namespace

const char* methodName(URLRequestMethod method) {
    switch (method) {
        case URLRequestMethod::GET: return "GET";
        case URLRequestMethod::POST: return "POST";
        case URLRequestMethod::HEAD: return "HEAD";
        case URLRequestMethod::PUT: return "PUT";
        case URLRequestMethod::DELETE_: return "DELETE";
    }
    return "GET";
}

std::string URLRequest::effectiveURL() const {
    std::string joined;
    return effectiveURL(joined);
}

// The result refers to either `url` or `joined`, so it is valid only while both live unchanged.
const std::string& URLRequest::effectiveURL(std::string& joined) const {
    if (!dataInQuery(method) || std::holds_alternative<std::monostate>(data)) return url;
    std::string q = dataText(*this);
    if (q.empty()) return url;
    // A fragment stays at the end, after the query.
    auto hash = url.find('#');
    std::string base = url.substr(0, hash);
    std::string frag = hash == std::string::npos ? "" : url.substr(hash);
    // With data "y=2", "/a?x=1#top" splits into "/a?x=1" and "#top", takes '&' and becomes
    // "/a?x=1&y=2#top". A base already ending in '?' or '&' needs no joint, marked by '\0'.
    char joint = base.find('?') == std::string::npos ? '?' : (base.back() == '?' || base.back() == '&' ? '\0' : '&');
    if (joint) base += joint;
    joined = base + q + frag;
    return joined;
}

std::string URLRequest::bodyText() const { return dataInQuery(method) ? std::string() : dataText(*this); }

std::string URLRequest::bodyContentType() const {
    if (std::holds_alternative<URLVariables>(data)) return "application/x-www-form-urlencoded";
    return contentType.empty() ? "application/octet-stream" : contentType;
}

}  // namespace runtime
