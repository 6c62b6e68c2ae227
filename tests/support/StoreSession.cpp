/*
 * Speaks to the test server over HTTP: a request's text is signed, encoded with the sample key and
 * sent as a URL's query, and the decoded reply is parsed into a tree. LogInReply stores the
 * account, key and time that later Query calls sign with, so a login comes before any other signed
 * request. The other helpers read the lists of a login's data or prepare folders, server roots and
 * kill rounds for store tests.
 */
#include "support/StoreSession.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "App/StringUtil.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"
#include "Network/SocialNetworkDelegate.h"
#include "support/TempFolders.h"

namespace {
// The sample server configuration's key and salt.
const std::string kStoreKey = "dragontown-key16";
const std::string kStoreSalt = "sample-salt0";

// The first record with the number wins. Nothing is copied here, so the data must outlive the
// pointer returned.
const PropertyTree* NumberedIn(const PropertyTree& data, const char* list, int number) {
    for (int i = 0, size = data.GetArraySize(list); i < size; ++i) {
        const PropertyTree* record = data.GetObject(list, i);
        if (record->GetInt("NO") == number) return record;
    }
    return nullptr;
}
}  // namespace

namespace {
// A request as the client signs and encodes it; `account` is named in it when there is a login key.
std::string SignedQuery(int32_t signer, const std::string& loginKey, int64_t t, const std::string& category,
                        const std::string& action, const std::string& body) {
    // The signature is taken over the body as it stands; only the copy sent in "j" is escaped.
    std::string text = "m=" + category + "&f=" + action + "&t=" + std::to_string(t) + "&k=" + loginKey +
                       "&e=" + NetworkUnit::Sign(signer, loginKey, category, action, body, t, kStoreSalt);
    if (!loginKey.empty()) text += "&a=" + std::to_string(signer);
    if (!body.empty()) text += "&j=" + UrlEscape(body);
    return EncodedQuery(text);
}

// The version goes in as it stands, so it must need no JSON escaping. With "1.2" the body ends in
// "n":"Sample","a":"1.2"}.
std::string LoginBody(int32_t member, const std::string& appVersion) {
    return R"({"u":"","p":"","m":)" + std::to_string(member) + R"(,"s":"","n":"Sample")" +
           (appVersion.empty() ? std::string() : R"(,"a":")" + appVersion + "\"") + "}";
}
}  // namespace

std::string StoreSession::Query(const std::string& category, const std::string& action,
                                const std::string& body) const {
    // A request without a session (a login) is signed as nobody at time 0, as the client signs it.
    if (loginKey.empty()) return SignedQuery(0, "", 0, category, action, body);
    // The count is read before it goes up: after a login at time 1000 the requests are signed at
    // 1000, 1001, 1002. Being atomic, it gives threads that share the session different times. A
    // query that is built but not sent still uses up its second.
    return SignedQuery(account, loginKey, loginTime + (*sent)++, category, action, body);
}

std::string LoginQuery(int32_t member) {
    return SignedQuery(0, "", 0, "auth", "login", LoginBody(member, ""));
}

std::string StoreSession::Exchange(const std::string& query) const {
    return ExchangeAt(server.HttpBase(), query);
}

// The reply is decoded with the same sample key that EncodedQuery uses, so the server at this
// address must be configured with that key.
std::string ExchangeAt(const std::string& httpBase, const std::string& query) {
    AesKey key{};
    ParseAesKey(kStoreKey, key);
    const std::string reply = HttpGetText(httpBase + "?" + query);
    return ToText(DecodeResponse(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), key));
}

std::string EncodedQuery(const std::string& text) {
    AesKey key{};
    ParseAesKey(kStoreKey, key);
    return SocialNetworkDelegate::EncodeQuery(text, key);
}

std::unique_ptr<PropertyTree> StoreSession::Send(const std::string& category, const std::string& action,
                                                 const std::string& body) const {
    auto tree = std::make_unique<PropertyTree>();
    // A fresh tree replaces the one whose parse failed, so nothing half read reaches the caller
    // and the result is never null.
    if (!tree->Parse(Exchange(Query(category, action, body)))) tree = std::make_unique<PropertyTree>();
    return tree;
}

std::unique_ptr<PropertyTree> LogInReply(StoreSession& session, int32_t member,
                                         const std::string& appVersion) {
    // Clearing the key makes Query sign as nobody, even when the session was logged in before.
    // After a refusal it stays empty, so later requests also go out without a session.
    session.loginKey.clear();
    std::unique_ptr<PropertyTree> reply = session.Send("auth", "login", LoginBody(member, appVersion));
    const PropertyTree* data = reply->GetObject("D");
    if (reply->GetInt("S") != 0 || data == nullptr) return nullptr;
    session.account = data->GetInt("NO");
    session.loginKey = data->GetString("LOGIN_KEY");
    // Base of the times of later requests; the count restarts with it. Copies of the session share
    // that count, so a login through one restarts it for the others too.
    session.loginTime = reply->GetInt64("T");
    *session.sent = 0;
    return reply;
}

std::unique_ptr<PropertyTree> LogIn(StoreSession& session, int32_t member, const std::string& appVersion) {
    const std::unique_ptr<PropertyTree> reply = LogInReply(session, member, appVersion);
    const PropertyTree* data = reply ? reply->GetObject("D") : nullptr;
    if (data == nullptr) return nullptr;
    // The data belongs to the reply, which goes when this function returns, so it is copied by
    // writing it out as JSON and parsing that again.
    auto copy = std::make_unique<PropertyTree>();
    return copy->Parse(data->ToJson()) ? std::move(copy) : nullptr;
}

