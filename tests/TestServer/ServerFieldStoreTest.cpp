// The town field's actions against the test server's store, spoken to as the client speaks: a
// harvest, a visitor's help and a mating receipt collected with it, a production or research ended
// for cash, an upgrade, a land unlock and money hung on a friend's tree pay and charge what the
// client shows, happen once, are kept across a restart on the same data folder, and a refused
// request changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "Network/ByteCodecs.h"
#include "Platform/LinuxPaymentStore.h"
#include "ServerCsv.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace field_store {
constexpr int32_t kNewMember = 30001;  // a member the store makes a town of its own for
constexpr int kReadyMine = 4;          // a gold mine whose production is done
constexpr int kBusyMine = 5;           // one whose production ends long after now
constexpr int kResearchHall = 6;
constexpr int kMoneyTree = 8;
constexpr int kIdleDragon = 11, kResearchedDragon = 12;
constexpr int kLevel = 0, kXp = 1, kGold = 2, kCash = 3, kEnergy = 4, kHeart = 5;
// The sample's gold mine pays 200 gold and 5 town XP; the login's harvest buff raises gold by 20 %
// and one, as the client pays it.
constexpr int kMineGold = 200 + 200 * 20 / 100 + 1, kMineXp = 5;

const PropertyTree& Data(const PropertyTree& reply) {
    static const PropertyTree kEmpty;
    const PropertyTree* data = reply.GetObject("D");
    return data != nullptr ? *data : kEmpty;
}

// Buys rubies through billing, as a store purchase the client hands over.
void BuyRubies(const StoreSession& session, const std::string& order) {
    const std::string receipt = Base64Encode(LinuxPaymentStore::MakeReceipt(order, "town.ruby.300"));
    const auto reply = session.Send("billing", "order",
                                    R"({"o":")" + order + R"(","i":"town.ruby.300","r":")" + receipt + "\"}");
    ASSERT_EQ(reply->GetInt("S"), 0) << reply->ToJson();
}

std::vector<int> Researches(const PropertyTree& login) {
    std::vector<int> dragons;
    for (int i = 0, size = login.GetArraySize("RESEARCHES"); i < size; ++i)
        dragons.push_back(login.GetObject("RESEARCHES", i)->GetInt("DRAGON_NO"));
    return dragons;
}

bool HoldsTileGroup(const PropertyTree& login, int group) {
    for (int i = 0, size = login.GetArraySize("TILE_GROUP_IDS"); i < size; ++i)
        if (login.GetInt("TILE_GROUP_IDS", i) == group) return true;
    return false;
}

// The member's login on a server started anew on the data folder, or null.
std::unique_ptr<PropertyTree> LoginAfterRestart(const std::string& folder, int32_t member) {
    TestServer restarted(false, folder);
    StoreSession session{restarted};
    return LogIn(session, member);
}

// The login's data without its session key: the town as the store serves it.
std::string TownText(const PropertyTree& login) {
    std::string text = login.ToJson();
    const std::string key = login.GetString("LOGIN_KEY");
    if (const size_t at = text.find(key); !key.empty() && at != std::string::npos) text.erase(at, key.size());
    return text;
}

// A request the store refuses: its status, and the account's town as the next login serves it
// unchanged.
void ExpectRefusedAndNothingChanged(StoreSession& session, int32_t member, const std::string& category,
                                    const std::string& action, const std::string& body, int status) {
    const std::unique_ptr<PropertyTree> before = LogIn(session, member);
    ASSERT_NE(before, nullptr);
    const auto reply = session.Send(category, action, body);
    EXPECT_EQ(reply->GetInt("S"), status)
        << category << "/" << action << " " << body << ": " << reply->ToJson();
    const std::unique_ptr<PropertyTree> after = LogIn(session, member);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before)) << action << " " << body;
    EXPECT_EQ(TownText(*after), TownText(*before)) << action << " " << body;
}

