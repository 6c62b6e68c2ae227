// A request whose reply was lost: what the store gave for it is told by comparing what the own town
// held when it was lost with what the Retry's relogin brings, and shown only when that difference
// can be the request's alone.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "State/GameStateManager.h"
#include "State/LostRequestKeeper.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/TownHoldings.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

// A change as the failure message names it: kind, id and count.
void PrintTo(const TownHoldings::Change& change, std::ostream* out) {
    *out << "{kind " << change.kind << ", id " << change.id << ", " << change.count << "}";
}

namespace {

using Change = TownHoldings::Change;
// The relogin texts below spell kEnergyPack and kGoldBox out as the literal ids 3001 and 3007, so
// a change here must be made there too.
constexpr int32_t kGoldKey = 3004, kGoldBox = 3007, kEnergyPack = 3001, kBall = 12, kCollected = 40;
// Two compare cases sit on this value. Gold from a box opened at the cap leaves both snapshots at
// 99999999, so it appears in no change. From 30 below the cap, just those 30 count.
constexpr int32_t kGoldCap = 99999999;

// The purses are positional (gold, cash, hearts) and each bag entry is keyed by kind and then id,
// so equal ids of two kinds stay apart. Without the last argument the bags are empty.
TownHoldings Holdings(int64_t gold, int64_t cash, int64_t hearts,
                      std::map<std::pair<int32_t, int32_t>, int64_t> bags = {}) {
    TownHoldings holdings;
    holdings.purses = {gold, cash, hearts};
    holdings.bags = std::move(bags);
    return holdings;
}

// Each row states the full signed difference from `before` to `after`, then the part of it that
// counts as received. The second list keeps the positive counts: rubies going from 50 to 40 put
// -10 into `changes` and nothing into `gains`.
struct CompareCase {
    const char* name;
    TownHoldings before;
    TownHoldings after;
    std::vector<Change> changes;
    std::vector<Change> gains;
};

TEST(TownHoldingsCompare, TellsWhatTheStoreGaveAndTook) {
    const auto usable = [](int32_t id) { return std::pair{int32_t{OBJECT_KIND_USABLE_ITEM}, id}; };
    const CompareCase cases[] = {
        {"a key bought opened the box",
         Holdings(500, 50, 10, {{usable(kGoldBox), 1}}),
         Holdings(500, 40, 10, {{usable(kGoldBox), 0}, {usable(kEnergyPack), 1}}),
         {{OBJECT_KIND_CURRENCY, CURRENCY_CASH, -10},
          {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1},
          {OBJECT_KIND_USABLE_ITEM, kGoldBox, -1}},
         {{OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1}}},
        {"gold, rubies, hearts and every bag gained",
         Holdings(500, 50, 10, {{usable(kEnergyPack), 2}}),
         Holdings(700, 55, 12,
                  {{usable(kEnergyPack), 3},
                   {{OBJECT_KIND_DRAGON_BALL, kBall}, 1},
                   {{OBJECT_KIND_COLLECTION_ITEM, kCollected}, 2}}),
         {{OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 200},
          {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 5},
          {OBJECT_KIND_CURRENCY, CURRENCY_HEART, 2},
          {OBJECT_KIND_DRAGON_BALL, kBall, 1},
          {OBJECT_KIND_COLLECTION_ITEM, kCollected, 2},
          {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1}},
         {{OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 200},
          {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 5},
          {OBJECT_KIND_CURRENCY, CURRENCY_HEART, 2},
          {OBJECT_KIND_DRAGON_BALL, kBall, 1},
          {OBJECT_KIND_COLLECTION_ITEM, kCollected, 2},
          {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1}}},
        {"nothing gained: the request never reached the store",
         Holdings(500, 50, 10, {{usable(kGoldBox), 1}}),
         Holdings(500, 50, 10, {{usable(kGoldBox), 1}}),
         {},
         {}},
        {"a price paid and nothing gained",
         Holdings(500, 50, 10),
         Holdings(500, 40, 10),
         {{OBJECT_KIND_CURRENCY, CURRENCY_CASH, -10}},
         {}},
        {"at the gold cap the box's gold is not gained, the part below the cap is",
         Holdings(kGoldCap, 50, 0),
         Holdings(kGoldCap, 40, 0),
         {{OBJECT_KIND_CURRENCY, CURRENCY_CASH, -10}},
         {}},
        {"gold up to the cap",
         Holdings(kGoldCap - 30, 50, 0),
         Holdings(kGoldCap, 50, 0),
         {{OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 30}},
         {{OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 30}}},
    };
    for (const CompareCase& c : cases) {
        // Comparing vectors fixes the order of the result as well as its content. Purses come
        // first, then bag entries; in the first case energy pack 3001 precedes gold box 3007. A
        // box that drops from 1 to 0 is reported as -1, although its entry is still in the later
        // map.
        const std::vector<Change> changes = TownHoldings::Compare(c.before, c.after);
        EXPECT_EQ(changes, c.changes) << c.name;
        // The outcome is built by hand from the protocol id, an empty request body and the
        // computed changes, so Gains() is judged without the keeper.
        const LostRequestKeeper::Outcome outcome{ProtocolId::ShopBuyNUse, "", changes};
        EXPECT_EQ(outcome.Gains(), c.gains) << c.name;
    }
}

TEST(TownHoldingsCompare, ReadsPursesAndEveryBagOfATown) {
    TownObject town;
    town.gold = 7;
    town.cash = 8;
    town.hearts = 9;
    town.energy = 50;  // regenerates while a reply is awaited: not a holding
    town.items[kGoldKey] =
        std::make_unique<InventoryItem>(InventoryItem{kGoldKey, OBJECT_KIND_USABLE_ITEM, 2});
    // The bag key must take its kind from the item itself: the town files this field object and
    // the usable key above in the same `items` map, while the expected entries differ in kind.
    town.items[1004] = std::make_unique<InventoryItem>(InventoryItem{1004, OBJECT_KIND_FIELD_OBJECT, 3});
    town.dragonBalls[kBall] = std::make_unique<ItemCount>(ItemCount{kBall, 4});
    town.collectionItems[kCollected] = std::make_unique<ItemCount>(ItemCount{kCollected, 5});
    // The snapshot reads the town it is handed. This town is a local object and no game state is
    // set up for it.
    const TownHoldings held = TownHoldings::Of(town);
    EXPECT_EQ(held.purses, (std::array<int64_t, 3>{7, 8, 9}));
    const std::map<std::pair<int32_t, int32_t>, int64_t> bags = {
        {{OBJECT_KIND_FIELD_OBJECT, 1004}, 3},
        {{OBJECT_KIND_USABLE_ITEM, kGoldKey}, 2},
        {{OBJECT_KIND_DRAGON_BALL, kBall}, 4},
        {{OBJECT_KIND_COLLECTION_ITEM, kCollected}, 5}};
    EXPECT_EQ(held.bags, bags);
}

TEST(LostRequestOutcome, ReadsTheRequestsNumberAsItWent) {
    // A number is accepted only when it is present, not negative and fits 32 bits, and the body
    // must parse as a whole; otherwise the answer is -1. 4294967300 is 2^32 + 4, so a plain
    // narrowing would turn it into a believable 4.
    const std::pair<const char*, int32_t> cases[] = {
        {R"({"n":4,"c":9})", 4},     {R"({"c":9})", -1}, {R"({"n":-4})", -1},
        {R"({"n":4294967300})", -1}, {R"({"n":4,)", -1}, {"", -1},
    };
    for (const auto& [body, number] : cases) {
        const LostRequestKeeper::Outcome outcome{ProtocolId::FieldHarvestUnlock, body, {}};
        EXPECT_EQ(outcome.RequestNumber("n"), number) << body;
    }
}

// The keeper from the loss to the relogin, the reply dispatched as the game dispatches it.
class LostRequestKeeperTest : public StateTest {
protected:
    // The base set-up comes first because it resets the player state and the keeper. The callback
    // captures this fixture, which is why TearDown has to replace it before the fixture is
    // destroyed.
    void SetUp() override {
        StateTest::SetUp();
        RegisterAuthReplyHandlers();
        LostRequestKeeper::Get().RegisterShow(
            ProtocolId::ShopBuyNUse, [this](const LostRequestKeeper::Outcome& outcome) { shown_ = outcome; });
    }
    // The player before the key: 500 gold, 50 rubies, 10 hearts and a gold box; nothing kept or shown.
    void StartBeforeTheKey() {
        // The cases of one test share a fixture, so a keep or an outcome left by the previous case
        // would otherwise be taken for this one's.
        LostRequestKeeper::Get().Forget();
        shown_.reset();
        // AddOwnTown puts a new town in place of the old one, so what the previous case's login
        // wrote is gone. The values set here are the "before" side of the comparison, and level 5
        // has to match the first number of "T" in the relogin texts, or every case would count as
        // a level change.
        TownObject& own = AddOwnTown();
        own.gold = 500;
        own.cash = 50;
        own.hearts = 10;
        own.level = 5;
        own.items[kGoldBox] =
            std::make_unique<InventoryItem>(InventoryItem{kGoldBox, OBJECT_KIND_USABLE_ITEM, 1});
    }
    void TearDown() override {
        // An empty function takes the place of the callback that holds `this`. The keeper outlives
        // the fixture and must not be left with a pointer to it.
        LostRequestKeeper::Get().RegisterShow(ProtocolId::ShopBuyNUse, {});
        LostRequestKeeper::Get().Forget();
        StateTest::TearDown();
    }

