#pragma once
#include <string>

#include "runtime/events/Event.h"

namespace runtime {

// Why a load failed.
enum class IOErrorKind {
    Network,     // connection refused or cut, bad reply, DNS, TLS failure
    Timeout,     // the request's whole-time limit passed
    Stalled,     // no byte for idleTimeout milliseconds
    HttpStatus,  // the server answered with status 400 or above
    TooLarge,    // the body passed maxBodyBytes
    Write,       // a downloaded chunk could not be written (full disk, ...)
    BadRequest,  // malformed URL, unsupported scheme, unsafe header
};

const char* ioErrorKindName(IOErrorKind kind);

// A failed load. errorID is the HTTP status for HttpStatus, the errno value
// for Write, and the transfer library's code otherwise.
class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";

    IOErrorEvent(IOErrorKind kind, std::string text, int errorID)
        : Event(IO_ERROR), _kind(kind), _text(std::move(text)), _errorID(errorID) {}
    IOErrorKind kind() const { return _kind; }
    const std::string& text() const { return _text; }
    int errorID() const { return _errorID; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<IOErrorEvent>(*this); }

private:
    IOErrorKind _kind;
    std::string _text;
    int _errorID;
};

inline const char* ioErrorKindName(IOErrorKind kind) {
    switch (kind) {
        case IOErrorKind::Network: return "network";
        case IOErrorKind::Timeout: return "timeout";
        case IOErrorKind::Stalled: return "stalled";
        case IOErrorKind::HttpStatus: return "http status";
        case IOErrorKind::TooLarge: return "too large";
        case IOErrorKind::Write: return "write";
        case IOErrorKind::BadRequest: return "bad request";
    }
    return "network";
}

}  // namespace runtime
