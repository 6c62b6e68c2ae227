// What the screen offers for a price is what the test server charges and pays, spoken to as the
// client speaks: a feed batch costs the hearts of each feed's level and keeps the dragon's growth
// across a restart; a treasure box (from the bag, from the shop, a gold box with its key) pays one
// reward of its contents list, drawn by their weights, and takes what its use consumes; a battle's
// bonus box adds its chest to a win, and a skipped battle pays the skip button's price. Whatever
// cannot be paid is refused with nothing taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "e2e/StoredTownSupport.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace server_paid_actions {
constexpr int kGold = 2, kCash = 3, kHearts = 5;
constexpr int kSmall = kCooling;  // 小不点: level 1, no XP, standing
constexpr int kUsable = 6, kObject = 1;
constexpr int kWoodenBox = 3003, kGoldKey = 3004, kGoldBox = 3007, kEnergyPack = 3001, kCherryTree = 1004;
constexpr int kBoxRow = 2008, kKeyRow = 2021;

std::string Feed(int dragonNo, int xpSum) {
    return R"({"n":)" + std::to_string(dragonNo) + R"(,"h":)" + std::to_string(xpSum) + "}";
}

std::string BuyAndUse(int shopId) { return R"({"s":)" + std::to_string(shopId) + R"(,"a1":"","a2":""})"; }

// The dragon's level and XP as a login lists it; {-1, -1} when it lists no such dragon.
std::pair<int, int> Growth(const PropertyTree& login, int dragonNo) {
    const PropertyTree* dragon = Dragon(login, dragonNo);
    return dragon ? std::pair{dragon->GetInt("LEVEL"), dragon->GetInt("XP")} : std::pair{-1, -1};
}

// The one reward an opened box's reply lists: {kind, id, count}, or {-1, -1, -1}.
struct Paid {
    int kind = -1, id = -1, count = -1;
    bool operator==(const Paid&) const = default;
};
Paid BoxReward(const PropertyTree& reply) {
    const PropertyTree* effect =
        reply.GetObject("D") ? reply.GetObject("D")->GetObject("USE_EFFECT") : nullptr;
    if (effect == nullptr || effect->GetArraySize("DATA") != 1) return {};
    const PropertyTree* reward = effect->GetObject("DATA", 0)->GetObject("REWARD");
    return reward ? Paid{reward->GetInt("OBJECT_KIND"), reward->GetInt("REF_ID"), reward->GetInt("CNT")}
                  : Paid{};
}

TEST(ServerPaidActions, AFeedBatchCostsEachFeedsHeartsLevelByLevelAndTheGrowthOutlivesARestart) {
    RestartableStore store;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        ASSERT_EQ(Growth(*login, kSmall), std::pair(1, 0));
        int hearts = StatusSlots(*login)[kHearts];
        // Level 1: 10 XP to complete, a feed costs 1 heart for 5 XP; level 2: 30 XP, 2 hearts for 8.
        const struct {
            int xpSum;
            int status;
            std::pair<int, int> growth;
            int heartsSpent;
            const char* what;
        } cases[] = {
            {5, 0, {1, 5}, 1, "one feed of level 1"},
            {7, -1, {1, 5}, 0, "no whole number of feeds: 5, then level 2's 8 is past the sum"},
            {13, 0, {2, 8}, 3, "the feed that completes level 1, then one of level 2"},
            {0, -1, {2, 8}, 0, "no feed"},
            {-8, -1, {2, 8}, 0, "a negative sum"},
            {10000, -1, {2, 8}, 0, "feeds past the table's highest level"},
            // Level 2's last three feeds (8 XP, 2 hearts), level 3's five (12, 3), level 4's eight (16, 4).
            {24 + 60 + 128, 0, {5, 10}, 6 + 15 + 32, "up to the highest level at each feed's price"},
            {20, -1, {5, 10}, 0, "no feed at the highest level"},
        };
        for (const auto& c : cases) {
            const std::unique_ptr<PropertyTree> fed = session.Send("dragon", "heart", Feed(kSmall, c.xpSum));
            EXPECT_EQ(fed->GetInt("S"), c.status) << c.what;
            login = LogIn(session, kSampleMember);
            ASSERT_NE(login, nullptr);
            // What DragonDesk::Feed says it answers: the account's status array, which the client
            // leaves alone.
            if (c.status == 0 && fed->GetObject("D") != nullptr) {
                EXPECT_EQ(StatusSlots(*fed->GetObject("D")), StatusSlots(*login)) << c.what;
            }
            EXPECT_EQ(Growth(*login, kSmall), c.growth) << c.what;
            hearts -= c.heartsSpent;
            EXPECT_EQ(StatusSlots(*login)[kHearts], hearts) << c.what;
        }
        EXPECT_EQ(session.Send("dragon", "heart", Feed(99, 5))->GetInt("S"), -1) << "no such dragon";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Growth(*login, kSmall), std::pair(5, 10)) << "the growth the feeds gave, kept";
    EXPECT_EQ(Growth(*login, kJade).first, 5);
    EXPECT_EQ(session.Send("dragon", "heart", Feed(kJade, 20))->GetInt("S"), -1) << "the highest level";
}

