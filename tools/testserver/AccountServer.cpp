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
}  // namespace

AccountServer::AccountServer(const std::string& key, const std::string& accountsFile, RequestLog& log,
                             FaultPlan& faults, GameStore& store)
    : codec_(key), store_(store), log_(log), faults_(faults) {
    StoreTransaction transaction(store_);
    Json list = ParseJson(ReadFile(accountsFile));
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list.get()) {
        const cJSON* number = cJSON_GetObjectItemCaseSensitive(item, "oid");
        if (!cJSON_IsNumber(number)) continue;
        store_.Query("INSERT OR IGNORE INTO identity (login_id, member_no, nickname) VALUES (?1, ?2, ?3)")
            .Bind(1, JsonText(item, "u"))
            .Bind(2, number->valueint)
            .Bind(3, JsonText(item, "n"))
            .Run();
    }
    StoreStatement read = store_.Query("SELECT login_id, member_no, nickname FROM identity");
    while (read.Step()) {
        const int memberNo = static_cast<int>(read.Int(1));
        accounts_[read.Text(0)] = {memberNo, read.Text(2)};
        nextMemberNo_ = std::max(nextMemberNo_, memberNo + 1);
    }
    transaction.Commit();
}

void AccountServer::Remember(const std::string& id, const Account& account) {
    StoreTransaction transaction(store_);
    store_.Query("INSERT INTO identity (login_id, member_no, nickname) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (login_id) DO UPDATE SET member_no = excluded.member_no, nickname = excluded.nickname")
        .Bind(1, id)
        .Bind(2, account.memberNo)
        .Bind(3, account.nickname)
        .Run();
    transaction.Commit();
    accounts_[id] = account;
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
    auto it = accounts_.find(JsonText(body, "u"));
    return it == accounts_.end() ? AccountReply(kFailed, nullptr) : AccountReply(kOk, &it->second);
}

std::string AccountServer::Login(const cJSON* body) {
    auto it = accounts_.find(JsonText(body, "u"));
    return it == accounts_.end() ? AccountReply(kNoAccount, nullptr) : AccountReply(kOk, &it->second);
}

std::string AccountServer::Create(const cJSON* body) {
    const std::string id = JsonText(body, "u"), nickname = JsonText(body, "n");
    if (id.empty()) return AccountReply(kFailed, nullptr);
    if (const int status = NicknameStatus(nickname); status != kOk) return AccountReply(status, nullptr);
    for (const auto& [known, account] : accounts_) {
        if (account.nickname == nickname) return AccountReply(kNicknameTaken, nullptr);
    }
    const Account account{nextMemberNo_++, nickname};
    Remember(id, account);
    return AccountReply(kOk, &account);
}

std::string AccountServer::Bind(const cJSON* body) {
    const std::string memberText = JsonText(body, "oid");
    for (const auto& [known, account] : accounts_) {
        if (std::to_string(account.memberNo) == memberText) {
            const Account copy = account;
            Remember(JsonText(body, "u"), copy);
            return AccountReply(kOk, nullptr);
        }
    }
    return AccountReply(kFailed, nullptr);
}

std::string AccountServer::FindUsers(const cJSON* body) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "s", kOk);
    cJSON* found = cJSON_AddArrayToObject(cJSON_AddObjectToObject(reply.get(), "c"), "uids");
    const cJSON* uid = nullptr;
    cJSON_ArrayForEach(uid, cJSON_GetObjectItemCaseSensitive(body, "uids")) {
        if (!cJSON_IsString(uid)) continue;
        auto it = accounts_.find(uid->valuestring);
        if (it == accounts_.end()) continue;
        cJSON* row = cJSON_CreateObject();
        cJSON_AddNumberToObject(row, "MemberNo", it->second.memberNo);
        cJSON_AddStringToObject(row, "UID", uid->valuestring);
        cJSON_AddItemToArray(found, row);
    }
    return PrintJson(reply.get());
}

void AccountServer::Handle(const HttpRequest& request, HttpResponse& response) {
    const size_t marker = request.target.find("&c=");
    const std::string payload = marker == std::string::npos ? "" : PercentDecode(request.target.substr(marker + 3));
    const std::optional<std::string> text = codec_.DecodeRequest(payload);
    Json body = text ? ParseJson(*text) : nullptr;
    LoggedRequest entry{"account", request.path, {}, body != nullptr, body != nullptr};
    if (text) entry.fields["body"] = *text;
    log_.Add(std::move(entry));
    if (!body) {
        response.status = 400;
        return;
    }
    std::string reply;
    {
        std::lock_guard lock(mutex_);
        const std::string& path = request.path;
        if (path == "/auth/exist") reply = Exist(body.get());
        else if (path == "/auth/login") reply = Login(body.get());
        else if (path == "/auth/create") reply = Create(body.get());
        else if (path == "/auth/bind") reply = Bind(body.get());
        else reply = FindUsers(body.get());
    }
    Send(reply, response);
}

void AccountServer::Send(const std::string& reply, HttpResponse& response) {
    const std::optional<Fault> fault = faults_.Take();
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
