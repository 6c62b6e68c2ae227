#include "AccountServer.h"

#include <chrono>
#include <thread>

#include "ServerJson.h"
#include "StoreTransaction.h"

namespace server {
namespace {
constexpr int kOk = 0;
constexpr int kNoAccount = -100;
constexpr int kIllegalNickname = -101;
constexpr int kControlInNickname = -102;
constexpr int kNicknameTaken = -103;
constexpr int kFailed = -1;

// Nicknames of 2..24 bytes without blanks or quotes (-101) and without control characters (-102).
int NicknameStatus(const std::string& name) {
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return kControlInNickname;
    }
    if (name.size() < 2 || name.size() > 24) return kIllegalNickname;
    for (unsigned char c : name) {
        if (c == ' ' || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>') return kIllegalNickname;
    }
    return kOk;
}

// A login id as the client makes one: a UUID text (36 characters) or a game-service player id, 1
// to 64 letters, digits and ".:_-". Anything else is never filed.
bool IsLoginId(const std::string& id) {
    constexpr size_t kLongestId = 64;
    if (id.empty() || id.size() > kLongestId) return false;
    for (const char c : id) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!plain && c != '.' && c != ':' && c != '_' && c != '-') return false;
    }
    return true;
}
}  // namespace

AccountServer::AccountServer(const std::string& key, const std::string& accountsFile, RequestLog& log,
                             FaultPlan& faults, GameStore& store)
    : codec_(key), store_(store), log_(log), faults_(faults) {
    StoreTransaction transaction(store_, "account/seed");
    Json list = ParseJson(ReadFile(accountsFile));
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list.get()) {
        const cJSON* number = cJSON_GetObjectItemCaseSensitive(item, "oid");
        if (!cJSON_IsNumber(number)) continue;
        store_.Query("INSERT OR IGNORE INTO member (member_no, nickname) VALUES (?1, ?2)")
            .Bind(1, number->valueint)
            .Bind(2, JsonText(item, "n"))
            .Run();
        store_.Query("INSERT OR IGNORE INTO identity (login_id, member_no) VALUES (?1, ?2)")
            .Bind(1, JsonText(item, "u"))
            .Bind(2, number->valueint)
            .Run();
    }
    transaction.Commit();
}

std::optional<AccountServer::Account> AccountServer::Find(const std::string& id) {
    StoreStatement read = store_.Query(
        "SELECT m.member_no, m.nickname FROM identity i JOIN member m ON m.member_no = i.member_no "
        "WHERE i.login_id = ?1");
    if (!read.Bind(1, id).Step()) return std::nullopt;
    return Account{static_cast<int>(read.Int(0)), read.Text(1)};
}

void AccountServer::Remember(const std::string& id, int memberNo) {
    store_.Query("INSERT INTO identity (login_id, member_no) VALUES (?1, ?2)")
        .Bind(1, id)
        .Bind(2, memberNo)
        .Run();
}

int64_t AccountServer::NextMemberNo() {
    // A game account may play a member number the account server never filed (a login names it):
    // such a number is taken too, so a new player never lands in another player's town.
    StoreStatement read = store_.Query(
        "SELECT max(20001, coalesce((SELECT max(member_no) FROM member), 0) + 1, "
        "coalesce((SELECT max(member_no) FROM account), 0) + 1)");
    return read.Step() ? read.Int(0) : 0;
}

std::string AccountServer::AccountReply(int status, const Account* account) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "s", status);
    if (account) {
        cJSON* content = cJSON_AddObjectToObject(reply.get(), "c");
        cJSON_AddNumberToObject(content, "oid", account->memberNo);
        cJSON_AddStringToObject(content, "n", account->nickname.c_str());
    }
    return PrintJson(reply.get());
}

std::string AccountServer::Exist(const cJSON* body) {
    const std::optional<Account> account = Find(JsonText(body, "u"));
    return account ? AccountReply(kOk, &*account) : AccountReply(kFailed, nullptr);
}

std::string AccountServer::Login(const cJSON* body) {
    const std::optional<Account> account = Find(JsonText(body, "u"));
    return account ? AccountReply(kOk, &*account) : AccountReply(kNoAccount, nullptr);
}

