#include "Network/ServerMessageHandler.h"

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ScreenRoles.h"
#include "Network/ServerStatus.h"

namespace {
const std::string kLoading = "Loading";

bool IsLogin(int32_t messageId) {
    return messageId == ProtocolId::AuthLoginAccount || messageId == ProtocolId::AuthLogin ||
           messageId == ProtocolId::AuthRelogin;
}
}  // namespace

Bytes DecodeResponse(const uint8_t* body, size_t length, const AesKey& key, size_t maxOutput,
                     bool* tooLarge) {
    if (!body || length == 0 || length > static_cast<size_t>(INT32_MAX - 16)) return {};
    const Bytes plain = AesEcb(key.data(), body, length, false);
    const auto pad = static_cast<int8_t>(plain[length - 1]);
    // The pad count must lie in 1..16 and leave the body's bytes: anything else is not our format.
    if (pad < 1 || pad > 16 || static_cast<size_t>(pad) >= length) return {};
    InflateResult inflated =
        InflateWithinLimit(plain.data(), length - static_cast<size_t>(pad), kZlibWindowBits, maxOutput);
    if (tooLarge != nullptr) *tooLarge = inflated.end == InflateEnd::TooLarge;
    return std::move(inflated.bytes);
}

ServerMessageHandler& ServerMessageHandler::Get() {
    static ServerMessageHandler handler;
    return handler;
}

void ServerMessageHandler::StoreResponse(uint64_t packetId, int32_t messageId, const uint8_t* body,
                                         size_t length) {
    const NetworkUnit& unit = NetworkUnit::Get();
    ReceivedResponse record{packetId, messageId, std::string(), length > kMaxReplyBytes};
    const Bytes decoded = unit.HasKey() && !record.tooLarge
                              ? DecodeResponse(body, length, unit.Key(), kMaxReplyBytes, &record.tooLarge)
                              : Bytes{};
    const char* start =
        decoded.empty() ? reinterpret_cast<const char*>(body) : reinterpret_cast<const char*>(decoded.data());
    const size_t size = decoded.empty() ? length : decoded.size();
    // The text ends at its first zero byte, as a C text would.
    if (start && !record.tooLarge) record.text.assign(start, std::find(start, start + size, '\0'));
    beingWritten_ = true;
    received_[packetId] = std::move(record);
    beingWritten_ = false;
}

int ServerMessageHandler::ProcessResponses() {
    if (beingWritten_ || received_.empty()) return 0;
    NetworkUnit& unit = NetworkUnit::Get();
    if (!unit.HasPending()) {
        received_.clear();
        return 0;
    }
    auto first = received_.begin();
    if (first->first == unit.LowestPendingId()) {
        const ReceivedResponse reply = std::move(first->second);
        const QueuedPacket* request = unit.FindPending(reply.packetId);
        std::string requestBody = request != nullptr ? request->body : std::string();
        unit.RemovePending(reply.packetId);
        received_.erase(first);
        PropertyTree tree;
        if (reply.tooLarge || !tree.Parse(reply.text)) {
            HandleUnreadableReply(reply);
            return 0;
        }
        answeredBody_ = std::move(requestBody);
        DispatchResponse(reply.messageId, tree, reply.text);
        answeredBody_.clear();
        return 1;
    }
    // A reply to nothing pending (a request given up with its account, or one answered already)
    // would otherwise hold back the replies behind it.
    if (first->first > unit.HighestPendingId() || first->first < unit.LowestPendingId())
        received_.erase(first);
    return 0;
}

void ServerMessageHandler::HandleUnreadableReply(const ReceivedResponse& reply) {
    // The reply text may hold anything the server sent (login keys included): report its size only.
    const std::string info = reply.tooLarge
                                 ? "reply past " + std::to_string(kMaxReplyBytes) + " bytes"
                                 : "unreadable reply of " + std::to_string(reply.text.size()) + " bytes";
    Net::ReportAnalytics("访问服务端失败",
                         {{"ErrorInfo", info}, {"MessageId", std::to_string(reply.messageId)}});
    LogPrintf("Error -> unreadable reply : %d\n", reply.messageId);
    // Whatever the sender opened would wait forever: give the player the same way out as a
    // transport failure.
    HandleRequestFailure(-1, reply.packetId, reply.messageId);
}