TEST(ServerFieldStore, AHarvestPaysTheShownAmountsOnceAndIsKeptAcrossARestart) {
    const StoreDataFolder data;
    std::vector<int> status;
    int64_t harvested = 0;
    {
        TestServer server(false, data.path);
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const int64_t before = ServerClockSeconds();
        const auto reply =
            session.Send("field", "harvest_batch", R"({"f":"4,0","a":"","d":"","r":"","t":0})");
        ASSERT_EQ(reply->GetInt("S"), 0) << reply->ToJson();
        status = StatusSlots(Data(*reply));
        EXPECT_EQ(status[kGold], login->GetInt("T", kGold) + kMineGold);
        EXPECT_EQ(status[kXp], login->GetInt("T", kXp) + kMineXp);
        const PropertyTree* mine =
            Data(*reply).GetObject("HARVEST") ? Data(*reply).GetObject("HARVEST")->GetObject("4") : nullptr;
        ASSERT_NE(mine, nullptr) << reply->ToJson();
        harvested = mine->GetInt64("LAST_HARVEST");
        EXPECT_GE(harvested, before);
        EXPECT_LE(harvested, ServerClockSeconds());

        // Tapped again, the mine has nothing to give; a batch with a mine still producing is refused
        // whole, the ready building in it too.
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_batch",
                                       R"({"f":"4,0","t":0})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_batch",
                                       R"({"f":"13,0","t":0})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_batch",
                                       R"({"f":"5,0","t":0})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_batch",
                                       R"({"f":"4;0","t":0})", -1);
    }
    const std::unique_ptr<PropertyTree> login = LoginAfterRestart(data.path, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    ASSERT_NE(FieldObject(*login, kReadyMine), nullptr);
    EXPECT_EQ(FieldObject(*login, kReadyMine)->GetInt64("LAST_HARVEST"), harvested);
}

// The receipts waiting on the dragons of a login, by dragon number: {hearts, gold}.
std::map<int, std::pair<int, int>> Receipts(const PropertyTree& login) {
    std::map<int, std::pair<int, int>> receipts;
    const PropertyTree* list = login.GetObject("RECEIPTABLE_MATING_DRAGONS");
    std::vector<std::string> keys;
    if (list != nullptr) list->GetKeys(keys);
    for (const std::string& key : keys) {
        const PropertyTree* row = list->GetObject(key);
        if (row->GetInt("RECEIPT_CNT") >= 1)
            receipts[row->GetInt("DRAGON_NO")] = {row->GetInt("EARNED_HEART"), row->GetInt("EARNED_GOLD")};
    }
    return receipts;
}

// The buildings a resume reply lists with a friend's help waiting: number -> the helper's account.
std::map<int, int> HelpedBuildings(const PropertyTree& data) {
    std::map<int, int> helped;
    for (int i = 0, size = data.GetArraySize("FOBJECT_FOR_ARBEIT"); i < size; ++i) {
        const PropertyTree* row = data.GetObject("FOBJECT_FOR_ARBEIT", i);
        helped[row->GetInt("NO")] = row->GetInt("ARBEIT_ACCOUNT_NO");
    }
    return helped;
}

