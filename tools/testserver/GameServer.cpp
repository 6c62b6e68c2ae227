#include "GameServer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "ActionScope.h"
#include "RequestName.h"
#include "ServerClock.h"
#include "ServerJson.h"
#include "StoreTransaction.h"
#include "TownLevelBook.h"

namespace server {
namespace {
constexpr int kLoginExpired = -9993;
constexpr int kGeneralError = -1;
constexpr size_t kMaxNicknameBytes = 64;  // the client's nickname field

// Login keys travel unescaped in the query, so they are made of letters and digits only.
std::string NewLoginKey(std::mt19937& random) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string key;
    for (int i = 0; i < 24; ++i) key += kChars[random() % (sizeof(kChars) - 1)];
    return key;
}

// The clock sessions are used and expire by, in seconds.
int64_t SessionClock() { return NowSeconds(); }

// Stamps the reply with the clock reading: "T" its whole seconds, "UT" the milliseconds past them.
void StampWithClock(cJSON* reply, int64_t nowMs) {
    const int64_t seconds = WholeSeconds(nowMs);
    cJSON_DeleteItemFromObjectCaseSensitive(reply, "T");
    cJSON_AddNumberToObject(reply, "T", static_cast<double>(seconds));
    cJSON_DeleteItemFromObjectCaseSensitive(reply, "UT");
    cJSON_AddNumberToObject(reply, "UT", static_cast<double>(nowMs - seconds * 1000));
}

std::string FaultStatusReply(const Fault& fault) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", fault.status);
    if (!fault.message.empty()) {
        cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
        if (fault.message != "-") cJSON_AddStringToObject(data, "MSG", fault.message.c_str());
    }
    return PrintJson(reply.get());
}
}  // namespace

GameServer::GameServer(ServerSettings settings, RequestLog& log, FaultPlan& faults, GameStore& store,
                       TownStore& town)
    : settings_(std::move(settings)),
      codec_(settings_.key),
      store_(store),
      town_(town),
      log_(log),
      faults_(faults),
      questNews_(store),
      answered_(store),
      dailyCounts_(settings_.root) {}

void GameServer::SetBaseAddresses(std::string http, std::string https) {
    std::lock_guard lock(mutex_);
    httpBase_ = std::move(http);
    httpsBase_ = std::move(https);
}

void GameServer::ReseedLoginKeys() {
    std::lock_guard lock(mutex_);
    random_.seed(std::random_device{}());
}

std::string GameServer::HttpBase() const {
    std::lock_guard lock(mutex_);
    return httpBase_;
}

std::string GameServer::HttpsBase() const {
    std::lock_guard lock(mutex_);
    return httpsBase_.empty() ? httpBase_ : httpsBase_;
}

bool GameServer::AnswersFromState(const std::string& category, const std::string& action) const {
    if (category == "auth" && (action == "login" || action == "relogin" || action == "resume")) return true;
    if (category == "billing" && billing_ != nullptr) return true;
    return std::any_of(desks_.begin(), desks_.end(),
                       [&](const GameDesk* desk) { return desk->Handles(category, action); });
}

GameServer::Fields GameServer::SplitQuery(const std::string& text) {
    Fields fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
        fields[key] = key == "j" ? PercentDecode(value) : value;
        start = end + 1;
    }
    return fields;
}

bool GameServer::Expired(const Session& session, int64_t now) const {
    return now - session.lastUsed > settings_.sessionIdleSeconds;
}

std::optional<std::string> GameServer::Signer(const Fields& fields) const {
    const auto key = fields.find("k");
    if (key == fields.end() || key->second.empty()) return "0";
    std::lock_guard lock(mutex_);
    const auto session = sessions_.find(key->second);
    if (session == sessions_.end() || Expired(session->second, SessionClock())) return std::nullopt;
    return std::to_string(session->second.account);
}

