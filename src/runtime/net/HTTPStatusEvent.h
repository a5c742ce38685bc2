#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/events/Event.h"

namespace runtime {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The final response's status line and headers (after any redirects),
// sent before the body. status is 0 for file: URLs.
class HTTPStatusEvent : public Event {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";

    HTTPStatusEvent(int status, std::string responseURL, HttpHeaders headers, bool redirected)
        : Event(HTTP_STATUS),
          _status(status),
          _responseURL(std::move(responseURL)),
          _headers(std::move(headers)),
          _redirected(redirected) {}
    int status() const { return _status; }
    const std::string& responseURL() const { return _responseURL; }
    const HttpHeaders& responseHeaders() const { return _headers; }
    bool redirected() const { return _redirected; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<HTTPStatusEvent>(*this); }

private:
    int _status;
    std::string _responseURL;
    HttpHeaders _headers;
    bool _redirected;
};

}  // namespace runtime