TEST(ServerFieldStore, AVisitorsHelpAndAMatingReceiptArePaidOnceWithTheHarvestBatchAndKept) {
    // The sample mine's help table row: the helper gets 5 XP, 20 gold and a heart; the owner 3 XP
    // and 30 gold. The sample master carries a receipt of 15 hearts and 200 gold.
    constexpr int kHelperXp = 5, kHelperGold = 20, kHelperHearts = 1, kOwnerXp = 3, kOwnerGold = 30;
    RestartableStore store;
    std::vector<int> ownerStatus, helperStatus;
    int helper = 0, helpPoints = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession owner{server};
        // A resume before the store first serves the town's login leaves the sample's receipt to it.
        server.QueueReply("auth", "login",
                          ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json")));
        ASSERT_NE(LogIn(owner, kSampleMember), nullptr);
        ASSERT_EQ(owner.Send("auth", "resume", "")->GetInt("S"), 0);
        const std::unique_ptr<PropertyTree> ownerLogin = LogIn(owner, kSampleMember);
        ASSERT_NE(ownerLogin, nullptr);
        ASSERT_EQ(Receipts(*ownerLogin), (std::map<int, std::pair<int, int>>{{kIdleDragon, {15, 200}}}));
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kNewMember);
        ASSERT_NE(login, nullptr);
        helper = session.account;
        helpPoints = login->GetInt("ARBEIT_POINT");
        ASSERT_GE(helpPoints, 1);
        const std::pair<std::string, int> refused[] = {
            {R"({"a":10001,"n":"13,0","t":0})", -1},                             // a class that takes no help
            {R"({"a":77777,"n":"4,0","t":0})", -1},                              // no such town
            {R"({"a":10001,"n":"999,0","t":0})", -1},                            // no such building
            {R"({"a":)" + std::to_string(helper) + R"(,"n":"4,0","t":0})", -1},  // the own town
        };
        for (const auto& [body, status] : refused)
            ExpectRefusedAndNothingChanged(session, kNewMember, "friend", "arbeit_batch", body, status);

        // The help at the sample's mine pays the helper once; a second help there waits for the owner.
        const auto helped = session.Send("friend", "arbeit_batch", R"({"a":10001,"n":"4,0","t":0})");
        ASSERT_EQ(helped->GetInt("S"), 0) << helped->ToJson();
        helperStatus = StatusSlots(Data(*helped));
        std::vector<int> expected = StatusSlots(*login);
        expected[kXp] += kHelperXp;
        expected[kGold] += kHelperGold;
        expected[kHeart] += kHelperHearts;
        EXPECT_EQ(helperStatus, expected);
        ExpectRefusedAndNothingChanged(session, kNewMember, "friend", "arbeit_batch",
                                       R"({"a":10001,"n":"4,0","t":0})", -1);
        const std::unique_ptr<PropertyTree> helpedTown = LogIn(owner, kSampleMember);
        ASSERT_NE(helpedTown, nullptr);
        ASSERT_NE(FieldObject(*helpedTown, kReadyMine), nullptr);
        EXPECT_EQ(FieldObject(*helpedTown, kReadyMine)->GetInt("ARBEIT_ACCOUNT_NO"), helper);
        // Coming back to the foreground, the owner hears of the help and the receipt waiting.
        const auto resumed = owner.Send("auth", "resume", "");
        ASSERT_EQ(resumed->GetInt("S"), 0) << resumed->ToJson();
        EXPECT_EQ(HelpedBuildings(Data(*resumed)), (std::map<int, int>{{kReadyMine, helper}}));
        EXPECT_EQ(Receipts(Data(*resumed)), (std::map<int, std::pair<int, int>>{{kIdleDragon, {15, 200}}}));

        // The owner collects the help and the master's receipt in one batch, once each.
        const auto collected =
            owner.Send("field", "harvest_batch", R"({"f":"","a":"4,0","d":"11,1","r":"","t":1})");
        ASSERT_EQ(collected->GetInt("S"), 0) << collected->ToJson();
        ownerStatus = StatusSlots(Data(*collected));
        const auto collectedResume = owner.Send("auth", "resume", "");
        EXPECT_TRUE(HelpedBuildings(Data(*collectedResume)).empty()) << collectedResume->ToJson();
        EXPECT_TRUE(Receipts(Data(*collectedResume)).empty());
        expected = StatusSlots(*ownerLogin);
        expected[kXp] += kOwnerXp;
        expected[kGold] += kOwnerGold + 200;
        expected[kHeart] += 15;
        EXPECT_EQ(ownerStatus, expected);
        for (const char* again : {R"({"a":"4,0","t":0})", R"({"d":"11,0","t":0})", R"({"d":"12,0","t":0})",
                                  R"({"a":"13,0","t":0})"})
            ExpectRefusedAndNothingChanged(owner, kSampleMember, "field", "harvest_batch", again, -1);
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession owner{restarted};
    const std::unique_ptr<PropertyTree> ownerLogin = LogIn(owner, kSampleMember);
    ASSERT_NE(ownerLogin, nullptr);
    EXPECT_EQ(StatusSlots(*ownerLogin), ownerStatus);
    EXPECT_TRUE(Receipts(*ownerLogin).empty()) << "the receipt was taken";
    ASSERT_NE(FieldObject(*ownerLogin, kReadyMine), nullptr);
    EXPECT_FALSE(FieldObject(*ownerLogin, kReadyMine)->HasKey("ARBEIT_ACCOUNT_NO"))
        << "the help was collected";
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kNewMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), helperStatus);
    EXPECT_EQ(login->GetInt("ARBEIT_POINT"), helpPoints - 1);
}