void GameServer::TouchSession(const Fields& fields) {
    const auto key = fields.find("k");
    if (key == fields.end() || key->second.empty()) return;
    std::lock_guard lock(mutex_);
    const auto session = sessions_.find(key->second);
    if (session != sessions_.end()) session->second.lastUsed = SessionClock();
}

bool GameServer::SignatureMatches(const Fields& fields) const {
    auto get = [&](const char* key) {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    // Only the account the login key was issued to signs its requests; a request without a key
    // (the login itself) is signed as account 0. An unknown key has no signer.
    const std::optional<std::string> signer = Signer(fields);
    if (!signer) return false;
    const std::string tail = "|" + get("k") + "|" + get("m") + "|" + get("f") + "|" + get("j") + "|" +
                             get("t") + "|" + settings_.salt;
    return ServerCodec::Md5Hex(*signer + tail) == get("e");
}

std::optional<RequestTarget> GameServer::TargetOf(const Fields& fields, int account,
                                                  const std::string& action) {
    const auto key = fields.find("k");
    if (key == fields.end() || key->second.empty()) return std::nullopt;
    const auto signature = fields.find("e");
    const auto time = fields.find("t");
    RequestTarget target{account, signature == fields.end() ? "" : signature->second, 0, action,
                         ServerCodec::Md5Hex(key->second)};
    // The signature covers the time's text: one that is not a plain number is filed as the least
    // number, which no plain time meets.
    const std::string text = time == fields.end() ? "" : time->second;
    target.signedAt = WholeNumber(text).value_or(INT64_MIN);
    return target;
}

bool GameServer::NamesKnownRequest(const Fields& fields) const {
    const auto category = fields.find("m"), action = fields.find("f");
    if (category == fields.end() || action == fields.end()) return false;
    if (!IsFlatName(category->second) || !IsFlatName(action->second)) return false;
    return AnswersFromState(category->second, action->second) || HasFixture(category->second, action->second);
}

bool GameServer::HasFixture(const std::string& category, const std::string& action) const {
    std::error_code error;
    return std::filesystem::is_regular_file(FixturePath(category, action), error);
}

std::string GameServer::FixturePath(const std::string& category, const std::string& action) const {
    return settings_.root + "/replies/" + category + "_" + action + ".json";
}

std::string GameServer::FixtureReply(const std::string& category, const std::string& action) const {
    const std::string text = ReadFile(FixturePath(category, action));
    return text.empty() ? "{\"S\":0,\"D\":{}}" : text;
}

int64_t GameServer::LoginAccount(const std::string& body, const cJSON* sample, int64_t written) {
    const Json request = ParseJson(body);
    const int64_t memberNo = JsonInt(request.get(), "m", 0);
    // A login without a member number plays the sample town, as the stock sample always has.
    if (memberNo <= 0) return TownStore::kSampleAccount;
    if (const std::optional<int64_t> known = town_.AccountOfMember(memberNo)) return *known;
    const int64_t account = town_.NewAccountNo();
    // A nickname the client's field could not have sent (empty, or beyond its bytes) is not kept:
    // the new town takes the sample's name instead.
    std::string nickname = JsonText(request.get(), "n");
    if (nickname.empty() || nickname.size() > kMaxNicknameBytes) nickname = JsonText(sample, "NICKNAME");
    town_.Seed(account, memberNo, nickname, sample, written, NowSeconds());
    return account;
}

std::string GameServer::LoginReply(const std::string& text, const std::string& body, bool queued) {
    Json reply = ParseJson(text);
    if (!reply) return StatusOnlyReply(kGeneralError);
    // A refusal a test queued goes out as it stands: it opens no session.
    const cJSON* status = cJSON_GetObjectItemCaseSensitive(reply.get(), "S");
    if (cJSON_IsNumber(status) && status->valueint != 0) return text;
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (!cJSON_IsObject(data)) data = cJSON_AddObjectToObject(reply.get(), "D");
    // The stamp and the clock the server then judges by are one reading, to the millisecond.
    const int64_t nowMs = NowMilliseconds();
    const int64_t now = WholeSeconds(nowMs);
    const cJSON* writtenItem = cJSON_GetObjectItemCaseSensitive(reply.get(), "T");
    const int64_t written =
        cJSON_IsNumber(writtenItem) ? static_cast<int64_t>(writtenItem->valuedouble) : now;
    int64_t accountNo = 0;
    if (queued) {
        // A town a test queued is served as it stands; its account is one of the store, made
        // from the sample when new, so the actions after the login have a town to change.
        accountNo = JsonInt(data, "NO", 0);
        if (accountNo > 0 && !town_.Exists(accountNo)) {
            const Json sample = ReadLoginFixture(settings_.root);
            town_.Seed(accountNo, 0, JsonText(data, "NICKNAME"),
                       cJSON_GetObjectItemCaseSensitive(sample.get(), "D"), written, now);
        }
        MoveCooldowns(data, written, now);
    } else {
        accountNo = LoginAccount(body, data, written);
        dailyCounts_.Renew(town_, accountNo);
        town_.PutTown(accountNo, data);
        for (GameDesk* desk : desks_) desk->PutLogin(static_cast<int>(accountNo), data);
        for (GameDesk* desk : desks_) desk->PutLoginReply(static_cast<int>(accountNo), reply.get());
        // The store's quests are the login's "QUEST"; a fixture's quest news would open quests
        // the store never opened.
        cJSON_DeleteItemFromObjectCaseSensitive(reply.get(), "Q");
    }
    const std::string key = OpenSession(static_cast<int>(accountNo));
    ActionScope::Adopt(key);
    const Json request = ParseJson(body);
    for (GameDesk* desk : desks_) {
        desk->NoteLogin(static_cast<int>(accountNo), reply.get());
        desk->NoteLoginRequest(static_cast<int>(accountNo), request.get());
    }
    buffs_.NoteLogin(static_cast<int>(accountNo), reply.get());
    PutStatusOf(static_cast<int>(accountNo), data);
    cJSON_DeleteItemFromObjectCaseSensitive(data, "LOGIN_KEY");
    cJSON_AddStringToObject(data, "LOGIN_KEY", key.c_str());
    StampWithClock(reply.get(), nowMs);
    return PrintJson(reply.get());
}

// A laboratory or an own dragon still cooling down is written against the login's own "T"; the
// reply goes out stamped with the time now, so its end moves with the stamp and the cool-down keeps
// its length (ends at or before "T", and -1 for none, mean ready and stay as they are).
void GameServer::MoveCooldowns(cJSON* data, int64_t written, int64_t now) {
    static constexpr std::pair<const char*, const char*> kCooldownEnds[] = {
        {"FOBJECT", "SPREAD_LAB_COOLTIME"},
        {"FOBJECT", "LAST_HARVEST"},
        {"DRAGON", "COOLTIME_MATING"},
    };
    const auto move = [written, now](cJSON* row, const char* field) {
        const cJSON* end = cJSON_GetObjectItemCaseSensitive(row, field);
        if (!cJSON_IsNumber(end) || end->valuedouble <= static_cast<double>(written)) return;
        const double moved = end->valuedouble + static_cast<double>(now - written);
        cJSON_DeleteItemFromObjectCaseSensitive(row, field);
        PutNumber(row, field, moved);
    };
    for (const auto& [list, field] : kCooldownEnds) {
        cJSON* row = nullptr;
        cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(data, list)) move(row, field);
    }
    move(cJSON_GetObjectItemCaseSensitive(data, "TOURNAMENT"), "END_DATE");
}