    // The handler gets both the parsed tree and the raw text. ASSERT_TRUE needs a void function
    // and leaves only this helper, so a caller carries on after a text that does not parse.
    static void Dispatch(int32_t messageId, const std::string& text) {
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(text));
        ServerMessageHandler::Get().DispatchResponse(messageId, reply, text);
    }
    // The store after the key: 10 rubies taken, the box opened into an energy pack.
    static std::string ReloginAfterTheKey() {
        // Account 5001 is the one AddOwnTown creates. Against the state before the key, cash goes
        // from 50 to 40, item 3001 from none to 1 and item 3007 from 1 to 0, so the energy pack is
        // the only gain.
        return R"({"S":0,"T":1700000005,"D":{"NO":5001,"T":[5,0,500,40,10,10,0,0,0],)"
               R"("INVEN":[{"ID":3001,"KIND":6,"COUNT":1},{"ID":3007,"KIND":6,"COUNT":0}]}})";
    }

    // The presents go in right after the opening of "D", and every holding stays as it was, so the
    // presents alone decide the case. The text must contain that opening: a failed find gives
    // npos, and replace then throws.
    static std::string WithPresent(std::string login) {
        const std::string data = R"("D":{)";
        return login.replace(login.find(data), data.size(),
                             data + R"("EVENT_PRESENTS":[{"EVENT_PRESENT_TASK_ID":1,"NAME":"e",)"
                                    R"("REWARD":{"OBJECT_KIND":5,"REF_ID":0,"CNT":100}}],)");
    }
    // The search includes the bracket, so it finds the status array and not the time, which is
    // also called "T". Only the level changes from 5 to 6; the difference in holdings is still the
    // energy pack.
    static std::string AtLevel6(std::string login) {
        const std::string status = R"("T":[5,)";
        return login.replace(login.find(status), status.size(), R"("T":[6,)");
    }