TEST(ServerPaidActions, AFeedTheHeartsDoNotCoverIsRefusedWhole) {
    RestartableStore store;
    ASSERT_TRUE(store.Start().Running());
    store.Stop();
    SetStatusSlots(store.Folder(), kSampleMember, {{kHearts, 2}});
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    // Three feeds from level 1: 1 + 1 hearts to complete it, then 2 for level 2's first.
    EXPECT_EQ(session.Send("dragon", "heart", Feed(kSmall, 5 + 5 + 8))->GetInt("S"), -1);
    std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Growth(*login, kSmall), std::pair(1, 0)) << "nothing of the batch";
    EXPECT_EQ(StatusSlots(*login)[kHearts], 2);
    EXPECT_EQ(session.Send("dragon", "heart", Feed(kSmall, 5 + 5))->GetInt("S"), 0) << "two feeds it covers";
    login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Growth(*login, kSmall), std::pair(2, 0));
    EXPECT_EQ(StatusSlots(*login)[kHearts], 0);
}

// Opens a box of the bag with the server's next draw planned to roll `roll`: the use's reply.
std::unique_ptr<PropertyTree> OpenFromTheBag(SampleSession& sample, int boxId, const char* roll) {
    sample.server.PlanDraws(roll);
    return sample.session.Send("inven", "use", R"({"i":)" + std::to_string(boxId) + "}");
}

// The wooden box's contents list: 1000 gold (weight 40), a cherry tree (30), a fire ball (20), a
// dragon (10); a roll names the row it falls in.
TEST(ServerPaidActions, ABoxFromTheBagOrTheShopPaysTheContentsRowItsDrawNamesAndTakesTheBoxOrItsPrice) {
    SampleSession sample;
    ASSERT_NE(sample.login, nullptr);
    ASSERT_EQ(Held(*sample.login, kUsable, kWoodenBox), 1);
    const std::unique_ptr<PropertyTree> opened = OpenFromTheBag(sample, kWoodenBox, "0");
    ASSERT_EQ(opened->GetInt("S"), 0);
    EXPECT_EQ(BoxReward(*opened), (Paid{5, 0, 1000})) << "the first row: its text's 1000 gold";
    std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after)[kGold], StatusSlots(*sample.login)[kGold] + 1000);
    EXPECT_EQ(Held(*after, kUsable, kWoodenBox), 0) << "the box is taken";
    EXPECT_EQ(sample.session.Send("inven", "use", R"({"i":3003})")->GetInt("S"), -1) << "no box left";

    sample.server.PlanDraws("40");
    const std::unique_ptr<PropertyTree> bought = sample.session.Send("shop", "buynuse", BuyAndUse(kBoxRow));
    ASSERT_EQ(bought->GetInt("S"), 0);
    EXPECT_EQ(BoxReward(*bought), (Paid{kObject, kCherryTree, 1})) << "roll 40: the second row";
    const std::unique_ptr<PropertyTree> shopped = LogIn(sample.session, kSampleMember);
    ASSERT_NE(shopped, nullptr);
    EXPECT_EQ(StatusSlots(*shopped)[kCash], StatusSlots(*after)[kCash] - 30) << "the row's 30 rubies";
    EXPECT_EQ(Held(*shopped, kObject, kCherryTree), Held(*after, kObject, kCherryTree) + 1);

    sample.server.PlanDraws("95");
    const std::unique_ptr<PropertyTree> dragon = sample.session.Send("shop", "buynuse", BuyAndUse(kBoxRow));
    const std::unique_ptr<PropertyTree> hatchery = LogIn(sample.session, kSampleMember);
    ASSERT_NE(hatchery, nullptr);
    if (dragon->GetInt("S") == 0) {
        EXPECT_EQ(BoxReward(*dragon).kind, 13) << "roll 95: the dragon, as an egg";
        const PropertyTree* element = dragon->GetObject("D")->GetObject("USE_EFFECT")->GetObject("DATA", 0);
        ASSERT_NE(element->GetObject("DATA"), nullptr);
        EXPECT_GT(element->GetObject("DATA")->GetArraySize("LAIR_LIST"), 0) << "the lair it lies in";
        EXPECT_EQ(StatusSlots(*hatchery)[kCash], StatusSlots(*shopped)[kCash] - 30);
    } else {
        EXPECT_EQ(StatusSlots(*hatchery)[kCash], StatusSlots(*shopped)[kCash])
            << "every lair taken: refused whole";
    }
}

