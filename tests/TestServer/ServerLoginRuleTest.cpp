// Who may act on a town: only a login goes without a login key. Every other request sent without
// one (signed as account 0, as anyone holding the sample key can sign) is refused and stores
// nothing, and a session whose account has no town changes none.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Network/ByteCodecs.h"
#include "support/QueuedRequests.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
// The town a present is sent to (the sample's), and the member of another town that sends it.
constexpr int kRuleRecipient = kSampleMember, kRuleBuyerMember = 777;
constexpr int kRuleCashSlot = 3;  // of the status array

// A receipt as the payment store writes it: anyone can make one up.
std::string MadeUpReceipt(const std::string& transaction, const std::string& product) {
    return Base64Encode(R"({"transaction_id":")" + transaction + R"(","product_id":")" + product + "\"}");
}

// Every row of every table of the store of the data folder, as text, each table's rows sorted: two
// equal dumps hold the same towns.
std::map<std::string, std::vector<std::string>> StoreRows(const std::string& dataFolder) {
    std::map<std::string, std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataFolder + "/town.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
    while (list != nullptr && sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& table : tables) {
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &read, nullptr);
        std::vector<std::string>& kept = rows[table];
        while (read != nullptr && sqlite3_step(read) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(read); ++column) {
                const unsigned char* text = sqlite3_column_text(read, column);
                row += (text != nullptr ? reinterpret_cast<const char*>(text) : "NULL") + std::string("|");
            }
            kept.push_back(std::move(row));
        }
        sqlite3_finalize(read);
        std::sort(kept.begin(), kept.end());
    }
    sqlite3_close(db);
    return rows;
}

// What a player's request of each paying or changing kind sends, each one a session acts on (the
// test checks it does); the rest of the client's requests are sent with an empty body.
const std::map<Request, std::string>& ActingBodies() {
    static const std::map<Request, std::string> bodies = {
        {{"billing", "present"},
         R"({"o":")" + MadeUpReceipt("P1", "town.gift.60") + R"(","i":"town.gift.60","a":)" +
             std::to_string(kRuleRecipient) + "}"},
        {{"billing", "order"},
         R"({"o":"O1","i":"town.ruby.60","r":")" + MadeUpReceipt("O1", "town.ruby.60") + "\"}"},
        {{"shop", "buynuse"}, R"({"s":2009,"a1":"","a2":""})"},
        {{"shop", "buynplace"}, R"({"s":2025,"x":0,"y":0,"d":1})"},
        {{"dragon", "editname"}, R"({"n":11,"m":"Nobody"})"},
        {{"tile_group", "unlock"}, R"({"i":100,"ct":0,"ca":3000})"},
    };
    return bodies;
}

// A server on a store of its own, and the cash of the town presents are sent to.
class ServerLoginRule : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running()) << server_.ErrorOutput();
        cashBefore_ = RecipientCash();
        ASSERT_GE(cashBefore_, 0);
    }
    int RecipientCash() {
        const std::unique_ptr<PropertyTree> login = LogIn(recipient_, kSampleMember);
        return login != nullptr ? login->GetInt("T", kRuleCashSlot) : -1;
    }

    StoreDataFolder data_;
    TestServer server_{false, data_.path};
    StoreSession recipient_{server_};
    int cashBefore_ = 0;
};

// Every request the client can send but the login, sent with no login key (the paying and changing
// ones with a body a session acts on), is refused; the store is as it was and the present's
// recipient is not credited. The same bodies sent in a session act.
TEST_F(ServerLoginRule, EveryRequestButTheLoginIsRefusedWithoutALoginKeyAndStoresNothing) {
    const std::map<std::string, std::vector<std::string>> stored = StoreRows(data_.path);
    ASSERT_FALSE(stored.at("account").empty());
    const StoreSession nobody{server_};  // no login: signed as account 0, with no key
    std::vector<Request> sent;
    for (const Request& request : QueuedRequests()) {
        if (request.first == "auth" && (request.second == "login" || request.second == "relogin")) continue;
        sent.push_back(request);
    }
    ASSERT_GT(sent.size(), 60U);
    for (const auto& [category, action] : sent) {
        const auto acting = ActingBodies().find({category, action});
        const std::unique_ptr<PropertyTree> reply =
            nobody.Send(category, action, acting != ActingBodies().end() ? acting->second : "{}");
        EXPECT_EQ(reply->GetInt("S"), -1) << category << "/" << action << " " << reply->ToJson();
    }
    EXPECT_EQ(StoreRows(data_.path), stored) << "nothing of a refused request is stored";
    EXPECT_EQ(RecipientCash(), cashBefore_) << "no present credited";

    StoreSession player{server_};
    ASSERT_NE(LogIn(player, kRuleBuyerMember), nullptr);
    for (const auto& [request, body] : ActingBodies()) {
        EXPECT_EQ(std::count(sent.begin(), sent.end(), request), 1) << request.first << "/" << request.second;
        const std::unique_ptr<PropertyTree> reply = player.Send(request.first, request.second, body);
        EXPECT_EQ(reply->GetInt("S"), 0)
            << request.first << "/" << request.second << " acts in a session " << reply->ToJson();
    }
    EXPECT_EQ(RecipientCash(), cashBefore_ + 60);
}

// An action no part of the server answers and no reply file names (a made-up name sent from a signed
// session) is refused, and nothing is stored.
TEST_F(ServerLoginRule, AMadeUpActionIsRefusedAndStoresNothing) {
    StoreSession player{server_};
    ASSERT_NE(LogIn(player, kSampleMember), nullptr);
    const std::map<std::string, std::vector<std::string>> stored = StoreRows(data_.path);
    ExpectRefused(player, {{"lair", "expand", R"({"c":-20})", -1, "no such action"},
                           {"lair", "hatch_now", R"({"n":1})", -1, "no such action"},
                           {"shop", "buynuse_free", R"({"s":2009})", -1, "no such action"}});
    EXPECT_EQ(StoreRows(data_.path), stored);
    EXPECT_EQ(player.Send("inven", "list", "{}")->GetInt("S"), 0) << "an action the game sends is answered";
}

// A session whose account has no town (a login a test queued without an account) is answered, but
// what it would change in the store (a present to another town) is refused whole.
TEST_F(ServerLoginRule, ASessionOfNoTownChangesNoTown) {
    server_.QueueReply("auth", "login", R"({"S":0,"D":{"NICKNAME":"Queued"}})");
    StoreSession townless{server_};
    const std::unique_ptr<PropertyTree> login = townless.Send("auth", "login", R"({"m":0})");
    ASSERT_EQ(login->GetInt("S"), 0) << login->ToJson();
    townless.account = 0;
    townless.loginKey = login->GetObject("D")->GetString("LOGIN_KEY");
    townless.loginTime = login->GetInt64("T");
    ASSERT_FALSE(townless.loginKey.empty());
    const std::map<std::string, std::vector<std::string>> stored = StoreRows(data_.path);

    EXPECT_EQ(townless.Send("billing", "present", ActingBodies().at({"billing", "present"}))->GetInt("S"),
              -1);
    EXPECT_EQ(townless.Send("auth", "resume", "{}")->GetInt("S"), 0) << "a read is answered";
    EXPECT_EQ(StoreRows(data_.path), stored);
    EXPECT_EQ(RecipientCash(), cashBefore_);
}
}  // namespace