// What may have changed while the client was in the background, read from the store as the login
// reads it, stamped with the clock to the millisecond. A session whose account has no town in the
// store (a queued login of no account) gets the clock alone.
std::string GameServer::ResumeReply(int account) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    StampWithClock(reply.get(), NowMilliseconds());
    if (!town_.Exists(account)) return PrintJson(reply.get());
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    town_.PutResumedTown(account, data);
    for (GameDesk* desk : desks_) desk->PutLogin(account, data);
    PutStatusOf(account, data);
    return PrintJson(reply.get());
}

void GameServer::PutStatusOf(int account, cJSON* data) const {
    if (ledger_) ledger_->PutStatus(account, data);
}

std::string GameServer::OpenSession(int account) {
    // Logins arrive on several connection threads at once: the generator is shared state too.
    std::lock_guard lock(mutex_);
    const int64_t now = SessionClock();
    // Keys unused for longer than a session may idle are dropped, so the table holds only live ones.
    DropExpiredSessions(now);
    std::string key;
    do {
        key = NewLoginKey(random_);
    } while (sessions_.count(key) > 0);
    sessions_[key] = {account, now, ServerCodec::Md5Hex(key)};
    return key;
}

void GameServer::DropExpiredSessions(int64_t now) {
    std::erase_if(sessions_, [&](const auto& entry) {
        if (!Expired(entry.second, now)) return false;
        expiredKeys_.insert(entry.second.digest);
        return true;
    });
}