// The helps a town may still receive as its visit shows them ("ARBEIT_REMAIN_COUNT" and
// "ARBEIT_REMAIN_FOBJECT"), or -1 each when the visit was refused.
std::pair<int, int> HelpsLeft(const StoreSession& visitor, int32_t host) {
    const auto visit = visitor.Send("friend", "visit", R"({"a":)" + std::to_string(host) + "}");
    if (visit->GetInt("S") != 0) return {-1, -1};
    return {Data(*visit).GetInt("ARBEIT_REMAIN_COUNT"), Data(*visit).GetInt("ARBEIT_REMAIN_FOBJECT")};
}

TEST(ServerFieldStore, ATownTakesNoMoreHelpsThanItMayReceiveAndKeepsTheCount) {
    // The visit shows a town that never received a help 3 helps to receive and 2 objects to help:
    // the sample town's gold mines 4 and 5. Its money tree 8 takes no help (a tap on it in a
    // friend's town opens the tree's own list), and is no object to help.
    constexpr int32_t kOtherHost = 30002;
    RestartableStore store;
    int helper = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession owner{server};
        ASSERT_NE(LogIn(owner, kSampleMember), nullptr);
        StoreSession other{server};
        ASSERT_NE(LogIn(other, kOtherHost), nullptr);
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kNewMember);
        ASSERT_NE(login, nullptr);
        helper = session.account;
        ASSERT_GE(login->GetInt("ARBEIT_POINT"), 4) << "the helper has a point beyond the host's helps";
        ASSERT_EQ(HelpsLeft(session, kSampleMember), std::make_pair(3, 2));

        ExpectRefusedAndNothingChanged(session, kNewMember, "friend", "arbeit_batch",
                                       R"({"a":10001,"n":"8,0","t":0})", -1);
        const auto helped = session.Send("friend", "arbeit_batch", R"({"a":10001,"n":"4,0|5,0","t":0})");
        ASSERT_EQ(helped->GetInt("S"), 0) << helped->ToJson();
        EXPECT_EQ(HelpsLeft(session, kSampleMember), std::make_pair(1, 0))
            << "a help left, nowhere to give it";
        // The owner collects the mine's help, so the mine takes one again: the town's last.
        const auto collected =
            owner.Send("field", "harvest_batch", R"({"f":"","a":"4,0","d":"","r":"","t":0})");
        ASSERT_EQ(collected->GetInt("S"), 0) << collected->ToJson();
        EXPECT_EQ(HelpsLeft(session, kSampleMember), std::make_pair(1, 1));
        const auto last = session.Send("friend", "arbeit_batch", R"({"a":10001,"n":"4,0","t":0})");
        ASSERT_EQ(last->GetInt("S"), 0) << last->ToJson();
        EXPECT_EQ(HelpsLeft(session, kSampleMember), std::make_pair(0, 0));
        // Collected again, the mine could take a help, but the town has none left to receive; the
        // helper's last point is still good in another town.
        ASSERT_EQ(
            owner.Send("field", "harvest_batch", R"({"f":"","a":"4,0","d":"","r":"","t":0})")->GetInt("S"),
            0);
        ExpectRefusedAndNothingChanged(session, kNewMember, "friend", "arbeit_batch",
                                       R"({"a":10001,"n":"4,0","t":0})", -1);
        EXPECT_EQ(HelpsLeft(session, kSampleMember), std::make_pair(0, 1));
        const auto elsewhere = session.Send(
            "friend", "arbeit_batch", R"({"a":)" + std::to_string(other.account) + R"(,"n":"4,0","t":0})");
        ASSERT_EQ(elsewhere->GetInt("S"), 0) << elsewhere->ToJson();
        EXPECT_EQ(HelpsLeft(session, other.account), std::make_pair(2, 1));
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    ASSERT_NE(LogIn(session, kNewMember), nullptr);
    ASSERT_EQ(session.account, helper);
    EXPECT_EQ(HelpsLeft(session, kSampleMember), std::make_pair(0, 1)) << "the count is kept";
}

