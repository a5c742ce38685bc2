/*
 * Keeps users and session tokens in two maps, with one mutex over both and over the random
 * generator. A sign-in creates or finds a user and hands out a token, which later calls give back
 * to reach that user through its id. The operations that take the lock call private helpers that
 * do not, since std::mutex cannot be locked twice by one thread. Users are not erased, so the id
 * behind a live token can be looked up with at().
 */
#include "AccountStore.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace contentservice {

namespace {
// The lambda takes unsigned char because std::tolower is undefined for negative char values other
// than EOF.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

// The result changes from "anonymous" to the address once completeAccount succeeds, and signatures
// checked after that need the new name.
std::string AccountStore::User::signingName() const { return accountCompleted && !email.empty() ? email : "anonymous"; }

// No lock is needed while the store is being built. The listed accounts take ids from 1001 up, in
// list order.
AccountStore::AccountStore(const std::vector<SampleLibrary::Account>& accounts) : _random(std::random_device{}()) {
    for (const auto& a : accounts) {
        User user;
        user.email = a.email;
        user.password = a.password;
        user.firstName = a.firstName;
        user.lastName = a.lastName;
        user.role = a.role;
        user.accountCompleted = true;
        addUser(std::move(user));
    }
}

// Each byte becomes two hex digits (0xa7 gives "a7"), so 16 bytes make 32 characters. The caller
// holds _mutex, because every draw changes _random.
std::string AccountStore::newToken(int bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        auto v = static_cast<unsigned>(_random() & 0xff);
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// Replaces any id and apiKey the caller had set. The returned reference stays valid while more
// users are added, as std::map does not move its elements.
AccountStore::User& AccountStore::addUser(User user) {
    user.id = std::to_string(_nextId++);
    user.apiKey = newToken(16);
    auto id = user.id;
    return _users[id] = std::move(user);
}

// Earlier tokens of the same user stay valid, so one user can hold several sessions.
std::string AccountStore::openSession(const std::string& userId) {
    std::string token = newToken(20);
    _sessions[token] = userId;
    return token;
}

// Letter case is ignored, and users without an address are skipped, so an empty search text finds
// nobody.
const AccountStore::User* AccountStore::findByEmail(const std::string& email) const {
    for (const auto& [id, user] : _users)
        if (!user.email.empty() && lower(user.email) == lower(email)) return &user;
    return nullptr;
}

// std::as_const selects the const overload; without it this function would call itself forever.
// Casting the const away is legal because the store itself is not const here.
AccountStore::User* AccountStore::findByEmail(const std::string& email) {
    return const_cast<User*>(std::as_const(*this).findByEmail(email));
}

AccountStore::Session AccountStore::openAnonymous() {
    std::lock_guard lock(_mutex);
    User& user = addUser(User());
    return {openSession(user.id), user};
}

// An unknown address and a wrong password give the same empty result. An account without a
// password, such as a fresh social one, cannot be entered this way.
std::optional<AccountStore::Session> AccountStore::login(const std::string& email, const std::string& password) {
    std::lock_guard lock(_mutex);
    User* user = findByEmail(email);
    if (!user || password.empty() || user->password != password) return std::nullopt;
    return Session{openSession(user->id), *user};
}

// Search and creation share one lock, so two first sign-ins with the same id cannot make two
// accounts. fbId must not be empty, as that would match a user without a social id.
AccountStore::Session AccountStore::loginSocial(const std::string& fbId) {
    std::lock_guard lock(_mutex);
    for (auto& [id, user] : _users)
        if (user.fbId == fbId) return {openSession(id), user};
    User fresh;
    fresh.fbId = fbId;
    User& user = addUser(std::move(fresh));
    return {openSession(user.id), user};
}

std::optional<AccountStore::User> AccountStore::sessionUser(const std::string& token) const {
    std::lock_guard lock(_mutex);
    auto s = _sessions.find(token);
    if (s == _sessions.end()) return std::nullopt;
    return _users.at(s->second);
}

std::optional<AccountStore::User> AccountStore::userByApiKey(const std::string& apiKey) const {
    std::lock_guard lock(_mutex);
    if (apiKey.empty()) return std::nullopt;
    for (const auto& [id, user] : _users)
        if (user.apiKey == apiKey) return user;
    return std::nullopt;
}

// Only the token goes; the user stays. A second call with the same token returns false.
bool AccountStore::endSession(const std::string& token) {
    std::lock_guard lock(_mutex);
    return _sessions.erase(token) > 0;
}

bool AccountStore::knowsEmail(const std::string& email) const {
    std::lock_guard lock(_mutex);
    return findByEmail(email) != nullptr;
}

bool AccountStore::isEmail(const std::string& text) {
    const auto at = text.find('@');
    if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
    const auto dot = text.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < text.size() &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) || c < 32; });
}

// All checks come before the first change, so a refusal leaves the user as it was and out
// untouched. The id, API key and token survive completion.
AccountStore::Completion AccountStore::completeAccount(const std::string& token, const std::string& email,
                                                       const std::string& password, const std::string& role,
                                                       bool newsletter, User& out) {
    std::lock_guard lock(_mutex);
    auto s = _sessions.find(token);
    if (s == _sessions.end()) return Completion::NoSession;
    if (!isEmail(email)) return Completion::InvalidEmail;
    if (password.empty()) return Completion::MissingPassword;
    User& user = _users.at(s->second);
    // The user's own address is no conflict, so a completion can be repeated.
    if (User* other = findByEmail(email); other && other->id != user.id) return Completion::EmailTaken;
    user.email = email;
    user.password = password;
    user.role = role.empty() ? "Other" : role;
    user.newsletter = newsletter;
    user.accountCompleted = true;
    out = user;
    return Completion::Done;
}

bool AccountStore::setKidInfo(const std::string& token, const std::string& age, const std::string& gender, User& out) {
    std::lock_guard lock(_mutex);
    auto s = _sessions.find(token);
    if (s == _sessions.end()) return false;
    User& user = _users.at(s->second);
    user.childAge = age;
    user.childGender = gender;
    out = user;
    return true;
}

}  // namespace contentservice