void GameServer::DropRepliesOfExpiredKeys(int64_t now) {
    std::set<std::string> expired;
    {
        std::lock_guard lock(mutex_);
        DropExpiredSessions(now);
        expired = expiredKeys_;
    }
    for (const std::string& digest : expired) answered_.DropKey(digest);
    // A key is forgotten only once its rows are gone for good: an action rolled back drops them
    // again at the next kept one.
    ActionScope::OnKept([this, expired] {
        std::lock_guard lock(mutex_);
        for (const std::string& digest : expired) expiredKeys_.erase(digest);
    });
}

std::string GameServer::ReplyFor(const Fields& fields, bool signatureOk) {
    // A key the server does not know (a session from before a restart) has no signer to check:
    // the client is told to log in again, whatever it asked.
    // Read once: a session may expire between two readings.
    const std::optional<std::string> signer = Signer(fields);
    if (!signer) return StatusOnlyReply(kLoginExpired);
    if (!signatureOk) return StatusOnlyReply(kGeneralError);
    const std::string category = fields.count("m") ? fields.at("m") : "";
    const std::string action = fields.count("f") ? fields.at("f") : "";
    if (!IsFlatName(category) || !IsFlatName(action)) return StatusOnlyReply(kGeneralError);
    const bool login = category == "auth" && (action == "login" || action == "relogin");
    // Only the login is asked without a session: a request without a login key (signed as account
    // 0, which plays no town) acts on nothing and is answered nothing of a town.
    const auto key = fields.find("k");
    if (!login && (key == fields.end() || key->second.empty())) return StatusOnlyReply(kGeneralError);
    const int account = std::atoi(signer->c_str());
    const auto bodyField = fields.find("j");
    const std::string body = bodyField == fields.end() ? "" : bodyField->second;
    TouchSession(fields);
    // A request of a session is identified by its signed target.
    const std::optional<RequestTarget> target =
        login ? std::nullopt : TargetOf(fields, account, category + "/" + action);
    // The whole action is one transaction: what it answers is stored before the reply leaves, and
    // a refused or failed action (a status other than 0, or any statement of it failing) leaves the
    // store as it was, and the desks' memory too (ActionScope), and is answered as failed. Without
    // the store's lock nothing of it runs. The action belongs to the session that signed it.
    ActionScope scope(fields.count("k") ? fields.at("k") : "");
    StoreTransaction transaction(store_, category + "/" + action);
    if (transaction.Failed()) return StatusOnlyReply(kGeneralError);
    // An exact replay of a kept action gets the reply it got then, and nothing acts again.
    const std::optional<std::string> answered = target ? answered_.Find(*target) : std::nullopt;
    if (transaction.Failed()) return StatusOnlyReply(kGeneralError);
    if (answered) return *answered;
    // Time's work on the town is done before the action, so that only what the action changes
    // counts as its own.
    if (ledger_) ledger_->CatchUp(account);
    const int64_t changesBefore = store_.TotalChanges();
    dailyCounts_.Renew(town_, account);
    std::string reply = ActionReply(account, category, action, body, login);
    if (transaction.Failed()) return StatusOnlyReply(kGeneralError);
    // A town is changed by a player who has one: a session of no town's account (a login a test
    // queued without an account) credits, sends and stores nothing.
    if (!login && store_.TotalChanges() != changesBefore && !town_.Exists(account))
        return StatusOnlyReply(kGeneralError);
    const Json parsed = ParseJson(reply);
    if (JsonInt(parsed.get(), "S", 0) != 0) return reply;
    // Only an action that changed the store is kept: one that only read answers the same state
    // again when replayed, so keeping its reply would only fill the table. A kept reply lives as
    // long as the key that signed it can be used (a replay a day later must not act again); the
    // replies of keys that can no longer be used are dropped, each with its own key.
    if (target && store_.TotalChanges() != changesBefore) {
        const int64_t now = NowSeconds();
        DropRepliesOfExpiredKeys(now);
        answered_.Keep(*target, reply, now);
    }
    if (!transaction.Commit()) return StatusOnlyReply(kGeneralError);
    scope.Keep();
    return reply;
}

