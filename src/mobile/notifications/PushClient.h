#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace mobile {

// One registration with the push service, as the client hands it back.
class PushService {
public:
    using Handler = std::function<void(const nlohmann::ordered_json& data)>;

    virtual ~PushService() = default;
    virtual void addHandler(const std::string& event, Handler handler) = 0;
    virtual void removeHandler(const std::string& event) = 0;
    // May throw; the caller ignores tagging errors.
    virtual void sendTags(const nlohmann::ordered_json& tags) = 0;
};

// The push-notification client of the device. There is no push service on
// the desktop: this default reports push unsupported. A device build or a
// test installs another client.
class PushClient {
public:
    virtual ~PushClient() = default;

    static PushClient& get();
    // Installs a client (nullptr restores the default).
    static void use(std::unique_ptr<PushClient> client);

    virtual bool isSupported() { return false; }
    virtual bool notificationsAvailable() { return false; }
    // Registers the device with the service; may throw.
    virtual std::shared_ptr<PushService> initOneSignal(const std::string& appKey, const std::string& projectNumber,
                                                       bool firstOption, bool secondOption) {
        return nullptr;
    }
};

}  // namespace mobile
