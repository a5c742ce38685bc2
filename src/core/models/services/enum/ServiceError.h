#pragma once

namespace core {

// Result codes of the web service.
class ServiceError {
public:
    ServiceError() = delete;

    static constexpr int SESSION_VALID = 200;
    static constexpr int LOGIN_SUCCESSFULL = 202;
    static constexpr int NO_CONTENT_FOUND = 204;
    static constexpr int WRONG_CREDENTIALS = 402;
    static constexpr int FORBIDDEN = 403;
    static constexpr int SESSION_NOT_VALID = 405;
    static constexpr int CONFLICT = 409;
    static constexpr int PRECONDITION_FAILED = 412;
    static constexpr int GEO_ACCESS_DENIED = 451;
    static constexpr int NOT_ACCEPTABLE = 466;
    static constexpr int FB_API_ERROR = 475;
    static constexpr int FB_CREATE_ACCOUNT_ERROR = 476;
    static constexpr int FB_USER_PROVIDE_NO_EMAIL = 477;
    static constexpr int FB_USER_UNMATCHED_EMAIL = 478;
    static constexpr int FB_FACEBOOK_ID_NOT_INCLUDED = 479;
    static constexpr int INTERNAL_SERVER_ERROR = 500;
    static constexpr int USERNAME_EXISTS = 501;
    static constexpr int USER_NOT_EXISTS = 502;
    static constexpr int SESSION_REQUIRED = 503;
    static constexpr int METHOD_NOT_EXISTS = 510;
    static constexpr int INVALID_EMAIL = 551;
};

}  // namespace core