TEST(ServerPaidActions, AGoldBoxOpenedWithItsKeyTakesBothAndAKeyWithoutItsBoxIsRefused) {
    SampleSession sample;
    ASSERT_NE(sample.login, nullptr);
    ASSERT_EQ(Held(*sample.login, kUsable, kGoldBox), 1);
    ASSERT_EQ(Held(*sample.login, kUsable, kGoldKey), 1);
    const std::unique_ptr<PropertyTree> opened = OpenFromTheBag(sample, kGoldBox, "0");
    ASSERT_EQ(opened->GetInt("S"), 0);
    EXPECT_EQ(BoxReward(*opened), (Paid{kUsable, kEnergyPack, 1})) << "the gold box's first row";
    const std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Held(*after, kUsable, kGoldBox), 0);
    EXPECT_EQ(Held(*after, kUsable, kGoldKey), 0) << "the key opened it and is gone, as the screen shows";
    EXPECT_EQ(Held(*after, kUsable, kEnergyPack), Held(*sample.login, kUsable, kEnergyPack) + 1);
    // The shop's key is used at once on the box it opens: with none held it cannot be, and is not sold.
    EXPECT_EQ(sample.session.Send("shop", "buynuse", BuyAndUse(kKeyRow))->GetInt("S"), -1);
    const std::unique_ptr<PropertyTree> refused = LogIn(sample.session, kSampleMember);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(StatusSlots(*refused)[kCash], StatusSlots(*after)[kCash]) << "nothing taken";
}

// 6004, the stone golem: 50 gold to fight, the skip button "g 100"; the bonus box 300 gold.
TEST(ServerPaidActions, ABonusBoxAddsItsChestToAWinAndASkippedFightPaysTheSkipPrice) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(session.Send("mission", "start", R"({"n":13,"m":0,"e":6004,"p":"1001"})")->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> finish =
        session.Send("mission", "finish", R"({"n":13,"m":0,"e":6004,"s":1,"h":""})");
    ASSERT_EQ(finish->GetInt("S"), 0);
    const PropertyTree* chests = finish->GetObject("D")->GetObject("REWARD");
    ASSERT_NE(chests, nullptr);
    std::vector<std::string> keys;
    chests->GetKeys(keys);
    ASSERT_EQ(keys.size(), 8u) << "the sample's seven entries and the bonus chest";
    EXPECT_EQ(chests->GetObject("8")->GetInt("OBJECT_KIND"), 5);
    EXPECT_EQ(chests->GetObject("8")->GetInt("CNT"), 400);
    EXPECT_FALSE(finish->GetObject("D")->HasKey("BONUS_REWARD"));
    const PropertyTree* medal = finish->GetObject("D")->GetObject("REWARD_MEDAL");
    ASSERT_NE(medal, nullptr) << "the first win against the golem earns the bronze medal";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after)[kGold],
              StatusSlots(*before)[kGold] - 50 - 300 - 100 + 150 + 400 + medal->GetInt("CNT"))
        << "fee, bonus box and skip paid; chest, bonus chest and medal gained";
}

// A skip the purse cannot pay is refused whole, and the battle stays open for the finish the player
// can pay; without the bonus box a win pays the sample's chests alone.
TEST(ServerPaidActions, ASkipThePurseCannotPayIsRefusedWhole) {
    RestartableStore store;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
        ASSERT_EQ(session.Send("mission", "start", R"({"n":13,"m":0,"e":6001,"p":""})")->GetInt("S"), 0);
    }
    store.Stop();
    SetStatusSlots(store.Folder(), kSampleMember, {{kCash, 0}});
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(session.Send("mission", "finish", R"({"n":13,"m":0,"e":6001,"s":1,"h":""})")->GetInt("S"), -1)
        << "the slime's skip costs a ruby";
    const std::unique_ptr<PropertyTree> plain =
        session.Send("mission", "finish", R"({"n":13,"m":0,"e":6001,"s":0,"h":""})");
    ASSERT_EQ(plain->GetInt("S"), 0) << "the battle was left open";
    std::vector<std::string> keys;
    plain->GetObject("D")->GetObject("REWARD")->GetKeys(keys);
    EXPECT_EQ(keys.size(), 7u) << "no bonus box bought";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after)[kGold], StatusSlots(*before)[kGold] + 150) << "the sample's gold chest";
}