std::string GameServer::ActionReply(int account, const std::string& category, const std::string& action,
                                    const std::string& body, bool login) {
    if (queue_) {
        // A queued login still opens a session, so the requests after it are signed and answered.
        if (std::optional<std::string> text = queue_->Take(ReplyQueue::GameKey(category, action))) {
            for (GameDesk* desk : desks_) {
                if (desk->Handles(category, action))
                    desk->NoteQueuedReply(account, category, action, body, *text);
            }
            return login ? LoginReply(*text, body, true) : *text;
        }
    }
    return CarryOwnStatus(account, AnswerFromState(account, category, action, body, login));
}

std::string GameServer::CarryOwnStatus(int account, const std::string& reply) const {
    if (ledger_ == nullptr || !town_.Exists(account)) return reply;
    Json parsed = ParseJson(reply);
    if (!cJSON_IsObject(parsed.get()) || JsonInt(parsed.get(), "S", -1) != 0) return reply;
    cJSON* data = cJSON_GetObjectItemCaseSensitive(parsed.get(), "D");
    if (data == nullptr) data = cJSON_AddObjectToObject(parsed.get(), "D");
    if (!cJSON_IsObject(data)) return reply;
    PutStatusOf(account, data);
    return PrintJson(parsed.get());
}

std::string GameServer::AnswerFromState(int account, const std::string& category, const std::string& action,
                                        const std::string& body, bool login) {
    if (login) return LoginReply(FixtureReply("auth", "login"), body, false);
    if (category == "auth" && action == "resume") return ResumeReply(account);
    if (category == "billing" && billing_) return billing_->Reply(account, action, body);
    for (GameDesk* desk : desks_) {
        if (!desk->Handles(category, action)) continue;
        const QuestNews::OpenQuests before = questNews_.Read(account);
        return PutNotifications(account, before,
                                SettleLevel(account, desk->Reply(account, category, action, body,
                                                                 FixtureReply(category, action))));
    }
    // An action no desk handles and no reply file answers is none the game sends (a made-up name
    // from a signed session): refused, and nothing changes.
    if (!HasFixture(category, action)) return StatusOnlyReply(kGeneralError);
    return FixtureReply(category, action);
}

