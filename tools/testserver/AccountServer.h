#pragma once
// The publisher's account server stand-in: existence check, login, creation with a nickname,
// binding of a game-service player and friend resolution. A login id is filed only as a real one
// reads (a UUID text or a game-service id); a bind files a new id for the member its previous
// login id plays, and never moves an id that plays a member. Requests carry one encrypted payload
// ("&c=" Base64 of gzip + AES-128-ECB JSON); replies use the game server's reply encoding.
#include <cstdint>
#include <optional>
#include <string>

#include "FaultPlan.h"
#include "GameStore.h"
#include "HttpListener.h"
#include "RequestLog.h"
#include "ServerCodec.h"

struct cJSON;

namespace server {
class AccountServer {
public:
    // The accounts of the file seed the store's members; every request reads and writes the
    // members and their login ids in the store, inside one transaction, so a member number is
    // given once whatever else uses the store, and an account is answered only once stored.
    AccountServer(const std::string& key, const std::string& accountsFile, RequestLog& log, FaultPlan& faults,
                  GameStore& store);

    // GET "/<endpoint>?p=1&g=1&c=<Base64>". A planned fault changes the reply: "delay" (delay_ms,
    // then the reply), "close" (the connection ends mid-reply), "padpast" (a pad count past the
    // body's length), "truncated" (a stream that does not inflate), "status" (the chosen "s"),
    // "reply" (msg as the whole reply, for replies no account could give).
    void Handle(const HttpRequest& request, HttpResponse& response);

private:
    struct Account {
        int memberNo = 0;
        std::string nickname;
    };

    std::string Exist(const cJSON* body);
    std::string Login(const cJSON* body);
    std::string Create(const cJSON* body);
    std::string Bind(const cJSON* body);
    std::string FindUsers(const cJSON* body);
    static std::string AccountReply(int status, const Account* account);
    // The member a login id (or game-service id) plays, from the store.
    std::optional<Account> Find(const std::string& id);
    // Files a new login id as one of the member's; an id filed already is never moved by it.
    void Remember(const std::string& id, int memberNo);
    // The next member number: past every one the members and the game's accounts use.
    int64_t NextMemberNo();
    // The reply to a request for the endpoint path ("/auth/login"), with the fault planned for it.
    void Send(const std::string& path, const std::string& reply, HttpResponse& response);

    ServerCodec codec_;
    GameStore& store_;
    RequestLog& log_;
    FaultPlan& faults_;
};
}  // namespace server
