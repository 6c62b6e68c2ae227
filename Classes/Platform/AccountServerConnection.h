#pragma once
// The blocking exchange with the publisher's account server (and the plain fetch of the publisher's
// configuration file). It owns an HTTP client of its own: the game protocol's client runs its
// callbacks only when the frame step delivers them, so waiting on it here would either run game
// replies inside the login or never see this reply. The caller's thread waits at most the timeout;
// a reply arriving later is dropped.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Network/NetworkUnit.h"

class HttpClient;
class PropertyTree;

class AccountServerConnection {
public:
    static constexpr int kTimeoutMs = 5000;

    AccountServerConnection();
    ~AccountServerConnection();

    // The game-server key (the account server shares it) and the CA file, from the bundle's
    // configuration. False when the key is unusable: exchanges then fail.
    bool LoadSettings();
    void SetTimeoutMs(int timeoutMs) { timeoutMs_ = timeoutMs; }
    int TimeoutMs() const { return timeoutMs_; }

    // With an endpoint: GET "<server>/<endpoint>&c=<encrypted body>", the reply decrypted and parsed.
    // With an empty endpoint: GET of the server text as the whole address, the reply parsed as
    // plain JSON. Null on a time-out, a transport failure, an undecodable reply or one that is not
    // a JSON object.
    std::unique_ptr<PropertyTree> SendSyncHttpRequest(const std::string& server, const std::string& endpoint,
                                                      const std::string& body);

private:
    // The body of a successful GET, waited for at most the timeout.
    std::optional<std::string> Fetch(const std::string& url);

    std::unique_ptr<HttpClient> http_;
    std::mutex keyMutex_;
    AesKey key_{};
    bool hasKey_ = false;
    int timeoutMs_ = kTimeoutMs;
};