void ServerMessageHandler::HandleRequestFailure(int64_t errorCode, uint64_t packetId, int32_t messageId) {
    // A request given up with the account it belonged to has nobody left to tell.
    if (NetworkUnit::Get().WasDropped(packetId)) return;
    Net::CloseScene(kLoading);
    // The store may have made it before the reply was lost: the player state keeps what the request
    // could change, so that the Retry's login can show what the store gave. It is never sent again.
    if (const QueuedPacket* lost = NetworkUnit::Get().FindPending(packetId))
        Net::RequestLost(messageId, lost->body);
    NetworkUnit::Get().RemovePending(packetId);
    OfferRetry(errorCode, messageId);
}

void ServerMessageHandler::OfferRetry(int64_t errorCode, int32_t messageId) {
    const std::string message = FormatTextLimited(127, GetText(TextKey("ServerMessageHandler", 0)),
                                                  static_cast<long long>(errorCode));
    Net::ShowBox({.message = message,
                  .buttons = {{.text = GetText(TextKey("ServerMessageHandler", 1)),
                               .target = ScreenOf(ScreenRole::Title),
                               .command = "NetworkRetry;" + std::to_string(messageId)}}});
}

int64_t ServerMessageHandler::AnsweredRequestNumber(std::string_view key) const {
    PropertyTree body;
    if (answeredBody_.empty() || !body.Parse(answeredBody_) || !body.HasKey(key)) return -1;
    return body.GetInt64(key);
}

int ServerMessageHandler::RunHandler(int32_t messageId, PropertyTree& tree) {
    const ReplyHandler* handler = ReplyDispatchTable::Get().Find(messageId);
    if (handler != nullptr && *handler) return (*handler)(*this, tree);
    // No feature has registered this id (or an empty handler): the reply's own status decides.
    return tree.HasKey("S") ? tree.GetInt("S") : -1;
}

void ServerMessageHandler::DispatchResponse(int32_t messageId, PropertyTree& tree,
                                            const std::string& /*text*/) {
    if (!ReplyDispatchTable::IsKnownId(messageId)) return;
    struct InHand {
        uint64_t& number;
        const uint64_t kept;
        ~InHand() { number = kept; }
    } inHand{replyInHand_, replyInHand_};
    replyInHand_ = ++repliesDispatched_;
    if (messageId == ProtocolId::Batch) {
        DispatchBatchReply(tree);
    } else {
        const int status = RunHandler(messageId, tree);
        if (status != 0) {
            // The reply text is not reported: it can carry login keys and personal data.
            Net::ReportAnalytics("数据请求失败", {{"ErrorNo", std::to_string(status)},
                                                  {"MessageId", std::to_string(messageId)}});
            Net::CloseScene(kLoading);
            // A login the server answered but the game cannot read leaves the player without a
            // town: the way on is to ask again, as after an unreadable reply.
            if (RefusedWhole(status, tree) && IsLogin(messageId)) {
                OfferRetry(status, messageId);
            } else {
                ReactToServerStatus(status, tree);
            }
        }
        if (RefusedWhole(status, tree)) return;
    }
    ApplyNotifications(tree);
}

bool ServerMessageHandler::RefusedWhole(int status, const PropertyTree& tree) {
    // A status the server itself sent still comes with the player's notifications, whichever status
    // its handler answers with (the share's refusals all become one popup's). A reply the handler
    // turned down although the server answered it (damaged, or another account's) is not the
    // player's, and none of it may change the game.
    const bool serverRefused = tree.HasKey("S") && tree.GetInt("S") != 0;
    return status != 0 && !serverRefused;
}

void ServerMessageHandler::DispatchBatchReply(PropertyTree& tree) {
    if (PropertyTree* notify = tree.GetObject("notify")) ApplyNotifications(*notify);
}

void ServerMessageHandler::ApplyNotifications(PropertyTree& tree) {
    if (const ReplyHandler* notify = ReplyDispatchTable::Get().Find(ProtocolId::Auth1001))
        (*notify)(*this, tree);
}

void ServerMessageHandler::Clear() {
    received_.clear();
    beingWritten_ = false;
    loginCompleted = false;
}

int ProcessResponses() { return ServerMessageHandler::Get().ProcessResponses(); }