// The money tree (摇钱树, 30 rubies) yields nothing the town collects, and its card promises
// nothing: the bundle's harvest table, which fills the card's yield, has no row for it, and a tree
// bought and left an hour (the server's clock moved on) gives a harvest nothing: it is refused with
// nothing changed. The card once read "最多 500" gold, never paid.
TEST(ServerFieldStore, ABoughtMoneyTreeYieldsNothingAnHourLaterAsItsCardShows) {
    constexpr int kTreeClass = 1009;
    const server::CsvTable harvests = server::CsvTable::Read(SourcePath("assets/master_harvest.csv"));
    for (size_t row = 0; row < harvests.Rows(); ++row)
        EXPECT_NE(harvests.Int(row, "master_fobject_id"), kTreeClass) << "the card would show a yield";
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    const auto tree = session.Send("shop", "buynplace", R"({"s":2024,"x":12,"y":0,"d":1})");
    ASSERT_EQ(tree->GetInt("S"), 0) << tree->ToJson();
    EXPECT_EQ(Data(*tree).GetInt("T", kCash), login->GetInt("T", kCash) - 30);
    const PropertyTree* placed = Data(*tree).GetObject("FOBJECT_INFO");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetInt("MASTER_FOBJECT_ID"), kTreeClass);
    server.AdvanceClock(3600);
    ExpectRefusedAndNothingChanged(
        session, kSampleMember, "field", "harvest_batch",
        R"({"f":")" + std::to_string(placed->GetInt("NO")) + R"(,0","a":"","d":"","r":"","t":0})", -1);
}

