#pragma once
#include <map>
#include <string>
#include <vector>

namespace core {

class CouchbaseTracker;

// One report to the reporting server: its endpoint, its form variables in
// the order they were first set, and its signed hand-off to the Android
// helper, which posts it in the background.
class CouchbaseRequestObject {
public:
    explicit CouchbaseRequestObject(CouchbaseTracker& tracker);

    // The reporting URL followed directly by path, or empty without a
    // reporting URL or a user API key.
    void setRequestEndpoint(const std::string& path);
    void setParam(const std::string& name, const std::string& value);
    std::string getParam(const std::string& name) const;
    void clearParams();

    // The Base64 of the hex HMAC-SHA256 of the signed text, keyed with the
    // lower-cased user name; empty when there is no user name.
    std::string signature() const;
    // cbs, "POST" and the path with the sorted escaped pairs, one per line.
    std::string signedText() const;
    // The JSON text handed to the helper (with the Authorization header).
    std::string requestJson() const;
    // Signs and hands over; false (nothing sent) offline, without a URL or
    // without a signature.
    bool send();

    const std::string& url() const { return _url; }
    const std::vector<std::string>& keys() const { return _keys; }

private:
    std::vector<std::string> _keys;
    std::map<std::string, std::string> _values;
    std::string _cbs;
    std::string _apiKey;
    std::string _url;
    std::string _method = "POST";
};

}  // namespace core