    // Stays empty until the callback registered in SetUp runs, which is how a case tells "nothing
    // shown" from an outcome without gains.
    std::optional<LostRequestKeeper::Outcome> shown_;
};

TEST_F(LostRequestKeeperTest, AReloginRightAfterTheLossShowsWhatTheStoreGaveForItAlone) {
    const std::vector<Change> energyPack = {{OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1}};
    // The same holdings as StartBeforeTheKey, so the comparison finds no gain.
    const std::string unchanged = R"({"S":0,"T":1700000005,"D":{"NO":5001,"T":[5,0,500,50,10,10,0,0,0],)"
                                  R"("INVEN":[{"ID":3007,"KIND":6,"COUNT":1}]}})";
    struct Case {
        const char* name;
        std::vector<int32_t> lost;  // in the order the transport gave them up
        bool replyBetween;          // another reply taken before the relogin
        int32_t loginId;
        std::string login;
        std::vector<Change> gains;  // empty: nothing shown
    };
    // Beside the plain case, only the lost relogin still shows the pack: losing AuthRelogin does
    // not count as a second lost request. Every later case changes one condition and expects
    // silence, even where the login brings the same gain.
    const Case cases[] = {
        {"the relogin right after the loss",
         {ProtocolId::ShopBuyNUse},
         false,
         ProtocolId::AuthRelogin,
         ReloginAfterTheKey(),
         energyPack},
        {"a relogin lost on the way changes nothing",
         {ProtocolId::ShopBuyNUse, ProtocolId::AuthRelogin},
         false,
         ProtocolId::AuthRelogin,
         ReloginAfterTheKey(),
         energyPack},
        {"the store gave nothing", {ProtocolId::ShopBuyNUse}, false, ProtocolId::AuthRelogin, unchanged, {}},
        {"a login from the title, no relogin",
         {ProtocolId::ShopBuyNUse},
         false,
         ProtocolId::AuthLogin,
         ReloginAfterTheKey(),
         {}},
        {"another reply came between",
         {ProtocolId::ShopBuyNUse},
         true,
         ProtocolId::AuthRelogin,
         ReloginAfterTheKey(),
         {}},
        {"a second request was lost beside it",
         {ProtocolId::ShopBuyNUse, ProtocolId::Field3004},
         false,
         ProtocolId::AuthRelogin,
         ReloginAfterTheKey(),
         {}},
        {"an earlier request was lost before it",
         {ProtocolId::Field3004, ProtocolId::ShopBuyNUse},
         false,
         ProtocolId::AuthRelogin,
         ReloginAfterTheKey(),
         {}},
        {"the relogin brings event presents",
         {ProtocolId::ShopBuyNUse},
         false,
         ProtocolId::AuthRelogin,
         WithPresent(ReloginAfterTheKey()),
         {}},
        {"the town's level changed",
         {ProtocolId::ShopBuyNUse},
         false,
         ProtocolId::AuthRelogin,
         AtLevel6(ReloginAfterTheKey()),
         {}},
        {"a kind no screen shows",
         {ProtocolId::Field3004},
         false,
         ProtocolId::AuthRelogin,
         ReloginAfterTheKey(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartBeforeTheKey();
        // The body carries "s":2021 so that the shown outcome can be checked against the request
        // as it was kept.
        for (const int32_t id : c.lost) LostRequestKeeper::Get().KeepLost(id, R"({"s":2021})");
        if (c.replyBetween) Dispatch(ProtocolId::Field3001, R"({"S":0})");
        Dispatch(c.loginId, c.login);
        // Proves that the login reached the town. Without it, the cases that expect nothing shown
        // would also pass if the reply had been ignored.
        EXPECT_EQ(State().GetMyTown()->cash, c.login == unchanged ? 50 : 40) << "the relogin was read";
        EXPECT_EQ(shown_.has_value(), !c.gains.empty());
        if (shown_) {
            EXPECT_EQ(shown_->Gains(), c.gains);
            EXPECT_EQ(shown_->RequestNumber("s"), 2021) << "the request as it went";
        }
        // Holds for the title login and the silent cases too: a login ends the keep whether or not
        // an outcome was shown, so a later one cannot be compared with an old snapshot.
        EXPECT_FALSE(LostRequestKeeper::Get().IsKeeping()) << "the login ended the keep";
    }
}

}  // namespace