TEST(ServerFieldStore, TimersEndedForCashChargeTheShownPriceAndPayOnce) {
    const StoreDataFolder data;
    std::vector<int> status;
    {
        TestServer server(false, data.path);
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
        BuyRubies(session, "field-1");
        BuyRubies(session, "field-2");
        // The mine's production runs again from its harvest: ten minutes at one cash a started minute.
        const auto harvest = session.Send("field", "harvest_batch", R"({"f":"4,0","t":0})");
        ASSERT_EQ(harvest->GetInt("S"), 0);
        const std::vector<int> afterHarvest = StatusSlots(Data(*harvest));
        const int64_t ends =
            Data(*harvest).GetObject("HARVEST")->GetObject("4")->GetInt64("LAST_HARVEST") + 600;
        // Short of the price by one cash.
        ExpectRefusedAndNothingChanged(
            session, kSampleMember, "field", "harvest_unlock",
            R"({"n":4,"c":)" + std::to_string((ends - ServerClockSeconds() - 1) / 60) + "}", -7102);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_unlock", R"({"n":3,"c":5})",
                                       -1);
        const int64_t left = (ends - ServerClockSeconds() - 1) / 60 + 1;
        const auto unlocked =
            session.Send("field", "harvest_unlock", R"({"n":4,"c":)" + std::to_string(left) + "}");
        ASSERT_EQ(unlocked->GetInt("S"), 0) << unlocked->ToJson();
        EXPECT_EQ(Data(*unlocked).GetInt("FOBJECT_NO"), kReadyMine);
        EXPECT_EQ(Data(*unlocked).GetInt("COST_CASH"), left);
        EXPECT_EQ(Data(*unlocked).GetInt("T", kCash), afterHarvest[kCash] - left);
        EXPECT_EQ(Data(*unlocked).GetInt("T", kGold), afterHarvest[kGold] + 200)
            << "no buff on a paid finish";
        EXPECT_EQ(Data(*unlocked).GetInt("T", kXp), afterHarvest[kXp] + kMineXp);

        // Research 1 takes the login's forced 60 seconds once; it costs 100 gold and 1 energy.
        const int64_t startedAt = ServerClockSeconds();
        const auto started = session.Send("research", "start", R"({"dn":15,"fn":6,"ri":1})");
        ASSERT_EQ(started->GetInt("S"), 0) << started->ToJson();
        EXPECT_EQ(Data(*started).GetInt("T", kGold), Data(*unlocked).GetInt("T", kGold) - 100);
        EXPECT_EQ(Data(*started).GetInt("T", kEnergy), Data(*unlocked).GetInt("T", kEnergy) - 1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "research", "start",
                                       R"({"dn":15,"fn":6,"ri":1})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "research", "start",
                                       R"({"dn":15,"fn":4,"ri":1})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "research", "start",
                                       R"({"dn":99,"fn":6,"ri":1})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "research", "unlock", R"({"dn":15,"c":0})",
                                       -7102);
        // Collected while it still runs, the research gives nothing and goes on.
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_batch",
                                       R"({"r":"15,0","t":0})", -1);
        // What is left of the 60 seconds at one cash per started 2 minutes, as the client prices it.
        const int64_t price = (startedAt + 60 - ServerClockSeconds() - 1) / 120 + 1;
        ASSERT_EQ(price, 1);
        const auto ended =
            session.Send("research", "unlock", R"({"dn":15,"c":)" + std::to_string(price) + "}");
        ASSERT_EQ(ended->GetInt("S"), 0) << ended->ToJson();
        EXPECT_EQ(Data(*ended).GetInt("DRAGON_NO"), kJade);
        EXPECT_EQ(Data(*ended).GetInt("T", kCash), Data(*started).GetInt("T", kCash) - price);
        EXPECT_EQ(Data(*ended).GetInt("T", kGold), Data(*started).GetInt("T", kGold) + 300);
        EXPECT_EQ(Data(*ended).GetInt("T", kXp), Data(*started).GetInt("T", kXp) + 10);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "research", "unlock",
                                       R"({"dn":15,"c":)" + std::to_string(price) + "}", -1);

        // The sample's dragon 12 ended research 2 long ago: collected once, it pays 20 hearts and 50 XP.
        const auto collected = session.Send("field", "harvest_batch", R"({"f":"","r":"12,0","t":0})");
        ASSERT_EQ(collected->GetInt("S"), 0) << collected->ToJson();
        EXPECT_EQ(Data(*collected).GetInt("T", kHeart), Data(*ended).GetInt("T", kHeart) + 20);
        EXPECT_EQ(Data(*collected).GetInt("T", kXp), Data(*ended).GetInt("T", kXp) + 50);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "harvest_batch",
                                       R"({"r":"12,0","t":0})", -1);
        status = StatusSlots(Data(*collected));
    }
    const std::unique_ptr<PropertyTree> login = LoginAfterRestart(data.path, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    EXPECT_TRUE(Researches(*login).empty()) << "both researches are over";
}

