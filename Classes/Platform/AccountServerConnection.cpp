/*
 * Makes a blocking call out of an asynchronous HTTP client. SendSyncHttpRequest builds the
 * address, encrypting the body when an endpoint is given, then Fetch pumps the client's results
 * until its own slot is filled or time runs out. The reply is decrypted if needed and parsed into
 * a tree. LoadSettings must have found a key before an endpoint can be used.
 */
#include "Platform/AccountServerConnection.h"

#include <chrono>
#include <condition_variable>

#include "App/AppConfig.h"
#include "App/PropertyTree.h"
#include "Network/HttpClient.h"
#include "Platform/PlatformWire.h"

namespace {
// One exchange's outcome, shared with its callback so that a reply after the time-out lands in
// a slot nobody reads any more.
struct ExchangeSlot {
    // Set after result and under the mutex, so a reader that sees true under the same mutex finds
    // the result complete.
    bool done = false;
    HttpResult result;
};
}  // namespace

// Constructor and destructor are defined here because the header only declares HttpClient, and
// unique_ptr needs the full type to delete it.
AccountServerConnection::AccountServerConnection() : http_(std::make_unique<HttpClient>()) {}

AccountServerConnection::~AccountServerConnection() = default;

bool AccountServerConnection::LoadSettings() {
    const AppConfig& config = AppConfig::Get();
    http_->SetCaFile(config.GetString("ca_file"));
    std::lock_guard lock(keyMutex_);
    hasKey_ = ParseAesKey(config.GetString("server_aes_key"), key_);
    return hasKey_;
}

std::optional<std::string> AccountServerConnection::Fetch(const std::string& url) {
    // Slot and mutex are shared with the callback because it may run after this call has timed out
    // and its locals are gone.
    auto slot = std::make_shared<ExchangeSlot>();
    auto mutex = std::make_shared<std::mutex>();
    // Rounds up to whole seconds with a minimum of 1: 1500 ms gives 2 and 0 gives 1. The wait
    // below still keeps to the exact milliseconds.
    const int timeoutSeconds = std::max(1, (timeoutMs_ + 999) / 1000);
    http_->Get(url, timeoutSeconds, [slot, mutex](const HttpResult& result) {
        std::lock_guard lock(*mutex);
        slot->result = result;
        slot->done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (true) {
        // Any waiting thread may deliver another exchange's result; each lands in its own slot.
        http_->DeliverResults();
        {
            // Held for this check alone: the callback takes the same non-recursive mutex inside
            // DeliverResults, so keeping it over the loop would deadlock.
            std::lock_guard lock(*mutex);
            if (slot->done)
                return slot->result.ok ? std::optional<std::string>(slot->result.body) : std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        // Waits at most 50 ms at a time, because another thread may have delivered this slot's
        // result meanwhile, and never past the deadline.
        http_->WaitForResults(static_cast<int>(std::min<int64_t>(left.count(), 50)));
    }
}

std::unique_ptr<PropertyTree> AccountServerConnection::SendSyncHttpRequest(const std::string& server,
                                                                           const std::string& endpoint,
                                                                           const std::string& body) {
    std::string url = server;
    AesKey key{};
    if (!endpoint.empty()) {
        {
            std::lock_guard lock(keyMutex_);
            if (!hasKey_) return nullptr;
            // Copied under the lock so that request and reply use the same key even if
            // LoadSettings runs during the exchange.
            key = key_;
        }
        const std::string payload = EncryptPlatformBody(body, key);
        if (payload.empty()) return nullptr;
        // A configured address with its own trailing "/" does not get a second one.
        if (url.empty() || url.back() != '/') url += '/';
        url += endpoint + "&c=" + payload;
    }
    const std::optional<std::string> reply = Fetch(EscapeAddress(url));
    if (!reply) return nullptr;
    // An empty endpoint means a plain fetch, which needs no key and skips decryption.
    std::optional<std::string> text = endpoint.empty() ? reply : DecryptPlatformReply(*reply, key);
    if (!text) return nullptr;
    auto tree = std::make_unique<PropertyTree>();
    if (!tree->Parse(*text)) return nullptr;
    return tree;
}