std::string GameServer::SettleLevel(int account, const std::string& reply) {
    if (levels_ == nullptr) return reply;
    Json parsed = ParseJson(reply);
    if (JsonInt(parsed.get(), "S", -1) != 0) return reply;
    const std::vector<int> status = town_.Status(account);
    const int before = status.empty() ? 0 : status[TownLevelBook::kLevelSlot];
    const int level = levels_->Settle(town_, account);
    if (level == 0) return reply;
    cJSON_DeleteItemFromObjectCaseSensitive(parsed.get(), "U");
    cJSON_AddNumberToObject(parsed.get(), "U", level);
    for (GameDesk* desk : desks_) desk->PutLevelReached(account, before, level, parsed.get());
    cJSON* data = cJSON_GetObjectItemCaseSensitive(parsed.get(), "D");
    if (cJSON_IsObject(data)) PutStatusOf(account, data);
    return PrintJson(parsed.get());
}

std::string GameServer::PutNotifications(int account, const QuestNews::OpenQuests& before,
                                         const std::string& reply) {
    Json parsed = ParseJson(reply);
    if (JsonInt(parsed.get(), "S", -1) != 0) return reply;
    questNews_.Put(account, before, parsed.get());
    cJSON* events = cJSON_GetObjectItemCaseSensitive(parsed.get(), "E");
    if (cJSON_IsObject(events)) buffs_.Announce(account, events);
    return PrintJson(parsed.get());
}

void GameServer::Send(const std::string& json, HttpResponse& response) {
    const Bytes body = codec_.EncodeReply(json);
    response.SetContent(std::string(body.begin(), body.end()), "application/octet-stream");
}

void GameServer::Handle(const HttpRequest& request, HttpResponse& response, const std::string& channel) {
    const size_t question = request.target.find('?');
    const std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
    LoggedRequest entry{channel, request.path, {}, false, false};
    const std::optional<std::string> text = codec_.DecodeRequest(query);
    if (text) {
        entry.decoded = true;
        entry.fields = SplitQuery(*text);
        entry.signatureOk = SignatureMatches(entry.fields);
        entry.routeKnown = NamesKnownRequest(entry.fields);
    }
    const Fields fields = entry.fields;
    const bool signatureOk = entry.signatureOk;
    log_.Add(std::move(entry));
    if (!text) {
        response.status = 400;
        return;
    }
    std::string json = ReplyFor(fields, signatureOk);

    // A fault planned for one request ("field/harvest_batch") waits for it, whatever comes first.
    const auto member = [&fields](const char* key) {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    };
    const std::optional<Fault> fault = faults_.TakeFor(member("m") + "/" + member("f"));
    if (!fault) return Send(json, response);
    if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    const std::string& mode = fault->mode;
    if (mode == "delay") return Send(json, response);
    if (mode == "http500") {
        response.status = 500;
        return;
    }
    if (mode == "close") {
        // Promise a body and send none: the client sees the connection end mid-reply.
        response.contentType = "application/octet-stream";
        response.promisedButNotSent = 1024;
        return;
    }
    if (mode == "plain") return response.SetContent(json, "application/json");
    if (mode == "garbage") return response.SetContent(std::string(64, '\x7f'), "application/octet-stream");
    if (mode == "status") return Send(FaultStatusReply(*fault), response);
    if (mode == "large") {
        json = "{\"S\":0,\"PADDING\":\"" + std::string(200 * 1024, 'a') + "\"}";
        return Send(json, response);
    }
    if (mode == "bomb") {
        json = "{\"S\":0,\"PADDING\":\"" + std::string(40u * 1024u * 1024u, ' ') + "\"}";
        return Send(json, response);
    }
    const int pad = mode == "pad0" ? 0 : mode == "padneg" ? 0xF0 : mode == "padlarge" ? 17 : -1;
    const Bytes body = codec_.EncodeReply(json, pad, mode == "truncated");
    response.SetContent(std::string(body.begin(), body.end()), "application/octet-stream");
}
}  // namespace server