TEST(ServerFieldStore, AnUpgradeAndALandUnlockChargeTheirRowsAndAreKept) {
    const StoreDataFolder data;
    std::vector<int> status;
    {
        TestServer server(false, data.path);
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "upgrade",
                                       R"({"f":4,"n":1012,"ct":0,"ca":1999,"t":0})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "upgrade",
                                       R"({"f":3,"n":1012,"ct":0,"ca":2000,"t":0})", -1);
        const auto upgraded = session.Send("field", "upgrade", R"({"f":4,"n":1012,"ct":0,"ca":2000,"t":0})");
        ASSERT_EQ(upgraded->GetInt("S"), 0) << upgraded->ToJson();
        const PropertyTree* info = Data(*upgraded).GetObject("FOBJECT_INFO");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetInt("NO"), kReadyMine);
        EXPECT_EQ(info->GetInt("MASTER_FOBJECT_ID"), 1012);
        EXPECT_EQ(info->GetInt("POS_X"), FieldObject(*login, kReadyMine)->GetInt("POS_X"));
        EXPECT_GE(info->GetInt64("LAST_HARVEST"), ServerClockSeconds() - 5)
            << "the new mine starts producing";
        EXPECT_EQ(Data(*upgraded).GetInt("CURRENCY_AMOUNT"), 2000);
        EXPECT_EQ(Data(*upgraded).GetInt("T", kGold), login->GetInt("T", kGold) - 2000);
        // The second tap: a level-2 mine has no upgrade row.
        ExpectRefusedAndNothingChanged(session, kSampleMember, "field", "upgrade",
                                       R"({"f":4,"n":1012,"ct":0,"ca":2000,"t":0})", -1);

        // Land 101 waits for land 100; 100 costs 3,000 gold at the town's level 5.
        ExpectRefusedAndNothingChanged(session, kSampleMember, "tile_group", "unlock",
                                       R"({"i":101,"ct":0,"ca":6000})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "tile_group", "unlock",
                                       R"({"i":100,"ct":0,"ca":300})", -1);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "tile_group", "unlock",
                                       R"({"i":1,"ct":0,"ca":1000})", -1);
        const auto land = session.Send("tile_group", "unlock", R"({"i":100,"ct":0,"ca":3000})");
        ASSERT_EQ(land->GetInt("S"), 0) << land->ToJson();
        EXPECT_EQ(Data(*land).GetInt("UNLOCK_TILE_GROUP_ID"), 100);
        EXPECT_EQ(Data(*land).GetInt("CASH_COST"), 0);
        EXPECT_EQ(Data(*land).GetArraySize("FOBJECT_LIST"), 0) << "nothing of the town stands there yet";
        EXPECT_EQ(Data(*land).GetInt("T", kGold), Data(*upgraded).GetInt("T", kGold) - 3000);
        ExpectRefusedAndNothingChanged(session, kSampleMember, "tile_group", "unlock",
                                       R"({"i":100,"ct":0,"ca":3000})", -1);
        status = StatusSlots(Data(*land));
    }
    const std::unique_ptr<PropertyTree> login = LoginAfterRestart(data.path, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    EXPECT_EQ(FieldObject(*login, kReadyMine)->GetInt("MASTER_FOBJECT_ID"), 1012);
    EXPECT_TRUE(HoldsTileGroup(*login, 100));
    EXPECT_TRUE(HoldsTileGroup(*login, 101)) << "the land linked to 100 opens with it";
}

