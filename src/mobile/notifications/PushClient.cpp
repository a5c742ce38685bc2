/*
 * Keeps the single process-wide push client, created on first use and never null. Replacing it
 * destroys the previous one, so a reference from get() must not be kept across use().
 */
#include "mobile/notifications/PushClient.h"

namespace mobile {

namespace {

std::unique_ptr<PushClient>& installed() {
    static std::unique_ptr<PushClient> client = std::make_unique<PushClient>();
    return client;
}

}  // namespace

PushClient& PushClient::get() { return *installed(); }

void PushClient::use(std::unique_ptr<PushClient> client) {
    installed() = client ? std::move(client) : std::make_unique<PushClient>();
}

}  // namespace mobile
