#pragma once
#include <string>

namespace core {

// A partner edition's sign-in record. Nothing in this edition fills one; the
// user singleton keeps an empty slot for it.
struct DalveneUser {
    std::string jsonString;
    std::string userId;
    std::string userCode;
    std::string resultCode;
    std::string session;
    std::string urlType;
    std::string companyCode;
};

}  // namespace core