// 赤焰 as the resource: grade 2 at 300 parts price, 30%; the login's laboratory week adds a quarter
// (7) and 5 points: the laboratory shows 42%, and its retry 42 + 10%. A roll at the rate fails.
TEST(ServerPaidActions, TheLaboratoryFailsAtTheRateItShowsAndItsPaidRetryCanFailToo) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(session.Send("spread", "unlock", R"({"f":30,"c":6})")->GetInt("S"), 0) << "an hour's cool-down";
    ASSERT_TRUE(CollectSampleTournamentUnpaid(session)) << "赤焰, the resource, home from the tournament";
    server.PlanDraws("42,52");
    const std::unique_ptr<PropertyTree> first =
        session.Send("spread", "spread", R"({"f":30,"b":15,"m":11,"p":1})");
    ASSERT_EQ(first->GetInt("S"), 0);
    EXPECT_EQ(first->GetObject("D")->GetInt("RESULT"), 0) << "a roll of 42 is not under 42%";
    const std::unique_ptr<PropertyTree> retry =
        session.Send("spread", "retry", R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":1,"c":5})");
    ASSERT_EQ(retry->GetInt("S"), 0);
    EXPECT_EQ(retry->GetObject("D")->GetInt("RESULT"), 0) << "nor 52 under 52%";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Dragon(*after, 11), nullptr) << "the resource is consumed all the same";
    ASSERT_NE(Dragon(*after, kJade), nullptr);
    EXPECT_NE(Dragon(*after, kJade)->GetInt("COSTUME02"), 2) << "no wing moved";
    EXPECT_EQ(StatusSlots(*after)[kCash], StatusSlots(*before)[kCash] - 6 - 5) << "unlock and retry paid";
    EXPECT_EQ(session.Send("spread", "retry", R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":1,"c":5})")
                  ->GetInt("S"),
              -1)
        << "one retry per try";
}

// The storage slot's price and the most slots are the constants table's, the figures the client
// reads: a table that asks 7 rubies and allows one slot more than the town has is held to both.
TEST(ServerPaidActions, TheStorageSlotsPriceAndCapAreTheConstantsTables) {
    const ServerRootWith root(kBriefBusyTimeout);
    const StoreDataFolder data;
    std::string constants;
    {
        std::ifstream in(root.Path() + "/master_constants_client.csv");
        constants.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        TestServer server(false, data.path, 0, root.Path());
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const int slots = login->GetInt("DRAGON_INVENTORY_COUNT");
        for (const auto& [key, value] : {std::pair<std::string, int>{"DRAGON_INVENTORY_EXPAND_RUBY", 7},
                                         {"DRAGON_INVENTORY_MAX", slots + 1}}) {
            const size_t at = constants.find(key + ";");
            ASSERT_NE(at, std::string::npos) << key;
            constants.replace(at, constants.find('\n', at) - at, key + ";" + std::to_string(value));
        }
    }
    std::ofstream(root.Path() + "/master_constants_client.csv") << constants;
    TestServer server(false, data.path, 0, root.Path());
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(session.Send("dragon", "add_dragoninven", "{}")->GetInt("S"), 0);
    EXPECT_EQ(session.Send("dragon", "add_dragoninven", "{}")->GetInt("S"), -1) << "the table's most slots";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after)[kCash], StatusSlots(*before)[kCash] - 7) << "the table's price, once";
    EXPECT_EQ(after->GetInt("DRAGON_INVENTORY_COUNT"), before->GetInt("DRAGON_INVENTORY_COUNT") + 1);
}
}  // namespace server_paid_actions

namespace server_paid_actions {
// A shop row whose effect nothing delivers (research, laboratory or ruby-tree rows of another shop
// table) is not sold: it is refused and nothing is taken. The weekly gold bag beside it delivers.
TEST(ServerPaidActions, ARowWhoseEffectNothingDeliversIsNotSold) {
    const ServerRootWith root(kBriefBusyTimeout);
    std::string shop;
    {
        std::ifstream in(root.Path() + "/master_shop.csv");
        shop.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const auto& [id, tag] :
         {std::pair<int, std::string>{2901, "research"}, {2902, "spread_lab"}, {2903, "ruby_tree"}})
        shop += std::to_string(id) + ";6;0;;;4;1;1.0.0;;;N;/cash_item//" + tag +
                "/;9;x;x;shop/item_2009;;0;1;5;" + "0;0;0;0;1;0;0;0;0;0;0;100;0;0;0;0\n";
    std::filesystem::remove(root.Path() + "/master_shop.csv");
    std::ofstream(root.Path() + "/master_shop.csv") << shop;
    const StoreDataFolder data;
    TestServer server(false, data.path, 0, root.Path());
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    for (const int row : {2901, 2902, 2903})
        EXPECT_EQ(session.Send("shop", "buynuse", BuyAndUse(row))->GetInt("S"), -1) << row;
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before));
    EXPECT_EQ(session.Send("shop", "buynuse", BuyAndUse(2030))->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> paid = LogIn(session, kSampleMember);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(StatusSlots(*paid)[kCash], StatusSlots(*before)[kCash] - 5);
    EXPECT_EQ(StatusSlots(*paid)[kGold], StatusSlots(*before)[kGold] + 10000);
}
}  // namespace server_paid_actions