TEST(ServerFieldStore, MoneyHungOnAnotherTownsTreeIsPaidOncePerCooldownAndListed) {
    RestartableStore store;
    int hangerCash = 0, ownerCash = 0, hanger = 0;
    const std::string hang = R"({"a":10001,"n":8,"t":1,"m":20,"s":"For your tree"})";
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession owner{server};
        const std::unique_ptr<PropertyTree> ownerLogin = LogIn(owner, kSampleMember);
        ASSERT_NE(ownerLogin, nullptr);
        ownerCash = ownerLogin->GetInt("T", kCash);
        // A player of a town of its own hangs money on the sample town's tree, whose old money
        // has long passed its cool-down.
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kNewMember);
        ASSERT_NE(login, nullptr);
        hanger = session.account;
        ASSERT_NE(hanger, kSampleMember);
        const std::pair<std::string, int> refused[] = {
            {R"({"a":10001,"n":8,"t":1,"m":25,"s":"x"})", -1},   // not an amount the list offers
            {R"({"a":10001,"n":4,"t":1,"m":20,"s":"x"})", -1},   // a gold mine, not a money tree
            {R"({"a":10001,"n":8,"t":0,"m":20,"s":"x"})", -1},   // gold is never hung
            {R"({"a":77777,"n":8,"t":1,"m":20,"s":"x"})", -1},   // no such town
            {R"({"a":10001,"n":8,"t":1,"m":200,"s":"x"})", -9},  // more cash than held
        };
        for (const auto& [body, status] : refused)
            ExpectRefusedAndNothingChanged(session, kNewMember, "moneytree", "hang", body, status);
        const auto hung = session.Send("moneytree", "hang", hang);
        ASSERT_EQ(hung->GetInt("S"), 0) << hung->ToJson();
        const PropertyTree* info = Data(*hung).GetObject("FOBJECT_INFO");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetInt("NO"), kMoneyTree);
        EXPECT_EQ(info->GetInt("MONEYTREE_ACCOUNT_NO"), hanger);
        EXPECT_EQ(info->GetInt("MONEYTREE_CURRENCY_AMOUNT"), 20);
        EXPECT_EQ(info->GetInt("MONEYTREE_CURRENCY_TYPE"), 1);
        hangerCash = Data(*hung).GetInt("T", kCash);
        EXPECT_EQ(hangerCash, login->GetInt("T", kCash) - 20);
        // The same hang again, and the tree's owner hanging on it, wait for the tree's cool-down.
        ExpectRefusedAndNothingChanged(session, kNewMember, "moneytree", "hang", hang, -1);
        ExpectRefusedAndNothingChanged(owner, kSampleMember, "moneytree", "hang", hang, -1);
    }
    TestServer& restarted = store.Start();
    StoreSession owner{restarted};
    const std::unique_ptr<PropertyTree> ownerLogin = LogIn(owner, kSampleMember);
    ASSERT_NE(ownerLogin, nullptr);
    EXPECT_EQ(ownerLogin->GetInt("T", kCash), ownerCash + 20) << "the hung money is the tree's town's";
    ASSERT_NE(FieldObject(*ownerLogin, kMoneyTree), nullptr);
    EXPECT_EQ(FieldObject(*ownerLogin, kMoneyTree)->GetInt("MONEYTREE_ACCOUNT_NO"), hanger);
    const auto history = owner.Send("moneytree", "history", R"({"p":1})");
    ASSERT_EQ(history->GetInt("S"), 0) << history->ToJson();
    EXPECT_EQ(Data(*history).GetInt("TOTAL"), 1);
    ASSERT_EQ(Data(*history).GetArraySize("LIST"), 1);
    const PropertyTree* row = Data(*history).GetObject("LIST", 0);
    EXPECT_EQ(row->GetInt("ACCOUNT_NO"), hanger);
    EXPECT_EQ(row->GetString("TOWN_NAME"), "Sample") << "the hanger's nickname";
    EXPECT_EQ(row->GetString("MESSAGE"), "For your tree");
    EXPECT_EQ(row->GetInt("CURRENCY_AMOUNT"), 20);
    EXPECT_EQ(Data(*owner.Send("moneytree", "history", R"({"p":2})")).GetArraySize("LIST"), 0);
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kNewMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetInt("T", kCash), hangerCash);
    EXPECT_EQ(Data(*session.Send("moneytree", "history", R"({"p":1})")).GetInt("TOTAL"), 0)
        << "the hanger's own trees hold nothing";
    ExpectRefusedAndNothingChanged(session, kNewMember, "moneytree", "hang", hang, -1);
}
}  // namespace field_store
