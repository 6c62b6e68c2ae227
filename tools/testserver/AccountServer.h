#pragma once
// The publisher's account server stand-in: existence check, login, creation with a nickname,
// binding of a game-service player and friend resolution. Requests carry one encrypted payload
// ("&c=" Base64 of gzip + AES-128-ECB JSON); replies use the game server's reply encoding.
#include <map>
#include <mutex>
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
    // The accounts of the file seed the store's identities; those the store holds (made or bound
    // in earlier runs) are known too, and what is made or bound here is stored at once.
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
    // Files the login id of the account in the store and in memory.
    void Remember(const std::string& id, const Account& account);
    void Send(const std::string& reply, HttpResponse& response);

    ServerCodec codec_;
    GameStore& store_;
    RequestLog& log_;
    FaultPlan& faults_;
    std::mutex mutex_;
    std::map<std::string, Account> accounts_;  // login id or game-service id -> account
    int nextMemberNo_ = 20001;
};
}  // namespace server
