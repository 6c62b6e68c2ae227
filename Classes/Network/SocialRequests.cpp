// Friend, visit, invitation, message-wall and money-tree requests.
#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "Network/RequestBuilders.h"

// Page requests here use the plain queue, so asking for the same page again, as on a refresh, is
// not held back as a repeat.
int RequestFriendList(int32_t page) {
    return QueueOneNumber(ProtocolId::FriendList, "friend", "list", "p", page);
}

// The account number is the key: adds for two different players can be pending together, a second
// add for the same one counts as a repeat.
int RequestFriendAdd(int32_t accountNo) {
    return QueueOneNumberOnce(ProtocolId::FriendAdd, "friend", "add", "a", accountNo);
}

int RequestFriendRecommend() { return QueueWithoutBody(ProtocolId::FriendRecommend, "friend", "recommend"); }

int RequestFriendFind(const std::string& searchText, int32_t page) {
    RequestBody body;
    // The search text goes under n, a key that holds a message number in RequestMsgWallDelete;
    // keys have a meaning per request, not across them.
    body.Text("n", searchText).Number("p", page);
    return body.Queue(ProtocolId::FriendFind, "friend", "find");
}

int RequestFriendVisit(int32_t accountNo) {
    return QueueOneNumber(ProtocolId::FriendVisit, "friend", "visit", "a", accountNo);
}

int RequestFriendRemove(int32_t accountNo) {
    return QueueOneNumberOnce(ProtocolId::FriendRemove, "friend", "remove", "a", accountNo);
}

int RequestFriendKakaoFriendList(const std::vector<int64_t>& platformIds) {
    RequestBody body;
    // The whole id list travels as one joined text in a single request, rather than one request
    // per id.
    body.Text("m", JoinNumbers(platformIds));
    return body.Queue(ProtocolId::FriendKakaoFriendList, "friend", "kakao_friend_list");
}

int RequestFriendKakaoInviteList() {
    return QueueWithoutBody(ProtocolId::FriendKakaoInviteList, "friend", "kakao_invite_list");
}

int RequestFriendKakaoInvite(const std::string& friendId) {
    RequestBody body;
    body.Text("k", friendId);
    return body.QueueOnce(ProtocolId::FriendKakaoInvite, "friend", "kakao_invite", {"k"});
}

int RequestFriendArbeitBatch(int32_t accountNo, const std::string& helpList, int32_t seconds) {
    RequestBody body;
    // The help list is sent as the caller built it; nothing here checks or splits it.
    body.Number("a", accountNo).Text("n", helpList).Number("t", seconds);
    return body.Queue(ProtocolId::FriendArbeitBatch, "friend", "arbeit_batch");
}

int RequestFriendVisitList() { return QueueWithoutBody(ProtocolId::FriendVisitList, "friend", "visitlist"); }

int RequestMsgWallSendMsg(int32_t accountNo, const std::string& message, int32_t secret) {
    RequestBody body;
    body.Number("a", accountNo).Text("m", message).Number("s", secret);
    // The secret flag is not part of the key, so the same text to the same player counts as a
    // repeat even if only that flag changed. A different text is a new request.
    return body.QueueOnce(ProtocolId::MsgWallSendMsg, "msgwall", "send_msg", {"a", "m"});
}

int RequestMsgWallList(int32_t accountNo, int32_t page) {
    RequestBody body;
    body.Number("a", accountNo).Number("p", page);
    return body.Queue(ProtocolId::MsgWallList, "msgwall", "list");
}

int RequestMsgWallDelete(int32_t accountNo, int32_t messageNo) {
    RequestBody body;
    body.Number("a", accountNo).Number("n", messageNo);
    // Wall owner and message number are both needed as the key, so several messages of one wall
    // can be deleted in quick succession.
    return body.QueueOnce(ProtocolId::MsgWallDelete, "msgwall", "delete", {"a", "n"});
}

int RequestMsgWallTodayMsg(const std::string& greeting) {
    RequestBody body;
    body.Text("m", greeting);
    // The greeting itself is the key: changing it to another text goes through while the first is
    // pending.
    return body.QueueOnce(ProtocolId::MsgWallTodayMsg, "msgwall", "today_msg", {"m"});
}

int RequestMoneyTreeHang(int32_t accountNo, int32_t treeObjectNo, int32_t kind, int32_t amount,
                         const std::string& message) {
    RequestBody body;
    // Here m is the amount and s the message, while RequestMsgWallSendMsg uses m for the message
    // and s for the secret flag. Kind, amount and message are outside the key list, so one tree of
    // one player takes one pending request at a time.
    body.Number("a", accountNo)
        .Number("n", treeObjectNo)
        .Number("t", kind)
        .Number("m", amount)
        .Text("s", message);
    return body.QueueOnce(ProtocolId::MoneyTreeHang, "moneytree", "hang", {"a", "n"});
}

int RequestMoneyTreeHistory(int32_t page) {
    return QueueOneNumber(ProtocolId::MoneyTreeHistory, "moneytree", "history", "p", page);
}
