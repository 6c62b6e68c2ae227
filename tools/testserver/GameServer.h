#pragma once
// The game server stand-in: decodes and verifies every request (encoding and signature), routes it
// on category and action, and runs each action in one transaction of the store, whose accounts'
// towns the login serves and the desks change. Tests steer it through the fault plan and the
// one-shot replies, and read what it received from the request log.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "AnsweredRequests.h"
#include "BillingDesk.h"
#include "BuffBook.h"
#include "DailyCounters.h"
#include "FaultPlan.h"
#include "GameDesk.h"
#include "HttpListener.h"
#include "QuestNews.h"
#include "ReplyQueue.h"
#include "RequestLog.h"
#include "ServerCodec.h"
#include "TownLevelBook.h"
#include "TownStore.h"

namespace server {
struct ServerSettings {
    std::string key;   // the 16-byte AES key shared with the client
    std::string salt;  // the signature salt shared with the client
    std::string root;  // the data folder: replies/, static/, accounts.json
    // How long a login key may go unused before it expires. The reply of a kept action answers an
    // exact replay of its request as long as the key that signed it can be used; the request's own
    // time "t" is not judged: it is the client's clock, not the server's.
    int64_t sessionIdleSeconds = 24 * 60 * 60;
    // How long an action waits for a store another process holds before it is refused.
    int storeBusyTimeoutMs = GameStore::kBusyTimeoutMs;
};

class GameServer {
public:
    GameServer(ServerSettings settings, RequestLog& log, FaultPlan& faults, GameStore& store,
               TownStore& town);

    // GET "/?<Base64>" on the plain or the TLS listener.
    void Handle(const HttpRequest& request, HttpResponse& response, const std::string& channel);

    // The addresses the server answers on, for templated static files.
    void SetBaseAddresses(std::string http, std::string https);
    // Draws the login keys from a new seed: a process forked from this one must not hand out the
    // keys its siblings do.
    void ReseedLoginKeys();
    // Replies queued by the tests take precedence over the fixtures.
    void SetReplyQueue(ReplyQueue* queue) { queue_ = queue; }
    // Billing requests go to the desk, whose credited cash the login reply reports too.
    void SetBillingDesk(BillingDesk* desk) { billing_ = desk; }
    // The accounts' holdings, which the status arrays of the login and the desks' replies report.
    void SetLedger(const AccountLedger* ledger) { ledger_ = ledger; }
    // The town levels an action's XP is settled against after a desk answered it.
    void SetLevelBook(const TownLevelBook* levels) { levels_ = levels; }
    // Requests a desk handles are answered by it (the first that handles them), not by the fixture alone.
    void AddDesk(GameDesk* desk) { desks_.push_back(desk); }
    std::string HttpBase() const;
    std::string HttpsBase() const;
    // Whether the action's reply is built from the store (a login, a resume, billing, or a desk that
    // handles it) rather than taken from its fixture file.
    bool AnswersFromState(const std::string& category, const std::string& action) const;

    const ServerSettings& Settings() const { return settings_; }

private:
    using Fields = std::map<std::string, std::string>;

    static Fields SplitQuery(const std::string& text);
    // The account whose signature the request must carry: the login key's, or "0" without a key;
    // nothing for a key the server never issued.
    std::optional<std::string> Signer(const Fields& fields) const;
    // Marks the request's session as used now.
    void TouchSession(const Fields& fields);
    bool SignatureMatches(const Fields& fields) const;
    // What identifies a request of a session exactly, for answering its replay; nothing for a
    // login or a request without a login key (signed as nobody, at time 0), which are never kept.
    static std::optional<RequestTarget> TargetOf(const Fields& fields, int account,
                                                 const std::string& action);
    std::string ReplyFor(const Fields& fields, bool signatureOk);
    // The reply to one action of the account, inside its transaction: a reply a test queued as it
    // stands, any other with the account's status array.
    std::string ActionReply(int account, const std::string& category, const std::string& action,
                            const std::string& body, bool login);
    // The reply of the login, the resume, billing, the desk that handles the action or its fixture.
    std::string AnswerFromState(int account, const std::string& category, const std::string& action,
                                const std::string& body, bool login);
    // A success with the account's own status array as its data's "T", whoever built it: a
    // fixture's sample status would otherwise reach the player's HUD. Any other reply, and one to a
    // session of no town, as it stands.
    std::string CarryOwnStatus(int account, const std::string& reply) const;
    // The login reply of that text with a new session's key and the account's status put in; a
    // text from the fixture (not queued) gets the town of the account the member number plays.
    std::string LoginReply(const std::string& text, const std::string& body, bool queued);
    // The account a login of that body plays, made from the sample town when new.
    int64_t LoginAccount(const std::string& body, const cJSON* sample, int64_t written);
    // The resume reply of the account from its stored town.
    std::string ResumeReply(int account);
    void PutStatusOf(int account, cJSON* data) const;
    static void MoveCooldowns(cJSON* data, int64_t written, int64_t now);
    // A fresh login key filed for the account.
    std::string OpenSession(int account);
    std::string FixtureReply(const std::string& category, const std::string& action) const;
    std::string FixturePath(const std::string& category, const std::string& action) const;
    // Whether the action has a reply file of its own.
    bool HasFixture(const std::string& category, const std::string& action) const;
    // Whether the request names an action the server answers from its store or a reply file of its
    // own; only such a request is kept in the log.
    bool NamesKnownRequest(const Fields& fields) const;
    // A desk's success with the town levels the XP it granted reached: the new level as "U" and
    // the status array anew; any other reply as it stands.
    std::string SettleLevel(int account, const std::string& reply);
    // A desk's success with what else the action changed that the client reads from every reply:
    // the quests it opened or moved on ("Q", against `before`), and beside any "E" the session's
    // buffs, which the client replaces whole with every "E" it reads.
    std::string PutNotifications(int account, const QuestNews::OpenQuests& before, const std::string& reply);
    void Send(const std::string& json, HttpResponse& response);

    ServerSettings settings_;
    ServerCodec codec_;
    GameStore& store_;
    TownStore& town_;
    RequestLog& log_;
    FaultPlan& faults_;
    ReplyQueue* queue_ = nullptr;
    BillingDesk* billing_ = nullptr;
    const AccountLedger* ledger_ = nullptr;
    const TownLevelBook* levels_ = nullptr;
    std::vector<GameDesk*> desks_;
    QuestNews questNews_;
    BuffBook buffs_;  // what each login session was announced, said again in every "E"
    AnsweredRequests answered_;
    struct Session {
        int account = 0;
        int64_t lastUsed = 0;  // seconds
        std::string digest;    // what a kept reply names the key by (MD5 of the key)
    };
    bool Expired(const Session& session, int64_t now) const;
    // Drops the sessions expired by `now`; their keys' digests wait in expiredKeys_ until the
    // replies kept under them are dropped. Callers hold mutex_.
    void DropExpiredSessions(int64_t now);
    // Drops the kept replies of every key that expired, in the running action: each key's rows are
    // found through the index on the key, so the cost follows the rows dropped, not the table.
    void DropRepliesOfExpiredKeys(int64_t now);

    const DailyCounters dailyCounts_;  // renewed before each action of the account that signed it
    mutable std::mutex mutex_;
    std::map<std::string, Session> sessions_;      // login key -> its session
    std::set<std::string> expiredKeys_;            // digests of expired keys whose replies may stay
    std::mt19937 random_{std::random_device{}()};  // login keys; guarded by mutex_ like the sessions
    std::string httpBase_, httpsBase_;
};
}  // namespace server
