#pragma once
// The client side of the game-server conversation up to the wire: the request queue, the table of
// requests sent and not yet answered, packet ids, the login key, the server addresses, the shared
// secrets, and the signing step. One request is in flight at a time; requests leave in queue order.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "App/PropertyTree.h"

struct QueuedPacket {
    int32_t messageId = 0;
    std::string category;  // "m" on the wire
    std::string action;    // "f" on the wire
    std::string body;      // compact JSON, or "" for a request without body
    uint8_t flags = 1;     // kept with the request, never sent
    // The time "t" it was signed with when it first went out (-1 before): a request sent again is
    // then the same request, which the server answers as it did, not a second action.
    int64_t signedAt = -1;
    // Given the body as queued, the body it leaves with, worked out when it first goes out (a price
    // that runs down while the request waits behind a slow one); none: the body as queued.
    std::function<std::string(const std::string& body)> bodyAtLeave = {};
};

using AesKey = std::array<uint8_t, 16>;

// Reads a key setting: 16 characters taken as raw bytes, or 32 hexadecimal digits.
bool ParseAesKey(std::string_view text, AesKey& key);

class NetworkUnit {
public:
    static NetworkUnit& Get();

    static constexpr int kTimeoutSeconds = 30;

    // Reads the secrets and addresses from the bundle's configuration ("server_aes_key",
    // "signature_salt", "server_http", "server_https", "ca_file"). False when the key is unusable;
    // requests then fail instead of going out unencrypted.
    bool LoadSettings();

    // Appends a copy of the request to the queue. Always 1.
    int QueuePacket(int32_t messageId, std::string_view category, std::string_view action,
                    std::string_view body, uint8_t flags);
    // The same, with the body worked out again as the request first leaves.
    int QueuePacket(QueuedPacket packet);
    // Sends the front request when nothing is pending. Once per engine step, after ProcessResponses.
    int ProcessPacketQueue();
    // Packet id 0, login key empty. Engine start-up, before any request.
    void ResetNetwork();
    // Loads "config_live.json" into a tree that nothing reads (kept for the configuration it names).
    void LoadLiveConfig();

    // The signature input's MD5 as 32 lower-case hex digits (version keys are not signed).
    static std::string Sign(int32_t uid, std::string_view loginKey, std::string_view category,
                            std::string_view action, std::string_view body, int64_t t, std::string_view salt);
    // Who signs the requests: the own account number (-1 before any login) and whether its town
    // is loaded. The player state hands in its own; without a source requests go out as nobody's.
    struct Signer {
        int32_t accountNo = -1;
        bool townLoaded = false;
    };
    static void SetSignerSource(std::function<Signer()> source);
    // The query text of one request, before the transport adds the version keys. A request that
    // has gone out keeps its time; a new one is signed at `nowMs`.
    std::string BuildRequestQuery(const QueuedPacket& packet, int64_t nowMs) const;

    // Pending table (keys ascending). At most one entry in operation.
    bool HasPending() const;
    uint64_t LowestPendingId() const;
    uint64_t HighestPendingId() const;
    bool RemovePending(uint64_t packetId);
    // The request that went out under the packet id; null when none is pending under it.
    const QueuedPacket* FindPending(uint64_t packetId) const;
    const std::deque<QueuedPacket>& Queued() const { return queue_; }
    // Whether a request of the message id waits in the queue or has gone out without an answer
    // yet (a reply or a transport failure ends it).
    bool IsUnanswered(int32_t messageId) const;
    // The guard of every request that pays, uses, claims or posts: whether a request of the message
    // id whose body has the same members under the keys as this body (its target: an object, a
    // friend, a present, a message) waits or is unanswered. No keys: any request of the message id.
    // The guard ends with the reply, the transport failure, or the account's requests dropped.
    bool IsUnansweredLike(int32_t messageId, std::string_view body,
                          std::initializer_list<const char*> keys) const;
    uint64_t NextPacketId() const { return nextPacketId_; }

    const std::string& LoginKey() const { return loginKey_; }
    void SetLoginKey(std::string key) { loginKey_ = std::move(key); }
    const std::string& HttpAddress() const { return httpAddress_; }
    const std::string& HttpsAddress() const { return httpsAddress_; }
    // Empty values are ignored, so a configuration without an address keeps the current one.
    void SetHttpAddress(std::string address);
    void SetHttpsAddress(std::string address);

    const AesKey& Key() const { return key_; }
    bool HasKey() const { return hasKey_; }
    void SetKey(const AesKey& key);
    void SetSalt(std::string salt) { salt_ = std::move(salt); }
    void SetTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

    // Gives up every request of the account being left (logout, withdrawal): the queued ones never
    // go out, and the reply or transport failure of the one in flight is ignored when it comes.
    void DropAccountRequests();
    // Whether the packet id went out before the last DropAccountRequests and was dropped there.
    bool WasDropped(uint64_t packetId) const;

    // Empties queue and pending table and forgets the session and the addresses; keeps the key (tests).
    void Clear();

private:
    int SendPacket(const QueuedPacket& packet);
    // The time a new request is signed with: now, or one second past the last request of the same
    // category, action and body that went out, so two such requests in one second (a second
    // purchase of the same item) are two requests to the server, not a replay of one.
    int64_t NewSignedTime(const QueuedPacket& packet, int64_t nowSeconds);
    template <class Match>
    bool AnyUnanswered(const Match& match) const;

    std::deque<QueuedPacket> queue_;
    std::map<uint64_t, QueuedPacket> pending_;
    uint64_t nextPacketId_ = 0;
    uint64_t droppedBelow_ = 0;
    std::string loginKey_;
    std::string httpAddress_;
    std::string httpsAddress_;
    AesKey key_{};
    bool hasKey_ = false;
    std::string salt_;
    int timeoutSeconds_ = kTimeoutSeconds;
    // The latest time given to each request text ("category\naction\nbody") that is not yet past.
    std::map<std::string, int64_t> lastSignedAt_;
    PropertyTree liveConfig_;
};

// The protocol's entry points under the names the rest of the game uses.
int QueuePacket(int32_t messageId, std::string_view category, std::string_view action, std::string_view body,
                uint8_t flags);
int ProcessPacketQueue();
void ResetNetwork();
