#pragma once
// The reply store and dispatcher. Reply bodies are decoded on arrival and kept by packet id; each
// engine step matches at most one stored reply with the pending request, parses it and hands it to
// the handler registered for its message id, then reacts to a non-zero status and applies the
// reply's notification block, unless the handler refused the reply whole. A transport failure ends the
// request with the retry popup.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"

class PropertyTree;

// Largest reply text the client parses, decoded or raw. The sample login is 8 KB; at the sample's
// row sizes a login with every list at the bound the client accepts (1,000 lairs and their field
// objects, 2,000 dragons, 1,000 inventory rows, friends and visitors) comes to about 0.8 MB, so the
// bound leaves five times that. A larger reply is refused as damaged before any of it is inflated
// past the bound or parsed: parsing 16 MB held the frame for 1.7 s.
inline constexpr size_t kMaxReplyBytes = 4u * 1024u * 1024u;

struct ReceivedResponse {
    uint64_t packetId = 0;
    int32_t messageId = 0;
    std::string text;       // the decoded reply, or the raw body when decoding produced nothing
    bool tooLarge = false;  // past kMaxReplyBytes: no text kept, refused as damaged
};

// Undoes the reply encoding: AES-128-ECB, then a zlib stream over the first length - p bytes,
// where p (1..16) is the last decrypted byte. Inflates in kInflateRound rounds while a round fills
// up; a failing round keeps what earlier rounds produced. Empty when nothing could be decoded: a pad
// byte out of range, a damaged stream, or output past maxOutput (then `tooLarge`, when given, is
// set). Memory stays within maxOutput plus one round beside the decrypted body, whatever the stream
// claims.
Bytes DecodeResponse(const uint8_t* body, size_t length, const AesKey& key,
                     size_t maxOutput = kMaxInflatedSize, bool* tooLarge = nullptr);

class ServerMessageHandler {
public:
    static ServerMessageHandler& Get();

    // Transport success: decodes the body and stores it under its packet id. A body or a decoded
    // text past kMaxReplyBytes is stored as too large, without its text.
    void StoreResponse(uint64_t packetId, int32_t messageId, const uint8_t* body, size_t length);
    // Once per engine step, before ProcessPacketQueue. 1 when a reply was dispatched.
    int ProcessResponses();
    // Transport failure: gives the request up and offers the retry through the title screen.
    void HandleRequestFailure(int64_t errorCode, uint64_t packetId, int32_t messageId);
    // Calls the reply's handler, reacts to its status, applies the notification block (not that of
    // a reply the handler refused while the server answered it with success).
    void DispatchResponse(int32_t messageId, PropertyTree& tree, const std::string& text);
    void DispatchBatchReply(PropertyTree& tree);

    // While a reply's handler runs: the number under the key in the body of the request it
    // answers, so a handler acts on what was asked rather than on what the screen shows by then.
    // -1 when the reply answers no known request or the body has no such number.
    int64_t AnsweredRequestNumber(std::string_view key) const;
    // While a reply is dispatched: its number in this run (1, 2, ...); 0 between replies. A reward a
    // reply announces is judged against the purse as that reply found it (see TownObject).
    uint64_t ReplyInHand() const { return replyInHand_; }
    // How many replies were dispatched in this run.
    uint64_t RepliesDispatched() const { return repliesDispatched_; }

    bool loginCompleted = false;
    size_t StoredCount() const { return received_.size(); }
    void Clear();

private:
    int RunHandler(int32_t messageId, PropertyTree& tree);
    // True when the handler refused a reply the server answered with success (or with no status):
    // its notification block is then left unread with the rest of it.
    static bool RefusedWhole(int status, const PropertyTree& tree);
    void ApplyNotifications(PropertyTree& tree);
    void HandleUnreadableReply(const ReceivedResponse& reply);
    // The popup that asks the request again through the title screen.
    void OfferRetry(int64_t errorCode, int32_t messageId);

    bool beingWritten_ = false;
    std::string answeredBody_;
    uint64_t replyInHand_ = 0;
    uint64_t repliesDispatched_ = 0;
    std::map<uint64_t, ReceivedResponse> received_;
};

int ProcessResponses();