bool CollectSampleTournamentUnpaid(const StoreSession& session) {
    // Queued before the request is sent, since this is the reply meant to answer it; its field
    // object 7 is the one the request names in "fn".
    session.server.QueueReply(
        "tournament", "finish",
        R"({"S":0,"D":{"NEW_TOURNAMENT":{"FOBJECT_NO":7,"BEST_DRAGON_RACE":0,"BEST_DRAGON_BALL_ID":7001,)"
        R"("TRY_GOLD":500,"END_DATE":0,"DRAGON_NO":0,"DRAGON_RANK":0}}})");
    return session.Send("tournament", "finish", R"({"fn":7})")->GetInt("S") == 0;
}

void ExpectRefused(const StoreSession& session, const std::vector<Refusal>& refusals) {
    for (const Refusal& refusal : refusals) {
        const std::unique_ptr<PropertyTree> reply =
            session.Send(refusal.category, refusal.action, refusal.body);
        // EXPECT rather than ASSERT: a mismatch is reported and the remaining requests are still
        // sent.
        EXPECT_EQ(reply->GetInt("S"), refusal.status)
            << refusal.why << " (" << refusal.category << "/" << refusal.action << " " << refusal.body
            << "): " << reply->ToJson();
    }
}

std::vector<int> StatusSlots(const PropertyTree& data) {
    std::vector<int> status;
    for (int i = 0, size = data.GetArraySize("T"); i < size; ++i) status.push_back(data.GetInt("T", i));
    return status;
}

const PropertyTree* FieldObject(const PropertyTree& data, int number) {
    return NumberedIn(data, "FOBJECT", number);
}

const PropertyTree* Dragon(const PropertyTree& data, int number) {
    return NumberedIn(data, "DRAGON", number);
}

// The text holds ten numbers whatever is found: a missing part, or a missing dragon, counts as 0.
// A dragon with only COSTUME02 set to 5 gives "0,5,0,0,0,0,0,0,0,0".
std::string CostumeText(const PropertyTree& login, int dragonNo) {
    const PropertyTree* dragon = Dragon(login, dragonNo);
    std::string text;
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string key = (slot < 10 ? "COSTUME0" : "COSTUME") + std::to_string(slot);
        text += (slot > 1 ? "," : "") +
                std::to_string(dragon != nullptr && dragon->HasKey(key) ? dragon->GetInt(key) : 0);
    }
    return text;
}

// The costumes go in as one quoted string, the rest as numbers: 11, 7, 15 and "0,5" give
// {"n":11,"ta":7,"tn":15,"tc":"0,5"}.
std::string MatingBody(int own, int partnerAccount, int partner, const std::string& costumes) {
    return R"({"n":)" + std::to_string(own) + R"(,"ta":)" + std::to_string(partnerAccount) + R"(,"tn":)" +
           std::to_string(partner) + R"(,"tc":")" + costumes + R"("})";
}

// Slot 2, counted from 0, of the same array that StatusSlots copies.
int Gold(const PropertyTree& data) { return data.GetInt("T", 2); }

// Takes the count of the first matching entry and does not add up several; 0 when there is none.
int Held(const PropertyTree& data, int kind, int id) {
    for (int i = 0, size = data.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* item = data.GetObject("INVEN", i);
        if (item->GetInt("KIND") == kind && item->GetInt("ID") == id) return item->GetInt("COUNT");
    }
    return 0;
}

std::vector<std::string> BuffNames(const PropertyTree* events) {
    std::vector<std::string> names;
    for (int i = 0, size = events != nullptr ? events->GetArraySize("BUFF") : 0; i < size; ++i)
        names.push_back(events->GetObject("BUFF", i)->GetString("NAME"));
    return names;
}

void KillDuringWork(
    const std::string& dataFolder, int threads, std::chrono::milliseconds killAfter,
    const std::function<void(const StoreSession&, int thread, const std::atomic<bool>& stop)>& work) {
    TestServer server(false, dataFolder);
    // A failed ASSERT returns from this function only, and does so before a thread is started, so
    // none is left unjoined.
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    // The index is captured by value because the loop goes on changing it. The session and the
    // stop flag are captured by reference and outlive the threads, which are joined below.
    for (int t = 0; t < threads; ++t) workers.emplace_back([&, t] { work(session, t, stop); });
    std::this_thread::sleep_for(killAfter);
    // Killed before the flag is raised, so that the workers are still sending requests when the
    // server goes.
    server.Kill();
    stop = true;
    for (std::thread& worker : workers) worker.join();
}

StoreDataFolder::StoreDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dt-store-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so it needs a writable buffer. On failure
    // the path stays empty and the destructor removes nothing.
    const char* made = mkdtemp(pattern.data());
    path = made != nullptr ? made : "";
}

StoreDataFolder::~StoreDataFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

ServerRootWith::ServerRootWith(const std::string& settings) {
    std::filesystem::copy(SourcePath("tools/testserver/data"), folder.path,
                          std::filesystem::copy_options::recursive);
    // Opening the file for writing replaces a configuration that the copy brought along, so this
    // must follow the copy. The settings come after a comma and must hold at least one JSON
    // member, without braces.
    std::ofstream(folder.path + "/server_config.json")
        << R"({"server_aes_key": ")" << kStoreKey << R"(", "signature_salt": ")" << kStoreSalt << "\", "
        << settings << "}";
}