std::string AccountServer::Create(const cJSON* body) {
    const std::string id = JsonText(body, "u"), nickname = JsonText(body, "n");
    if (!IsLoginId(id)) return AccountReply(kFailed, nullptr);
    // A create for a login id that already plays a member (a retry after a lost reply, or a second
    // nickname) answers that member as it is: the id never moves away from its town.
    if (const std::optional<Account> known = Find(id)) return AccountReply(kOk, &*known);
    if (const int status = NicknameStatus(nickname); status != kOk) return AccountReply(status, nullptr);
    {
        StoreStatement taken = store_.Query("SELECT 1 FROM member WHERE nickname = ?1");
        if (taken.Bind(1, nickname).Step()) return AccountReply(kNicknameTaken, nullptr);
    }
    const Account account{static_cast<int>(NextMemberNo()), nickname};
    if (account.memberNo <= 0) return AccountReply(kFailed, nullptr);
    store_.Query("INSERT INTO member (member_no, nickname) VALUES (?1, ?2)")
        .Bind(1, account.memberNo)
        .Bind(2, nickname)
        .Run();
    Remember(id, account.memberNo);
    return AccountReply(kOk, &account);
}

std::string AccountServer::Bind(const cJSON* body) {
    const std::optional<int64_t> memberNo = WholeNumber(JsonText(body, "oid"));
    const std::string id = JsonText(body, "u");
    StoreStatement known = store_.Query("SELECT 1 FROM member WHERE member_no = ?1");
    if (!memberNo || *memberNo <= 0 || !IsLoginId(id) || !known.Bind(1, *memberNo).Step())
        return AccountReply(kFailed, nullptr);
    // The binding comes from the player of the member: the previous login id plays it.
    const std::optional<Account> previous = Find(JsonText(body, "r"));
    if (!previous || previous->memberNo != *memberNo) return AccountReply(kFailed, nullptr);
    // An id never moves away from the member it plays: bound to this one already it is answered as
    // bound, bound to another it is refused.
    if (const std::optional<Account> holder = Find(id))
        return AccountReply(holder->memberNo == *memberNo ? kOk : kFailed, nullptr);
    Remember(id, static_cast<int>(*memberNo));
    return AccountReply(kOk, nullptr);
}

std::string AccountServer::FindUsers(const cJSON* body) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "s", kOk);
    cJSON* found = cJSON_AddArrayToObject(cJSON_AddObjectToObject(reply.get(), "c"), "uids");
    const cJSON* uid = nullptr;
    cJSON_ArrayForEach(uid, cJSON_GetObjectItemCaseSensitive(body, "uids")) {
        if (!cJSON_IsString(uid)) continue;
        const std::optional<Account> account = Find(uid->valuestring);
        if (!account) continue;
        cJSON* row = cJSON_CreateObject();
        cJSON_AddNumberToObject(row, "MemberNo", account->memberNo);
        cJSON_AddStringToObject(row, "UID", uid->valuestring);
        cJSON_AddItemToArray(found, row);
    }
    return PrintJson(reply.get());
}

void AccountServer::Handle(const HttpRequest& request, HttpResponse& response) {
    const size_t marker = request.target.find("&c=");
    const std::string payload =
        marker == std::string::npos ? "" : PercentDecode(request.target.substr(marker + 3));
    const std::optional<std::string> text = codec_.DecodeRequest(payload);
    Json body = text ? ParseJson(*text) : nullptr;
    // The listener routes only the account server's own endpoints here.
    LoggedRequest entry{"account", request.path, {}, body != nullptr, body != nullptr, true};
    if (text) entry.fields["body"] = *text;
    log_.Add(std::move(entry));
    if (!body) {
        response.status = 400;
        return;
    }
    std::string reply;
    {
        // One transaction per request: what it answers is stored before the reply leaves, and a
        // request the store fails (a full disk, a lock held elsewhere) is answered as failed.
        const std::string& path = request.path;
        StoreTransaction transaction(store_, "account" + path);
        if (path == "/auth/exist")
            reply = Exist(body.get());
        else if (path == "/auth/login")
            reply = Login(body.get());
        else if (path == "/auth/create")
            reply = Create(body.get());
        else if (path == "/auth/bind")
            reply = Bind(body.get());
        else
            reply = FindUsers(body.get());
        if (!transaction.Commit()) reply = AccountReply(kFailed, nullptr);
    }
    Send(request.path, reply, response);
}

void AccountServer::Send(const std::string& path, const std::string& reply, HttpResponse& response) {
    // A fault planned for one endpoint waits for it: an earlier request to another passes untouched.
    const std::optional<Fault> fault = faults_.TakeFor(path);
    if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    const std::string mode = fault ? fault->mode : "";
    if (mode == "close") {
        response.contentType = "application/octet-stream";
        response.promisedButNotSent = 1024;
        return;
    }
    const std::string text = mode == "status"  ? AccountReply(fault->status, nullptr)
                             : mode == "reply" ? fault->message
                                               : reply;
    const Bytes encoded = codec_.EncodeReply(text, mode == "padpast" ? 0xFF : -1, mode == "truncated");
    response.SetContent(std::string(encoded.begin(), encoded.end()), "application/octet-stream");
}
}  // namespace server
