/*
 * Carries requests from a queue to the wire and remembers them until they are answered.
 * QueuePacket appends, ProcessPacketQueue takes the front request once the pending table is empty,
 * and SendPacket settles its body and signing time, builds the signed query, files it under a
 * fresh packet id and starts the transport. The entry then holds back the queue until it is taken
 * out of the table. Salt and addresses are read at send time, so LoadSettings or the setters must
 * run first.
 */
#include "Network/NetworkUnit.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/Log.h"
#include "App/StringUtil.h"
#include "Network/ByteCodecs.h"
#include "Network/HttpClient.h"
#include "Network/ProtocolId.h"
#include "Network/SocialNetworkDelegate.h"

namespace {
constexpr int64_t kMsPerDay = 24 * 60 * 60 * 1000;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// The length alone picks the form, so 16 hex digits count as 16 raw characters. In the long form
// "4f" becomes 4 << 4 | 15 = 79. A bad digit can leave the first bytes of `key` already written,
// so use it only after true.
bool ParseAesKey(std::string_view text, AesKey& key) {
    if (text.size() == key.size()) {
        std::copy(text.begin(), text.end(), key.begin());
        return true;
    }
    if (text.size() != key.size() * 2) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        key[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

NetworkUnit& NetworkUnit::Get() {
    static NetworkUnit unit;
    return unit;
}

// The key comes last: on false the addresses, salt and CA file are already applied. An empty salt
// replaces the old one, whereas an empty address does not.
bool NetworkUnit::LoadSettings() {
    const AppConfig& config = AppConfig::Get();
    SetHttpAddress(config.GetString("server_http"));
    SetHttpsAddress(config.GetString("server_https"));
    salt_ = config.GetString("signature_salt");
    HttpClient::Get().SetCaFile(config.GetString("ca_file"));
    // Parsed into a local, so a half-read key never reaches key_.
    AesKey key{};
    if (!ParseAesKey(config.GetString("server_aes_key"), key)) {
        LogPrintf("Error : setting server_aes_key must be 16 characters or 32 hex digits\n");
        hasKey_ = false;
        return false;
    }
    SetKey(key);
    return true;
}

void NetworkUnit::SetKey(const AesKey& key) {
    key_ = key;
    hasKey_ = true;
}

void NetworkUnit::SetHttpAddress(std::string address) {
    if (!address.empty()) httpAddress_ = std::move(address);
}

void NetworkUnit::SetHttpsAddress(std::string address) {
    if (!address.empty()) httpsAddress_ = std::move(address);
}

int NetworkUnit::QueuePacket(int32_t messageId, std::string_view category, std::string_view action,
                             std::string_view body, uint8_t flags) {
    return QueuePacket({messageId, std::string(category), std::string(action), std::string(body), flags});
}

int NetworkUnit::QueuePacket(QueuedPacket packet) {
    const int32_t messageId = packet.messageId;
    queue_.push_back(std::move(packet));
    // The time of day it was queued (UTC, to the millisecond), so that a log tells the packets apart.
    const int64_t nowMs = GetTimeMs();
    // The second modulo keeps a negative clock in range: -1 gives 86399999, logged as
    // 23:59:59.999.
    const int64_t dayMs = ((nowMs % kMsPerDay) + kMsPerDay) % kMsPerDay;
    LogPrintf("===>packet queued = %d : %02d:%02d:%02d.%03d\n", messageId, static_cast<int>(dayMs / 3600000),
              static_cast<int>(dayMs / 60000 % 60), static_cast<int>(dayMs / 1000 % 60),
              static_cast<int>(dayMs % 1000));
    return 1;
}

int NetworkUnit::ProcessPacketQueue() {
    if (queue_.empty() || !pending_.empty()) return 0;
    const QueuedPacket front = queue_.front();
    SendPacket(front);
    // Popped only after the send has filed it as pending, so IsUnanswered finds the request in one
    // container or the other throughout.
    queue_.pop_front();
    return 0;
}

void NetworkUnit::ResetNetwork() {
    nextPacketId_ = 0;
    loginKey_.clear();
}

void NetworkUnit::LoadLiveConfig() {
    if (!liveConfig_.IsEmpty()) return;
    liveConfig_.LoadFile("config_live.json");
}

// Empty parts keep their separators: uid 0, no login key, auth, login, body {} and t 0 give
// "0||auth|login|{}|0|" followed by the salt. The body goes in as it is, before the URL escaping
// of the query.
std::string NetworkUnit::Sign(int32_t uid, std::string_view loginKey, std::string_view category,
                              std::string_view action, std::string_view body, int64_t t,
                              std::string_view salt) {
    std::string input = std::to_string(uid);
    for (std::string_view part : {loginKey, category, action, body}) {
        input += '|';
        input += part;
    }
    input += '|';
    input += std::to_string(t);
    input += '|';
    input += salt;
    return Md5Hex(input);
}

namespace {
std::function<NetworkUnit::Signer()>& SignerSource() {
    static std::function<NetworkUnit::Signer()> source;
    return source;
}
}  // namespace

void NetworkUnit::SetSignerSource(std::function<Signer()> source) { SignerSource() = std::move(source); }

std::string NetworkUnit::BuildRequestQuery(const QueuedPacket& packet, int64_t nowMs) const {
    // Asked at send time, so a request queued before an account change is signed for the account
    // current when it leaves.
    const Signer signer = SignerSource() ? SignerSource()() : Signer{};
    const int32_t account = signer.accountNo;
    // A login without a session is signed as nobody, as the first one is: the own account number
    // outlives a logout and must not sign the login of the account switched to, which the server
    // would refuse.
    const bool signedAsNobody = loginKey_.empty() && packet.category == "auth" && packet.action == "login";
    const int32_t uid = !signedAsNobody && account > 0 ? account : 0;
    const int64_t signedAt = packet.signedAt >= 0 ? packet.signedAt : nowMs / 1000;
    // Zero goes with uid 0: account 42 with a session signs as 42 with the real time, while
    // account -1, or a login without a session, signs with 0 for both.
    const int64_t t = !signedAsNobody && account >= 1 ? signedAt : 0;
    std::string query = "m=" + packet.category + "&f=" + packet.action;
    // The query writes t as a 32-bit decimal; the signature as 64-bit (equal for any current date).
    query += "&t=" + std::to_string(static_cast<int32_t>(t));
    query += "&k=" + loginKey_;
    query += "&e=" + Sign(uid, loginKey_, packet.category, packet.action, packet.body, t, salt_);
    if (signer.townLoaded) query += "&a=" + std::to_string(account);
    if (!packet.body.empty()) query += "&j=" + UrlEscape(packet.body);
    return query;
}

// Three equal requests at second 100 get 100, 101 and 102. At second 101 the entry 102 is still
// kept, so a fourth gets 103; from 103 on, without that fourth, the entry would be erased and the
// clock used again.
int64_t NetworkUnit::NewSignedTime(const QueuedPacket& packet, int64_t nowSeconds) {
    // A time already past can no longer meet a new request's.
    std::erase_if(lastSignedAt_, [nowSeconds](const auto& entry) { return entry.second < nowSeconds; });
    const auto [entry, fresh] =
        lastSignedAt_.try_emplace(packet.category + '\n' + packet.action + '\n' + packet.body, nowSeconds);
    if (!fresh) ++entry->second;
    return entry->second;
}

int NetworkUnit::SendPacket(const QueuedPacket& packet) {
    QueuedPacket sent = packet;
    const int64_t nowMs = GetServerTimeMs();
    // The body must be final before the next step, because NewSignedTime uses it as part of its
    // key and the signature covers it. A packet that already has a time skips both steps and
    // repeats its earlier body and time.
    if (sent.signedAt < 0 && sent.bodyAtLeave) sent.body = sent.bodyAtLeave(sent.body);
    if (sent.signedAt < 0) sent.signedAt = NewSignedTime(sent, nowMs / 1000);
    const std::string query = BuildRequestQuery(sent, nowMs);
    const uint64_t packetId = nextPacketId_++;
    // Stored with the final body and time, and before the transport starts, so the entry exists
    // when a result for this id comes in.
    pending_[packetId] = sent;
    auto transport = std::make_shared<SocialNetworkDelegate>();
    transport->setNProto(packet.messageId);
    transport->setQwPacketId(static_cast<int64_t>(packetId));
    const std::string& address = packet.messageId == ProtocolId::AuthLogin ? httpsAddress_ : httpAddress_;
    transport->ConnectWeb(transport, address, query, timeoutSeconds_);
    return 1;
}

template <class Match>
bool NetworkUnit::AnyUnanswered(const Match& match) const {
    if (std::any_of(queue_.begin(), queue_.end(), match)) return true;
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const auto& entry) { return match(entry.second); });
}

bool NetworkUnit::HasPending() const { return !pending_.empty(); }

// Call only while HasPending is true; an empty map has no first entry to read. The same holds for
// HighestPendingId.
uint64_t NetworkUnit::LowestPendingId() const { return pending_.begin()->first; }

uint64_t NetworkUnit::HighestPendingId() const { return pending_.rbegin()->first; }

bool NetworkUnit::RemovePending(uint64_t packetId) { return pending_.erase(packetId) > 0; }

// The pointer lasts until this entry is erased, so copy what is needed before RemovePending.
const QueuedPacket* NetworkUnit::FindPending(uint64_t packetId) const {
    const auto found = pending_.find(packetId);
    return found == pending_.end() ? nullptr : &found->second;
}

// After a drop with next id 5, id 3 is dropped and id 5 is not. An id answered before the drop
// also yields true. The pending check covers ids that ResetNetwork has restarted below the mark.
bool NetworkUnit::WasDropped(uint64_t packetId) const {
    return packetId < droppedBelow_ && !pending_.contains(packetId);
}

bool NetworkUnit::IsUnanswered(int32_t messageId) const {
    return AnyUnanswered([messageId](const QueuedPacket& packet) { return packet.messageId == messageId; });
}

namespace {
// The member's compact JSON text, or "" when the body has none (or is no object).
std::string MemberText(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (item == nullptr) return {};
    // Printing both sides compactly makes spacing irrelevant, but types still count: the number 5
    // and the string "5" differ, since the string keeps its quotes.
    char* printed = cJSON_PrintUnformatted(item);
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    return text;
}

using JsonPointer = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;
JsonPointer ParseJson(std::string_view text) {
    return JsonPointer(cJSON_ParseWithLength(text.data(), text.size()), &cJSON_Delete);
}
}  // namespace

// With key "id", {"id":5,"n":1} matches a waiting {"id":5,"n":2} but not {"id":6,"n":1}. A body
// that is no object, or lacks one of the keys, yields false.
bool NetworkUnit::IsUnansweredLike(int32_t messageId, std::string_view body,
                                   std::initializer_list<const char*> keys) const {
    std::vector<std::string> wanted;
    if (keys.size() > 0) {
        const JsonPointer asked = ParseJson(body);
        if (!cJSON_IsObject(asked.get())) return false;
        for (const char* key : keys) {
            wanted.push_back(MemberText(asked.get(), key));
            if (wanted.back().empty()) return false;
        }
    }
    return AnyUnanswered([&](const QueuedPacket& packet) {
        if (packet.messageId != messageId) return false;
        // Empty only when no keys were given, as a missing member has already returned above.
        if (wanted.empty()) return true;
        const JsonPointer other = ParseJson(packet.body);
        if (!cJSON_IsObject(other.get())) return false;
        size_t i = 0;
        for (const char* key : keys) {
            if (MemberText(other.get(), key) != wanted[i++]) return false;
        }
        return true;
    });
}

void NetworkUnit::DropAccountRequests() {
    if (!queue_.empty() || !pending_.empty())
        LogPrintf("%zu queued and %zu unanswered requests of the account left are dropped\n", queue_.size(),
                  pending_.size());
    queue_.clear();
    pending_.clear();
    // Ids keep counting instead of restarting, so a late reply to a dropped request cannot be
    // taken for the answer to a new one.
    droppedBelow_ = nextPacketId_;
}

// The salt, the signer source and the live configuration also survive. The drop mark is zeroed
// together with the ids; otherwise new ids below the old mark would count as dropped once
// answered.
void NetworkUnit::Clear() {
    queue_.clear();
    pending_.clear();
    nextPacketId_ = 0;
    droppedBelow_ = 0;
    loginKey_.clear();
    httpAddress_.clear();
    httpsAddress_.clear();
    timeoutSeconds_ = kTimeoutSeconds;
    lastSignedAt_.clear();
}

int QueuePacket(int32_t messageId, std::string_view category, std::string_view action, std::string_view body,
                uint8_t flags) {
    return NetworkUnit::Get().QueuePacket(messageId, category, action, body, flags);
}

int ProcessPacketQueue() { return NetworkUnit::Get().ProcessPacketQueue(); }

void ResetNetwork() { NetworkUnit::Get().ResetNetwork(); }
